// One side of the bridge's differential test. Built twice from this source: as a 32-bit host
// of KELDOR_ESAOUSB_FP.dll, calling each export in its own convention, and as a 64-bit host
// of KELDOR_ESAOUSB_FP64.dll. Both load their library from their own folder, make the same
// calls in the same order under each of the four rounding modes, and print one line per
// call: the export, its arguments and its result, all as exact bits or bytes. The two
// outputs must be identical (tests/bridge/compare_sides.py).
//
// After the calls, each export that returns a text or a pointer is checked against the
// storage rule: its result is read again after every other export has been called, and
// after the same export has been called with other arguments; those readings are printed
// too.
//
// Built with SSE arithmetic on i686, so that doubles reach the exports bit for bit (a load
// through the x87 stack would quiet a signalling NaN).
#include <windows.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/row_call.h"
#include "frame/export_types.h"
#include "tests/bridge/host_support.h"

namespace {

using namespace esao::bridge;
using namespace esao::export_types;

#if defined(__x86_64__)
constexpr wchar_t kLibrary[] = L"KELDOR_ESAOUSB_FP64.dll";
#else
constexpr wchar_t kLibrary[] = L"KELDOR_ESAOUSB_FP.dll";
#endif

// ---- Arguments ----------------------------------------------------------------------

double f64_bits(uint64_t bits) { return std::bit_cast<double>(bits); }
float f32_bits(uint32_t bits) { return std::bit_cast<float>(bits); }

// Channels and relay states as integers: valid, just outside, far outside.
const std::vector<I32> kChannels = {0, 1, 2, 3, 7, 8, -1, 4, 777, 65539, INT32_MIN, INT32_MAX};
const std::vector<I32> kSecondIntegers = {0, 1, 2, 4095, 4096, -1, 777, INT32_MIN};

// Channels as doubles: halves (ties to even, and other directions under other modes), near
// the ends of the ranges, beyond 32 and 64 bits, infinities, NaNs (quiet, negative,
// signalling), subnormals.
const std::vector<F64> kChannelDoubles = {0.0,
                                          -0.0,
                                          0.4,
                                          0.5,
                                          1.5,
                                          2.5,
                                          3.5,
                                          -0.5,
                                          -0.6,
                                          1.6,
                                          3.4,
                                          6.6,
                                          7.49,
                                          7.5,
                                          0.49999999999999994,
                                          4294967299.0,
                                          -4294967296.0,
                                          9223372036854775808.0,
                                          1e300,
                                          -1e300,
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          f64_bits(0x7FF8000000000000),
                                          f64_bits(0xFFF8000000000001),
                                          f64_bits(0x7FF0000000000001),
                                          f64_bits(0x0000000000000001)};
// Volts and states as doubles.
const std::vector<F64> kSecondDoubles = {0.0,
                                         -0.0,
                                         2.5,
                                         0.1,
                                         0.6,
                                         1.0,
                                         1.5,
                                         -2.0,
                                         1e300,
                                         std::numeric_limits<double>::infinity(),
                                         f64_bits(0x7FF8000000000000),
                                         f64_bits(0x7FF4000000000000),
                                         f64_bits(0x0000000000000001),
                                         3.4028235677973366e38};
const std::vector<F32> kSingles = {0.0f,
                                   -0.0f,
                                   2.5f,
                                   0.1f,
                                   -5.0f,
                                   FLT_MAX,
                                   f32_bits(0x00000001),
                                   std::numeric_limits<float>::infinity(),
                                   f32_bits(0x7FC00000),
                                   f32_bits(0x7FA00000)};

std::string spaces_then(size_t spaces, const char* tail) { return std::string(spaces, ' ') + tail; }

// Texts, null included (nullptr). 255 bytes read normally, 256 and more read as 0.
const std::string kText255 = spaces_then(254, "3");
const std::string kText256 = spaces_then(255, "3");
const std::string kText1000 = spaces_then(999, "3");
const std::string kVolts256 = spaces_then(255, "2");
// 256 bytes whose first 255 read as a number (2, and 2.5): the whole reads as 0.
const std::string kDigits256 = "2." + std::string(254, '0');
const std::string kVoltDigits256 = "2.5" + std::string(253, '0');
const std::vector<TXT> kChannelTexts = {"0",
                                        "1",
                                        "2",
                                        "3",
                                        "7",
                                        "8",
                                        "-1",
                                        "2.5",
                                        "3.5",
                                        "7.5",
                                        " 7",
                                        "\t3",
                                        "7 ",
                                        "\r3",
                                        "abc",
                                        "0,9",
                                        "",
                                        "1e400",
                                        "-0",
                                        "+1",
                                        "3.",
                                        ".5",
                                        "00000000000000000003",
                                        "1e-2147483647",
                                        "0e9999",
                                        "-7.77000000000000E+002",
                                        kText255.c_str(),
                                        kText256.c_str(),
                                        kDigits256.c_str(),
                                        kText1000.c_str(),
                                        nullptr};
const std::vector<TXT> kSecondTexts = {"2.5",
                                       "-0",
                                       "abc",
                                       "1",
                                       "0.6",
                                       "1.5",
                                       "1e400",
                                       "-1e-3",
                                       "",
                                       kVolts256.c_str(),
                                       kVoltDigits256.c_str(),
                                       nullptr};

const double kPointees[] = {2.5, -2.0, 0.1, f64_bits(0x7FF4000000000000),
                            std::numeric_limits<double>::infinity()};

// The arguments a parameter of type T takes, first or second.
template <typename T>
std::vector<T> cases(size_t position) {
  if constexpr (std::is_same_v<T, I32>) {
    return position == 0 ? kChannels : kSecondIntegers;
  } else if constexpr (std::is_same_v<T, F64>) {
    return position == 0 ? kChannelDoubles : kSecondDoubles;
  } else if constexpr (std::is_same_v<T, F32>) {
    return kSingles;
  } else if constexpr (std::is_same_v<T, TXT>) {
    return position == 0 ? kChannelTexts : kSecondTexts;
  } else {
    static_assert(std::is_same_v<T, PF64>);
    std::vector<PF64> pointers;
    for (const double& value : kPointees) pointers.push_back(&value);
    pointers.push_back(nullptr);
    return pointers;
  }
}

// ---- Canonical forms -----------------------------------------------------------------

std::string hex(uint64_t value, int digits) {
  char buffer[20];
  std::snprintf(buffer, sizeof buffer, "%0*llx", digits, static_cast<unsigned long long>(value));
  return buffer;
}

std::string bytes(const char* text) {
  std::string shown = "\"";
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
    if (*c >= 0x20 && *c < 0x7F && *c != '\\' && *c != '"') {
      shown += static_cast<char>(*c);
    } else {
      shown += "\\x";
      shown += hex(*c, 2);
    }
  }
  return shown + "\"";
}

