// The 64-bit library's link to its 32-bit server: starting it, one call at a time through
// the shared block, and noticing when it is gone.
#pragma once

#include <windows.h>

#include "bridge/shared_block.h"

namespace esao::bridge {

// One call, with the bridge's lock held from construction to destruction: calls from
// several threads are carried out one after the other.
//   Call call;
//   if (SharedBlock* block = call.block()) { fill block->request; if (call.exchange()) read
//   block->reply; }
class Call {
 public:
  Call();
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  // The shared block of a running server, started if need be; null when none can be had
  // (the reason is then said once on the host's standard error).
  SharedBlock* block();
  // Sends the request written into the block and waits for the reply. False when the
  // server is gone or does not answer in time (it is then ended, and the next call starts
  // a new one).
  bool exchange();
};

// The module handle of the 64-bit library, to find the server beside it.
void remember_module(HMODULE module);
// The library is unloaded while the process goes on: the server is told to end.
void release_server();

}  // namespace esao::bridge
