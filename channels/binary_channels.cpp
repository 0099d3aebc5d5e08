/*
 * Answers the binary calls from constants and the relay memory alone. Operations that take a
 * channel test it before indexing a table, and sb and rsb share MEMOSB, so a read-back gives what
 * the last accepted sb stored.
 */
#include "channels/binary_channels.h"

#include "channels/cp850.h"
#include "channels/library_state.h"

namespace esao {
namespace {

using namespace cp850::literals;

constexpr const char* kBinaryInputNames[] = {"EB fictive 0", "EB fictive 1"};
constexpr const char* kRelayNames[kRelayCount] = {"relais A", "relais B", "relais C", "relais D"};

constexpr const char* kTitle = "Jeulin ESAO4-USB ou Visio";
// The adjacent pieces join into one literal before the suffix applies, so the whole sentence is
// converted.
constexpr const char* kDescription =
    u8"Console d'acquisition Jeulin ESAO4-USB ou système Visio : 8 entrées analogiques, "
    u8"2 sorties analogiques, 4 relais"_cp850;

constexpr bool is_binary_input(int32_t channel) { return channel == 0 || channel == 1; }
constexpr bool is_relay(int32_t channel) { return channel >= 0 && channel < kRelayCount; }

}  // namespace

int32_t eb(int32_t channel) { return is_binary_input(channel) ? channel : kInvalidBinary; }

const char* neb(int32_t channel) {
  return is_binary_input(channel) ? kBinaryInputNames[channel] : kEmptyText;
}

int32_t sb(int32_t channel, int32_t state) {
  if (!is_relay(channel)) return kInvalidBinary;
  // The memory keeps a bool, not the state: sb(2, 5) returns 5, but rsb(2) then gives 0.
  MEMOSB[channel] = state == 1;
  return state;
}

const char* nsb(int32_t channel) { return is_relay(channel) ? kRelayNames[channel] : kEmptyText; }

int32_t rsb(int32_t channel) {
  // Compared as unsigned, so negative channels count as too large.
  if (static_cast<uint32_t>(channel) >= static_cast<uint32_t>(kRelayCount)) {
    return kInvalidBinary;
  }
  return MEMOSB[channel] ? 1 : 0;
}

const char* titre() { return kTitle; }

const char* detail() { return kDescription; }

}  // namespace esao