template <typename T>
std::string canonical(T value) {
  if constexpr (std::is_same_v<T, I32>) {
    return std::to_string(value);
  } else if constexpr (std::is_same_v<T, F64>) {
    return "d:" + hex(std::bit_cast<uint64_t>(value), 16);
  } else if constexpr (std::is_same_v<T, F32>) {
    return "f:" + hex(std::bit_cast<uint32_t>(value), 8);
  } else if constexpr (std::is_same_v<T, TXT>) {
    if (value == nullptr) return "null";
    const size_t length = std::strlen(value);
    // Long texts are named by their length and last byte rather than written out.
    if (length > 40) return "text[" + std::to_string(length) + "]..." + bytes(value + length - 1);
    return bytes(value);
  } else if constexpr (std::is_same_v<T, PF64>) {
    return value == nullptr ? std::string("null") : std::string("&").append(canonical(*value));
  } else {
    static_assert(std::is_same_v<T, PF32>);
    return value == nullptr ? std::string("null") : std::string("&").append(canonical(*value));
  }
}

// ---- Calls ---------------------------------------------------------------------------

struct Row {
  const char* name;
  // Prints a line per argument case; returns the number of calls.
  size_t (*all_cases)(void* address, const char* name, const char* mode);
  // For text and pointer results: calls with the first argument case and returns the
  // result's canonical form and the pointer; with `other`, a different argument case.
  const void* (*keep)(void* address, bool other);
  std::string (*reread)(const void* result);
  // The result for a channel that no operation has (777 as the argument's type), with 0
  // as any second argument.
  std::string (*no_channel)(void* address);
};

