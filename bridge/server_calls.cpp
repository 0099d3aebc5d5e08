// Each export is called through a pointer of its own convention, result and argument types,
// generated from the export table, so the server calls exactly what a 32-bit host calls.
//
// Built with SSE arithmetic (-mfpmath=sse): a double argument is copied by SSE or integer
// moves, never through the x87 stack, where a signalling NaN would be quieted on the way.
#include "bridge/server_calls.h"

#include <xmmintrin.h>

#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "bridge/row_call.h"
#include "frame/export_types.h"
#include "program_support/windows_files.h"

namespace esao::bridge {
namespace {

using namespace export_types;

// An argument as the request carries it. `pointee` holds the double a PF64 points to.
template <typename T>
T argument(const Request& request, size_t index, double& pointee) {
  const uint64_t bits = request.arguments[index];
  if constexpr (std::is_same_v<T, I32>) {
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
  } else if constexpr (std::is_same_v<T, F64>) {
    return std::bit_cast<double>(bits);
  } else if constexpr (std::is_same_v<T, F32>) {
    return std::bit_cast<float>(static_cast<uint32_t>(bits));
  } else if constexpr (std::is_same_v<T, TXT>) {
    return request.null_pointer[index] ? nullptr : request.texts[index];
  } else {
    static_assert(std::is_same_v<T, PF64>);
    if (request.null_pointer[index]) return nullptr;
    std::memcpy(&pointee, &bits, sizeof pointee);
    return &pointee;
  }
}

template <typename T>
void store(T result, const LibraryImage& image, Reply& reply) {
  if constexpr (std::is_same_v<T, I32>) {
    reply.value = static_cast<uint32_t>(result);
  } else if constexpr (std::is_same_v<T, F64>) {
    reply.value = std::bit_cast<uint64_t>(result);
  } else if constexpr (std::is_same_v<T, F32>) {
    reply.value = std::bit_cast<uint32_t>(result);
  } else if constexpr (std::is_same_v<T, TXT>) {
    // The library never returns null; should it, the host gets the empty text.
    const char* text = result != nullptr ? result : "";
    const size_t length = strnlen(text, kResultTextBytes - 1);
    std::memcpy(reply.text, text, length);
    reply.text[length] = 0;
    reply.text_length = static_cast<uint32_t>(length);
    reply.text_is_fixed = result != nullptr && image.is_constant(result);
  } else if constexpr (std::is_same_v<T, PF64>) {
    std::memcpy(&reply.value, result, sizeof(double));
  } else {
    static_assert(std::is_same_v<T, PF32>);
    uint32_t bits;
    std::memcpy(&bits, result, sizeof bits);
    reply.value = bits;
  }
}

template <Convention convention, typename Signature>
struct Serve;

template <Convention convention, typename Result, typename... Arguments>
struct Serve<convention, Result(Arguments...)> {
  static void call(void* address, const Request& request, const LibraryImage& image, Reply& reply) {
    [&]<size_t... index>(std::index_sequence<index...>) {
      [[maybe_unused]] double pointees[kMaxArguments];
      store(Caller<convention, Result, Arguments...>::call(
                address, argument<Arguments>(request, index, pointees[index])...),
            image, reply);
    }
    (std::index_sequence_for<Arguments...>{});
  }
};

using ServeFunction = void (*)(void*, const Request&, const LibraryImage&, Reply&);

constexpr SetWay way_of(std::string_view operation) {
  return operation == "sa"    ? SetWay::kPoints
         : operation == "sad" ? SetWay::kVolts
         : operation == "sb"  ? SetWay::kRelay
                              : SetWay::kNone;
}

// How an export takes its channel: the kind of its first argument.
template <typename Signature>
struct ChannelOf {
  static constexpr ChannelKind kind = ChannelKind::kNone;
};
template <typename Result, typename First, typename... Rest>
struct ChannelOf<Result(First, Rest...)> {
  static constexpr ChannelKind kind = std::is_same_v<First, I32>   ? ChannelKind::kInteger
                                      : std::is_same_v<First, F64> ? ChannelKind::kDouble
                                      : std::is_same_v<First, TXT> ? ChannelKind::kText
                                                                   : ChannelKind::kNone;
};

// True when the export's value is a pointer to a double (psad): a null one sets nothing.
template <typename Signature>
struct ValueIsPointer : std::false_type {};
template <typename Result, typename First, typename Second>
struct ValueIsPointer<Result(First, Second)> : std::is_same<Second, PF64> {};

struct Export {
  const char* name;
  ServeFunction serve;
  SetWay way;  // the memories the export sets, if any
  ChannelKind channel;
  bool value_is_pointer;
};

// `result arguments` spells the function type, e.g. F64 (I32, F64).
constexpr Export kExports[] = {
#define ESAO_EXPORT(name, operation, convention, result, arguments, removed)            \
  {#name, &Serve<ESAO_BRIDGE_##convention, result arguments>::call, way_of(#operation), \
   ChannelOf<result arguments>::kind, ValueIsPointer<result arguments>::value},
#include "frame/export_table.h"
#undef ESAO_EXPORT
};
static_assert(std::size(kExports) == static_cast<size_t>(Row::kCount));

}  // namespace

void LibraryImage::describe(HMODULE module) {
  const auto base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  begin_ = reinterpret_cast<uintptr_t>(base);
  end_ = begin_ + nt->OptionalHeader.SizeOfImage;
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    if ((section->Characteristics & IMAGE_SCN_MEM_WRITE) == 0) continue;
    if (writable_count_ == kMaxWritable) {
      // Too many to list: count the whole image as writable, so no text passes for a
      // constant.
      writable_begin_[0] = begin_;
      writable_end_[0] = end_;
      writable_count_ = 1;
      return;
    }
    writable_begin_[writable_count_] = begin_ + section->VirtualAddress;
    writable_end_[writable_count_] =
        begin_ + section->VirtualAddress +
        (section->Misc.VirtualSize > section->SizeOfRawData ? section->Misc.VirtualSize
                                                            : section->SizeOfRawData);
    ++writable_count_;
  }
}

