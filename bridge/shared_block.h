// The shared memory block between KELDOR_ESAOUSB_FP64.dll (64-bit, in the host) and its
// server (32-bit, beside the 32-bit library), which with two auto-reset events carries every
// call. Both sides compile this header, so every field has a fixed size and offset on i686
// and x86-64.
//
// One call is one request and one reply:
//   client: writes the request, publishes request_count, and sets the request event only
//           when the server said it sleeps; then waits for reply_count to match.
//   server: the mirror image, with the reply event and client_sleeping.
// Each side spins briefly on the other's count before it sleeps (only with more than one
// CPU: on one CPU the spinning side only delays the one it waits for). Before sleeping a
// side sets its *_sleeping word and looks at the count once more; the other side publishes
// its count before it reads that word. With a full barrier between the write and the read
// on both sides, at least one of them sees the other's write, so no wake-up is lost. An
// extra wake-up is possible and harmless: every waiter looks at the count again.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace esao::bridge {

// The exports in the order of the export table: a request names its export by this index.
enum class Row : uint32_t {
#define ESAO_EXPORT(name, operation, convention, result, arguments, removed) name,
#include "frame/export_table.h"
#undef ESAO_EXPORT
  kCount
};

// A text argument travels as at most this many bytes and a NUL. The library reads a text of
// more than 255 bytes as 0 whatever it holds, so the first 256 bytes of a longer text read
// exactly as the whole text does.
inline constexpr uint32_t kArgumentTextBytes = 256;
// A result text (the longest the library returns is its description, about 110 bytes).
inline constexpr uint32_t kResultTextBytes = 256;
inline constexpr uint32_t kMaxArguments = 2;

// What the server says of itself once it has started.
enum class ServerState : uint32_t {
  kStarting = 0,
  kReady = 1,
  kNoLibrary = 2,      // KELDOR_ESAOUSB_FP.dll is not in the server's folder
  kNoExport = 3,       // the library lacks one of the table's names
  kNoDriver = 4,       // esaousb.dll is neither beside the library nor in the system folders
  kLibraryFailed = 5,  // both are there, yet the library did not load (Windows error in `error`)
};

struct Request {
  uint32_t row;       // Row
  uint32_t rounding;  // the caller's rounding mode, as the x87 control word's rounding field
  // Per argument: I32 and F32 in the low bits, F64 as its bits; a PF64 argument as the bits
  // of the double it points to.
  alignas(8) uint64_t arguments[kMaxArguments];
  // TXT and PF64 arguments: the caller passed a null pointer.
  uint32_t null_pointer[kMaxArguments];
  char texts[kMaxArguments][kArgumentTextBytes + 8];
};

struct Reply {
  // I32, F32 in the low bits; F64 as its bits; PF64 and PF32: the bits of the value behind
  // the pointer.
  alignas(8) uint64_t value;
  // Text results: the text is a constant of the library (it stays valid while the library
  // is loaded), not a composed text in one of its result areas.
  uint32_t text_is_fixed;
  uint32_t text_length;
  char text[kResultTextBytes];
};

// The 32-bit library's memories of its outputs and relays, as its read-backs give them, and
// which of them a host has set. The server writes them after each call that sets an output
// or a relay; the client keeps the last ones it saw and writes them into the block of a new
// server, which sets them again before its first call.
struct Memories {
  uint64_t volts[2];   // rsad, as bits
  uint32_t points[2];  // rsa
  uint32_t relays[4];  // rsb
  // A bit per memory that a call has set: volts 0, 1 (bits 0, 1), points 0, 1 (bits 2, 3),
  // relays 0..3 (bits 4..7).
  uint32_t changed;
  // Bit N: output N was last set in volts, not in points (so it holds those volts).
  uint32_t volts_last;
};

struct SharedBlock {
  alignas(64) std::atomic<uint32_t> request_count;  // written by the client
  alignas(64) std::atomic<uint32_t> reply_count;    // written by the server
  alignas(64) std::atomic<uint32_t> server_sleeping;
  alignas(64) std::atomic<uint32_t> client_sleeping;
  alignas(64) std::atomic<uint32_t> state;  // ServerState
  std::atomic<uint32_t> quit;               // the client unloads: the server ends
  uint32_t error;                           // kLibraryFailed: the Windows error code
  alignas(64) Request request;
  alignas(64) Reply reply;
  alignas(64) Memories memories;
};

// Both sides must agree on every byte.
static_assert(std::atomic<uint32_t>::is_always_lock_free);
static_assert(sizeof(Request) == 560 && offsetof(Request, arguments) == 8 &&
              offsetof(Request, null_pointer) == 24 && offsetof(Request, texts) == 32);
static_assert(sizeof(Reply) == 272 && offsetof(Reply, text) == 16);
static_assert(sizeof(Memories) == 48 && offsetof(Memories, points) == 16 &&
              offsetof(Memories, changed) == 40);
static_assert(offsetof(SharedBlock, reply_count) == 64 && offsetof(SharedBlock, state) == 256 &&
              offsetof(SharedBlock, quit) == 260 && offsetof(SharedBlock, error) == 264 &&
              offsetof(SharedBlock, request) == 320 && offsetof(SharedBlock, reply) == 896 &&
              offsetof(SharedBlock, memories) == 1216 && sizeof(SharedBlock) == 1280);

// How long a side spins on the other's count before it sleeps, in microseconds. Long enough
// to catch the reply of a call in flight and the next call of a host calling back to back;
// far shorter than the pause of a host reading at 1 kHz, which sleeping bridges at no CPU
// cost. (Integers: the 64-bit library runs under its host's MXCSR, whose unmasked
// exceptions any floating-point step of its own could raise.)
inline constexpr int64_t kSpinMicroseconds = 20;
// How long the client spins for a reply when it had to wake the server: about what waking
// takes, so that the reply is caught without a second wake-up (of the client).
inline constexpr int64_t kWakingSpinMicroseconds = 150;

// The server's command line after its path: the client's process id, then the values of
// the client's handles that the server duplicates into itself (it inherits none):
//   client_id mapping request_event reply_event standard_error
// (standard_error 0 when the client has none).
inline constexpr int kServerHandleCount = 4;

// Told to the simulator in every server's environment, so that a restarted server goes on
// where the first one was: the clock's origin (a performance counter value, the same in
// every process), and, from the second server on, that its record is appended to.
inline constexpr wchar_t kClockOriginVariable[] = L"ESAOUSB_SIM_CLOCK_ORIGIN";
inline constexpr wchar_t kRecordAppendVariable[] = L"ESAOUSB_SIM_RECORD_APPEND";

}  // namespace esao::bridge
