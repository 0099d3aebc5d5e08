// The 64-bit library's link to its 32-bit server: starting it, one call at a time through
// the channel, and noticing when it is gone.
#pragma once

#include <windows.h>

#include "bridge/channel.h"

namespace esao::bridge {

// One call, with the bridge's lock held from construction to destruction: calls from
// several threads are carried out one after the other.
//   Call call;
//   if (Channel* channel = call.channel()) { fill channel->request; if (call.exchange()) read
//   channel->reply; }
class Call {
 public:
  Call();
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  // The channel of a running server, started if need be; null when none can be had.
  Channel* channel();
  // Sends the request written into the channel and waits for the reply. False when the
  // server is gone or does not answer in time (it is then ended, and the next call starts
  // a new one).
  bool exchange();
};

// The module handle of the 64-bit library, to find the server beside it.
void remember_module(HMODULE module);
// The library is unloaded while the process goes on: the server is told to end.
void release_server();

}  // namespace esao::bridge