bool LibraryImage::is_constant(const char* text) const {
  const auto address = reinterpret_cast<uintptr_t>(text);
  if (address < begin_ || address >= end_) return false;
  for (int i = 0; i < writable_count_; ++i) {
    if (address >= writable_begin_[i] && address < writable_end_[i]) return false;
  }
  return true;
}

// The library's own exports the server calls to read and set its memories.
template <typename Function>
Function library_function(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

ServerState LibraryCalls::load(const std::wstring& folder, uint32_t& error) {
  const std::wstring path = folder + L"KELDOR_ESAOUSB_FP.dll";
  if (!program_support::is_file(path)) return ServerState::kNoLibrary;
  // Its imports from its own folder, then the system folders.
  HMODULE library = LoadLibraryExW(path.c_str(), nullptr,
                                   LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) {
    error = GetLastError();
    // Where the driver would have been looked for.
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring system_driver =
        length > 0 && length < MAX_PATH ? std::wstring(system, length) + L"\\esaousb.dll" : L"";
    const bool driver_found = program_support::is_file(folder + L"esaousb.dll") ||
                              (!system_driver.empty() && program_support::is_file(system_driver));
    return driver_found ? ServerState::kLibraryFailed : ServerState::kNoDriver;
  }
  for (size_t row = 0; row < std::size(kExports); ++row) {
    addresses_[row] = reinterpret_cast<void*>(GetProcAddress(library, kExports[row].name));
    if (addresses_[row] == nullptr) return ServerState::kNoExport;
  }
  set_points_ = library_function<SetPoints>(library, "stdsa");
  set_volts_ = library_function<SetVolts>(library, "stdsad");
  set_relay_ = library_function<SetRelay>(library, "stdsb");
  points_ = library_function<ReadPoints>(library, "crsa");
  volts_ = library_function<ReadVolts>(library, "stdrsad");
  relay_ = library_function<ReadRelay>(library, "stdrsb");
  output_name_ = library_function<OutputName>(library, "stdnsad");
  output_name_double_ = library_function<OutputNameDouble>(library, "stdnsadouble");
  output_name_text_ = library_function<OutputNameText>(library, "stdnsadstr");
  image_.describe(library);
  return ServerState::kReady;
}

int LibraryCalls::addressed_output(const Request& request, ChannelKind channel) {
  if (channel == ChannelKind::kInteger) {
    const auto number = static_cast<int32_t>(static_cast<uint32_t>(request.arguments[0]));
    return number == 0 || number == 1 ? number : -1;
  }
  // A channel given as a double or a text: the library's name of the output it reads it as
  // (under the request's rounding mode, already set); the empty text, which names none, for
  // any other channel.
  const char* name = nullptr;
  if (channel == ChannelKind::kDouble) {
    name = output_name_double_(std::bit_cast<double>(request.arguments[0]));
  } else if (channel == ChannelKind::kText) {
    name = output_name_text_(request.null_pointer[0] ? nullptr : request.texts[0]);
  }
  if (name == nullptr) return -1;
  for (int output = 0; output < 2; ++output) {
    if (std::strcmp(name, output_name_(output)) == 0) return output;
  }
  return -1;
}

void LibraryCalls::read_memories(Memories& memories, SetWay way, int output) {
  for (int each = 0; each < 2; ++each) {
    memories.volts[each] = std::bit_cast<uint64_t>(volts_(each));
    memories.points[each] = static_cast<uint32_t>(points_(each));
  }
  for (int relay = 0; relay < 4; ++relay) {
    const auto state = static_cast<uint32_t>(relay_(relay));
    if (state != memories.relays[relay]) memories.changed |= 16u << relay;
    memories.relays[relay] = state;
  }
  // A call that set an output sent its value to it, even one its memory already held: that
  // output was last set this way, and holds that value.
  if (output < 0) return;
  if (way == SetWay::kVolts) {
    memories.changed |= 1u << output;
    memories.volts_last |= 1u << output;
  } else if (way == SetWay::kPoints) {
    memories.changed |= 4u << output;
    memories.volts_last &= ~(1u << output);
  }
}

void LibraryCalls::restore(const Memories& memories) {
  set_rounding(0);
  for (int output = 0; output < 2; ++output) {
    const bool volts = (memories.changed & (1u << output)) != 0;
    const bool points = (memories.changed & (4u << output)) != 0;
    const bool volts_last = (memories.volts_last & (1u << output)) != 0;
    if (points && volts_last) set_points_(output, static_cast<int32_t>(memories.points[output]));
    if (volts) set_volts_(output, std::bit_cast<double>(memories.volts[output]));
    if (points && !volts_last) set_points_(output, static_cast<int32_t>(memories.points[output]));
  }
  for (int relay = 0; relay < 4; ++relay) {
    if (memories.changed & (16u << relay)) {
      set_relay_(relay, static_cast<int32_t>(memories.relays[relay]));
    }
  }
}

// The x87 rounding field the 32-bit library reads, and the same mode in MXCSR, as a 32-bit
// host that set its rounding mode would have them; precision and masks stay the server's.
void LibraryCalls::set_rounding(uint32_t rounding) {
  rounding &= 0x0C00;
  if (rounding == rounding_) return;
  uint16_t control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<uint16_t>((control & ~0x0C00) | rounding);
  __asm__ volatile("fldcw %0" : : "m"(control) : "memory");
  _mm_setcsr((_mm_getcsr() & ~0x6000u) | (rounding << 3));
  rounding_ = rounding;
}

void LibraryCalls::serve(const Request& request, Reply& reply, Memories& memories) {
  if (request.row >= std::size(kExports)) return;
  set_rounding(request.rounding);
  const Export& entry = kExports[request.row];
  entry.serve(addresses_[request.row], request, image_, reply);
  if (entry.way != SetWay::kNone) {
    // A null pointer to the volts sets nothing, whatever the channel.
    const bool sets_nothing = entry.value_is_pointer && request.null_pointer[1] != 0;
    const int output =
        entry.way == SetWay::kRelay || sets_nothing ? -1 : addressed_output(request, entry.channel);
    read_memories(memories, entry.way, output);
  }
}

}  // namespace esao::bridge
