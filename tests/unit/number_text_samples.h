// Inputs shared by the tests of the number-text reader and of its syntax scan: texts that
// are mostly numbers, and a text that ends right before an unreadable page (on Linux and on
// Windows, where the DLL runs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#define ESAO_UNREADABLE_PAGES 1
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#define ESAO_UNREADABLE_PAGES 1
#endif

namespace esao::samples {

// Texts that are mostly numbers: optional blanks and sign, digit strings of any length
// (leading zeros, more than 19 and up to 250 digits), a point, an exponent of up to twelve
// digits; and now and then a stray character.
inline std::string random_number_text(std::mt19937_64& g) {
  auto chance = [&](int percent) { return static_cast<int>(g() % 100) < percent; };
  auto digits = [&](size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += static_cast<char>('0' + g() % 10);
    return s;
  };
  auto length = [&] {
    const int kind = static_cast<int>(g() % 10);
    return kind < 6 ? g() % 8 : kind < 9 ? g() % 25 : g() % 250;
  };
  std::string text;
  if (chance(10)) text += std::string(g() % 4, chance(50) ? ' ' : '\t');
  if (chance(40)) text += chance(50) ? '-' : '+';
  if (chance(15)) text += std::string(g() % 20, '0');
  text += digits(length());
  if (chance(50)) text += '.' + digits(length());
  if (chance(50)) {
    text += chance(50) ? 'e' : 'E';
    if (chance(60)) text += chance(50) ? '-' : '+';
    text += chance(85) ? digits(1 + g() % 3) : digits(1 + g() % 12);
  }
  if (chance(5)) {
    const char strays[] = " \t,.eE+-x\r\n";
    text.insert(g() % (text.size() + 1), 1, strays[g() % (sizeof strays - 1)]);
  }
  if (text.size() > 256) text.resize(g() % 2 ? 255 : 256);
  return text;
}

#if defined(ESAO_UNREADABLE_PAGES)
// 256 writable bytes that end where an unreadable page begins: reading a 257th byte faults.
// `which` 0 and 1 put them on pages three apart, so that between them the readable page
// takes both values of every address bit that selects a page (the one above a 4 KiB page's
// offsets included): a check of whether a word stays within its page that looks at a wrong
// bit misses on one of the two.
class TextBeforeUnreadablePage {
 public:
  explicit TextBeforeUnreadablePage(int which = 0) : page_(page_size()) {
    base_ = static_cast<char*>(map_pages(5 * page_));
    if (base_ == nullptr) return;
    readable_ = base_ + (which == 0 ? 0 : 3) * page_;
    if (!forbid(base_ + page_, 2 * page_) || !forbid(base_ + 4 * page_, page_)) {
      unmap_pages(base_, 5 * page_);
      base_ = nullptr;
    }
  }
  ~TextBeforeUnreadablePage() {
    if (base_ != nullptr) unmap_pages(base_, 5 * page_);
  }
  TextBeforeUnreadablePage(const TextBeforeUnreadablePage&) = delete;
  TextBeforeUnreadablePage& operator=(const TextBeforeUnreadablePage&) = delete;

  bool ready() const { return base_ != nullptr; }
  char* text() const { return readable_ + page_ - 256; }
  // Room for `text` and its NUL as the last readable bytes (at most 256 in all).
  const char* ending_at_the_page(const std::string& text) const {
    char* at = readable_ + page_ - text.size() - 1;
    std::memcpy(at, text.c_str(), text.size() + 1);
    return at;
  }

 private:
#if defined(__linux__)
  static size_t page_size() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }
  static void* map_pages(size_t size) {
    void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return map == MAP_FAILED ? nullptr : map;
  }
  static bool forbid(char* at, size_t size) { return mprotect(at, size, PROT_NONE) == 0; }
  static void unmap_pages(char* at, size_t size) { munmap(at, size); }
#else
  static size_t page_size() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
  }
  static void* map_pages(size_t size) {
    return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  }
  static bool forbid(char* at, size_t size) {
    DWORD before;
    return VirtualProtect(at, size, PAGE_NOACCESS, &before) != 0;
  }
  static void unmap_pages(char* at, size_t) { VirtualFree(at, 0, MEM_RELEASE); }
#endif

  size_t page_;
  char* base_ = nullptr;  // five pages: the first and the fourth readable
  char* readable_ = nullptr;
};
#endif

}  // namespace esao::samples