// A first argument that selects no channel, and a harmless second one.
const double kZero = 0.0;
template <typename T>
T no_channel_argument(size_t position) {
  if constexpr (std::is_same_v<T, I32>) {
    return position == 0 ? 777 : 0;
  } else if constexpr (std::is_same_v<T, F64> || std::is_same_v<T, F32>) {
    return position == 0 ? T(777) : T(0);
  } else if constexpr (std::is_same_v<T, TXT>) {
    return position == 0 ? "777" : "0";
  } else {
    static_assert(std::is_same_v<T, PF64>);
    return &kZero;
  }
}

template <Convention convention, typename Signature>
struct Calls;

template <Convention convention, typename Result, typename... Arguments>
struct Calls<convention, Result(Arguments...)> {
  using Call = Caller<convention, Result, Arguments...>;
  static constexpr bool kKeepsStorage = std::is_pointer_v<Result>;

  static size_t all_cases(void* address, const char* name, const char* mode) {
    size_t count = 0;
    auto line = [&](const std::string& arguments, Result result) {
      std::printf("%s %s(%s) = %s\n", mode, name, arguments.c_str(), canonical(result).c_str());
      ++count;
    };
    if constexpr (sizeof...(Arguments) == 0) {
      line("", Call::call(address));
    } else if constexpr (sizeof...(Arguments) == 1) {
      for (auto a : cases<Arguments...>(0)) line(canonical(a), Call::call(address, a));
    } else {
      static_assert(sizeof...(Arguments) == 2);
      using First = std::tuple_element_t<0, std::tuple<Arguments...>>;
      using Second = std::tuple_element_t<1, std::tuple<Arguments...>>;
      for (auto a : cases<First>(0)) {
        for (auto b : cases<Second>(1)) {
          line(canonical(a) + ", " + canonical(b), Call::call(address, a, b));
        }
      }
    }
    return count;
  }

  static const void* keep(void* address, bool other) {
    if constexpr (!kKeepsStorage) {
      return nullptr;
    } else {
      // Channel 0 (or "0", 0.0), and channel 1 for the other call.
      return [&]<size_t... index>(std::index_sequence<index...>) {
        return static_cast<const void*>(
            Call::call(address, cases<Arguments>(index)[index == 0 && other ? 1 : 0]...));
      }
      (std::index_sequence_for<Arguments...>{});
    }
  }

  static std::string no_channel(void* address) {
    return [&]<size_t... index>(std::index_sequence<index...>) {
      return canonical(Call::call(address, no_channel_argument<Arguments>(index)...));
    }
    (std::index_sequence_for<Arguments...>{});
  }

  static std::string reread(const void* result) {
    if constexpr (!kKeepsStorage) {
      return "";
    } else {
      return canonical(static_cast<Result>(result));
    }
  }
};

