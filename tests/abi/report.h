// Counting and printing: one line per failure, a closing "N passed, N failed".
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace esao::abi {

class Report {
 public:
  // One checked unit (a case under one host setting, a start-up property, ...): passed when
  // `failures` is empty, otherwise each failure is printed under `subject`.
  void record(std::string_view subject, const std::vector<std::string>& failures) {
    if (failures.empty()) {
      ++passed_;
      return;
    }
    ++failed_;
    for (const std::string& failure : failures) {
      std::printf("FAIL %.*s: %s\n", static_cast<int>(subject.size()), subject.data(),
                  failure.c_str());
    }
    std::fflush(stdout);
  }

  void fail(std::string_view subject, std::string failure) {
    record(subject, std::vector<std::string>{std::move(failure)});
  }

  // The closing line; the exit code of the run.
  int finish() const {
    std::printf("%d passed, %d failed\n", passed_, failed_);
    std::fflush(stdout);
    return failed_ == 0 ? 0 : 1;
  }

  // After a crash outside any call: that crash counts as one more failure.
  void finish_after_crash() {
    ++failed_;
    finish();
  }

 private:
  int passed_ = 0;
  int failed_ = 0;
};

}  // namespace esao::abi
