// The channel between KELDOR_ESAOUSB_FP64.dll (64-bit, in the host) and its server (32-bit,
// beside the 32-bit library): one shared memory block and two auto-reset events. Both sides
// compile this header, so every field has a fixed size and offset on i686 and x86-64.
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
  kNoLibrary = 2,  // KELDOR_ESAOUSB_FP.dll (or the driver it imports) did not load
  kNoExport = 3,   // the library lacks one of the table's names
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

struct Channel {
  alignas(64) std::atomic<uint32_t> request_count;  // written by the client
  alignas(64) std::atomic<uint32_t> reply_count;    // written by the server
  alignas(64) std::atomic<uint32_t> server_sleeping;
  alignas(64) std::atomic<uint32_t> client_sleeping;
  alignas(64) std::atomic<uint32_t> state;  // ServerState
  std::atomic<uint32_t> quit;               // the client unloads: the server ends
  alignas(64) Request request;
  alignas(64) Reply reply;
};

// Both sides must agree on every byte.
static_assert(std::atomic<uint32_t>::is_always_lock_free);
static_assert(sizeof(Request) == 560 && offsetof(Request, arguments) == 8 &&
              offsetof(Request, null_pointer) == 24 && offsetof(Request, texts) == 32);
static_assert(sizeof(Reply) == 272 && offsetof(Reply, text) == 16);
static_assert(offsetof(Channel, reply_count) == 64 && offsetof(Channel, state) == 256 &&
              offsetof(Channel, quit) == 260 && offsetof(Channel, request) == 320 &&
              offsetof(Channel, reply) == 896 && sizeof(Channel) == 1216);

// How long a side spins on the other's count before it sleeps, in microseconds. Long enough
// to catch the reply of a call in flight and the next call of a host calling back to back;
// far shorter than the pause of a host reading at 1 kHz, which sleeping bridges at no CPU
// cost. (Integers: the 64-bit library runs under its host's MXCSR, whose unmasked
// exceptions any floating-point step of its own could raise.)
inline constexpr int64_t kSpinMicroseconds = 20;
// How long the client spins for a reply when it had to wake the server: about what waking
// takes, so that the reply is caught without a second wake-up (of the client).
inline constexpr int64_t kWakingSpinMicroseconds = 150;

// The server's command line after its path: the four handle values it inherits.
//   mapping request_event reply_event client_process
inline constexpr int kServerHandleCount = 4;

}  // namespace esao::bridge
