/*
 * Keeps one ThreadTexts for each calling thread in a fiber-local slot, made at the first request,
 * and hands none out before open_thread_texts or after close_thread_texts.
 */
#include "simulator/runtime_thread_texts.h"

#include <windows.h>

#include <new>

namespace esao::sim::runtime {
namespace {

DWORD slot = FLS_OUT_OF_INDEXES;

void WINAPI free_texts(void* texts) { delete static_cast<ThreadTexts*>(texts); }

}  // namespace

void open_thread_texts() { slot = FlsAlloc(free_texts); }

void close_thread_texts() {
  if (slot == FLS_OUT_OF_INDEXES) return;
  FlsFree(slot);  // runs free_texts for the set of every thread that has one
  slot = FLS_OUT_OF_INDEXES;
}

ThreadTexts* thread_texts() noexcept {
  if (slot == FLS_OUT_OF_INDEXES) return nullptr;
  auto* texts = static_cast<ThreadTexts*>(FlsGetValue(slot));
  if (texts != nullptr) return texts;
  texts = new (std::nothrow) ThreadTexts;
  // A set the slot did not take would never reach free_texts, so it is deleted here.
  if (texts != nullptr && !FlsSetValue(slot, texts)) {
    delete texts;
    return nullptr;
  }
  return texts;
}

}  // namespace esao::sim::runtime
