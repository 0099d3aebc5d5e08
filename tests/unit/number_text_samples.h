// Inputs shared by the tests of the number-text reader and of its syntax scan: texts that
// are mostly numbers, and on Linux a text that ends right before an unreadable page.
#pragma once

#include <cstddef>
#include <cstring>
#include <random>
#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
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

#if defined(__linux__)
// 256 writable bytes that end where an unreadable page begins: reading a 257th byte faults.
// `which` 0 and 1 put them on pages three apart, so that between them the readable page
// takes both values of every address bit that selects a page (the one above a 4 KiB page's
// offsets included): a check of whether a word stays within its page that looks at a wrong
// bit misses on one of the two.
class TextBeforeUnreadablePage {
 public:
  explicit TextBeforeUnreadablePage(int which = 0) : page_(sysconf(_SC_PAGESIZE)) {
    void* map =
        mmap(nullptr, 5 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return;
    base_ = static_cast<char*>(map);
    readable_ = base_ + (which == 0 ? 0 : 3) * page_;
    if (mprotect(base_ + page_, 2 * page_, PROT_NONE) != 0 ||
        mprotect(base_ + 4 * page_, page_, PROT_NONE) != 0) {
      munmap(base_, 5 * page_);
      base_ = nullptr;
    }
  }
  ~TextBeforeUnreadablePage() {
    if (base_ != nullptr) munmap(base_, 5 * page_);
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
  size_t page_;
  char* base_ = nullptr;
  char* readable_ = nullptr;
};
#endif

}  // namespace esao::samples