constexpr Row kRows[] = {
#define ESAO_EXPORT(name, operation, convention, result, arguments, removed) \
  {#name, &Calls<ESAO_BRIDGE_##convention, result arguments>::all_cases,     \
   Calls<ESAO_BRIDGE_##convention, result arguments>::kKeepsStorage          \
       ? &Calls<ESAO_BRIDGE_##convention, result arguments>::keep            \
       : nullptr,                                                            \
   &Calls<ESAO_BRIDGE_##convention, result arguments>::reread,               \
   &Calls<ESAO_BRIDGE_##convention, result arguments>::no_channel},
#include "frame/export_table.h"
#undef ESAO_EXPORT
};

struct Mode {
  const char* name;
  uint32_t rounding;  // the rounding field's value: 0 nearest, 1 down, 2 up, 3 toward zero
};
constexpr Mode kModes[] = {{"nearest", 0}, {"down", 1}, {"up", 2}, {"zero", 3}};

// The calling thread's rounding mode, set as a host would: in MXCSR, and on i686 in the
// x87 control word too.
void set_rounding(uint32_t rounding) {
  uint32_t mxcsr;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  mxcsr = (mxcsr & ~0x6000u) | (rounding << 13);
  __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
  uint16_t control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<uint16_t>((control & ~0x0C00u) | (rounding << 10));
  __asm__ volatile("fldcw %0" : : "m"(control));
}

}  // namespace

int main(int argc, char** argv) {
  // `no-channel`: each export once with a channel that does not exist; the 64-bit host then
  // loads its library from a folder of its own, without the server.
  const bool no_channel = argc > 1 && std::strcmp(argv[1], "no-channel") == 0;
  std::wstring path = host::own_folder() + kLibrary;
#if defined(__x86_64__)
  if (no_channel) {
    const std::wstring alone = host::own_folder() + L"no_server\\";
    CreateDirectoryW(alone.c_str(), nullptr);
    DeleteFileW((alone + host::kServerName).c_str());
    if (!CopyFileW(path.c_str(), (alone + kLibrary).c_str(), FALSE)) {
      std::fprintf(stderr, "cannot copy %ls to %ls\n", path.c_str(), alone.c_str());
      return 1;
    }
    path = alone + kLibrary;
  }
#endif
  HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %ls (error %lu)\n", path.c_str(), GetLastError());
    return 1;
  }
  std::vector<void*> addresses;
  for (const Row& row : kRows) {
    void* address = reinterpret_cast<void*>(GetProcAddress(library, row.name));
    if (address == nullptr) {
      std::fprintf(stderr, "%ls does not export %s\n", path.c_str(), row.name);
      return 1;
    }
    addresses.push_back(address);
  }

  if (no_channel) {
    for (size_t i = 0; i < std::size(kRows); ++i) {
      std::printf("no-channel %s = %s\n", kRows[i].name, kRows[i].no_channel(addresses[i]).c_str());
    }
    return 0;
  }

  size_t calls = 0;
  for (const Mode& mode : kModes) {
    set_rounding(mode.rounding);
    for (size_t i = 0; i < std::size(kRows); ++i) {
      calls += kRows[i].all_cases(addresses[i], kRows[i].name, mode.name);
    }
  }
  set_rounding(0);

  // Storage: each text or pointer result read again after every other export has been
  // called, then after its own export has been called with another argument.
  for (size_t i = 0; i < std::size(kRows); ++i) {
    if (kRows[i].keep == nullptr) continue;
    const void* kept = kRows[i].keep(addresses[i], false);
    const std::string first = kRows[i].reread(kept);
    for (size_t j = 0; j < std::size(kRows); ++j) {
      if (j != i && kRows[j].keep != nullptr) kRows[j].keep(addresses[j], true);
    }
    const std::string after_others = kRows[i].reread(kept);
    kRows[i].keep(addresses[i], true);
    const std::string after_itself = kRows[i].reread(kept);
    std::printf("storage %s: %s; after the others %s; after itself again %s\n", kRows[i].name,
                first.c_str(), after_others.c_str(), after_itself.c_str());
  }
  std::printf("%zu calls of %zu exports under %zu rounding modes\n", calls, std::size(kRows),
              std::size(kModes));
  return 0;
}
