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

// What a call that sets an output stored, read from its result: the low 16 bits of the
// points `sa` returns, the bits of the volts `sad` returns (a single widened, as `sad` stores
// it). False when the result does not tell (a text) or is the invalid-channel value.
template <typename Result>
bool stored_value(const Reply& reply, uint64_t& value) {
  constexpr uint64_t kInvalidVolts = 0xC088480000000000;  // -777.0
  if constexpr (std::is_same_v<Result, I32>) {
    value = reply.value & 0xFFFF;
    return static_cast<int32_t>(static_cast<uint32_t>(reply.value)) != 777;
  } else if constexpr (std::is_same_v<Result, F64> || std::is_same_v<Result, PF64>) {
    value = reply.value;
    return value != kInvalidVolts;
  } else if constexpr (std::is_same_v<Result, F32> || std::is_same_v<Result, PF32>) {
    value = std::bit_cast<uint64_t>(
        static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(reply.value))));
    return value != kInvalidVolts;
  } else {
    return false;
  }
}

struct Export {
  const char* name;
  ServeFunction serve;
  SetWay way;  // the memories the export sets, if any
  bool (*stored)(const Reply&, uint64_t&);
};

// `result arguments` spells the function type, e.g. F64 (I32, F64).
constexpr Export kExports[] = {
#define ESAO_EXPORT(name, operation, convention, result, arguments, removed)            \
  {#name, &Serve<ESAO_BRIDGE_##convention, result arguments>::call, way_of(#operation), \
   &stored_value<result>},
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

bool file_exists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The library's own exports the server calls to read and set its memories.
template <typename Function>
Function library_function(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

ServerState LibraryCalls::load(const std::wstring& folder, uint32_t& error) {
  const std::wstring path = folder + L"KELDOR_ESAOUSB_FP.dll";
  if (!file_exists(path)) return ServerState::kNoLibrary;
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
    const bool driver_found = file_exists(folder + L"esaousb.dll") ||
                              (!system_driver.empty() && file_exists(system_driver));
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
  image_.describe(library);
  return ServerState::kReady;
}

void LibraryCalls::read_memories(Memories& memories, SetWay way, bool told, uint64_t stored) {
  Memories now = memories;
  for (int output = 0; output < 2; ++output) {
    now.volts[output] = std::bit_cast<uint64_t>(volts_(output));
    now.points[output] = static_cast<uint32_t>(points_(output));
    if (now.volts[output] != memories.volts[output]) {
      now.changed |= 1u << output;
      now.volts_last |= 1u << output;
    }
    if (now.points[output] != memories.points[output]) {
      now.changed |= 4u << output;
      now.volts_last &= ~(1u << output);
    }
  }
  for (int relay = 0; relay < 4; ++relay) {
    now.relays[relay] = static_cast<uint32_t>(relay_(relay));
    if (now.relays[relay] != memories.relays[relay]) now.changed |= 16u << relay;
  }
  // A call that set an output to the value its memory already held changed nothing, yet it
  // sent that value to the output: when its result names one output alone, that output was
  // last set this way.
  const bool volts = way == SetWay::kVolts;
  if (told && (way == SetWay::kPoints || volts)) {
    int changes = 0, matches = 0, which = 0;
    for (int output = 0; output < 2; ++output) {
      const uint64_t was = volts ? memories.volts[output] : memories.points[output];
      const uint64_t is = volts ? now.volts[output] : now.points[output];
      if (is != was) ++changes;
      if (is == stored) ++matches, which = output;
    }
    if (changes == 0 && matches == 1) {
      now.changed |= (volts ? 1u : 4u) << which;
      now.volts_last = volts ? now.volts_last | (1u << which) : now.volts_last & ~(1u << which);
    }
  }
  memories = now;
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
    uint64_t stored = 0;
    const bool told = entry.stored(reply, stored);
    read_memories(memories, entry.way, told, stored);
  }
}

}  // namespace esao::bridge
