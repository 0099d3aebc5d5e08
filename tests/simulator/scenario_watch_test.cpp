// When the scenario file is looked at and read again: each version read once, a file still
// being written left until it settles, a reading made apart while the calls go on, and a
// reading during which the file was saved again set aside and the file read again. The file, its
// readings and the thread they run on are the test's own, so every order of events is set by the
// test.
#include "simulator/scenario_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace esao::sim {
namespace {

constexpr uint64_t kLook = ScenarioWatch::kLookIntervalMs;

// A scenario file the test edits, and the threads the watch asked for, run when the test
// says.
struct Bench {
  FileStamp file{true, 10, 1};
  int looks = 0;
  std::vector<uint64_t> read_versions;  // the `written` of each version read, in order
  std::vector<std::function<void()>> threads;
  bool threads_available = true;
  std::function<void()> while_reading;  // what happens to the file while a reading is made
  uint64_t now = 1000;
  ScenarioWatch watch;

  Bench() {
    watch = ScenarioWatch({[this] {
                             ++looks;
                             return file;
                           },
                           [this](ScenarioReading& reading) {
                             read_versions.push_back(file.written);
                             reading.seconds_taken = static_cast<double>(file.written);
                             if (while_reading) while_reading();
                             reading.applied = true;
                           },
                           [this](std::function<void()> job) {
                             if (!threads_available) return false;
                             threads.push_back(std::move(job));
                             return true;
                           }});
    watch.start(now, file);
  }

  void save(uint64_t size) {
    file.size = size;
    ++file.written;
  }

  // The next look's worth of time, then a call.
  ScenarioWatch::Outcome call_after(uint64_t ms = kLook) {
    now += ms;
    return watch.check(now);
  }

  void run_threads() {
    for (auto& job : threads) job();
    threads.clear();
  }
};

TEST(ScenarioWatch, LooksAtTheFileAtMostOncePerIntervalAndOnlyAtACall) {
  Bench bench;
  for (int i = 0; i < 3; ++i) bench.call_after((kLook - 1) / 3);
  EXPECT_EQ(bench.looks, 0);  // 249 ms after the start
  bench.call_after(1);
  EXPECT_EQ(bench.looks, 1);
  bench.call_after(kLook - 1);
  EXPECT_EQ(bench.looks, 1);
  bench.call_after(1);
  EXPECT_EQ(bench.looks, 2);
  bench.call_after(10 * kLook);  // a long pause between calls: still one look
  EXPECT_EQ(bench.looks, 3);
  EXPECT_TRUE(bench.read_versions.empty());  // the file did not change
}

TEST(ScenarioWatch, AnEditIsReadOnceWhenItHasSettledAndAppliedOnce) {
  Bench bench;
  bench.save(20);
  ScenarioWatch::Outcome first = bench.call_after();  // seen changed: not settled yet
  EXPECT_FALSE(first.started);
  EXPECT_TRUE(bench.threads.empty());
  ScenarioWatch::Outcome second = bench.call_after();  // the same as at the last look
  EXPECT_TRUE(second.started);
  EXPECT_EQ(second.reading, nullptr);  // read apart, not in the call
  ASSERT_EQ(bench.threads.size(), 1u);
  EXPECT_TRUE(bench.watch.reading());
  // Calls while the reading is under way take nothing and look at nothing.
  int looks = bench.looks;
  for (int i = 0; i < 5; ++i) {
    ScenarioWatch::Outcome meanwhile = bench.call_after();
    EXPECT_FALSE(meanwhile.started);
    EXPECT_EQ(meanwhile.reading, nullptr);
  }
  EXPECT_EQ(bench.looks, looks);
  bench.run_threads();
  ScenarioWatch::Outcome done = bench.call_after(1);  // the first call after it, at once
  ASSERT_NE(done.reading, nullptr);
  EXPECT_TRUE(done.reading->applied);
  EXPECT_FALSE(bench.watch.reading());
  // And never again for the same version, however many calls and looks follow.
  for (int i = 0; i < 20; ++i) {
    ScenarioWatch::Outcome later = bench.call_after();
    EXPECT_FALSE(later.started);
    EXPECT_EQ(later.reading, nullptr);
  }
  EXPECT_TRUE(bench.threads.empty());
  EXPECT_EQ(bench.read_versions, std::vector<uint64_t>{2});
}

TEST(ScenarioWatch, AFileStillBeingWrittenIsReadOnceItStopsChanging) {
  Bench bench;
  for (int i = 0; i < 6; ++i) {  // an editor or a copy that writes at every look
    bench.save(20 + i);
    EXPECT_FALSE(bench.call_after().started) << i;
  }
  EXPECT_TRUE(bench.call_after().started);
  bench.run_threads();
  EXPECT_NE(bench.call_after(1).reading, nullptr);
  EXPECT_EQ(bench.read_versions, std::vector<uint64_t>{7});  // the last version only
  // A change of time alone, or of size alone, is a change.
  bench.file.written += 5;
  bench.call_after();
  EXPECT_TRUE(bench.call_after().started);
  bench.run_threads();
  bench.call_after(1);
  bench.file.size += 1;
  bench.call_after();
  EXPECT_TRUE(bench.call_after().started);
  EXPECT_EQ(bench.read_versions.size(), 2u);  // the third is under way
}

TEST(ScenarioWatch, AReadingDuringWhichTheFileChangedIsSetAsideAndTheFileReadAgain) {
  // When the file is saved again: while the reading is under way (a large replay takes
  // seconds; the reading may catch the file empty or cut), between the look and the start
  // of a reading's thread, or while a reading made in the call (no thread) is under way.
  enum When { kWhileRead, kBeforeTheThreadStarts, kWhileReadInTheCall };
  for (When when : {kWhileRead, kBeforeTheThreadStarts, kWhileReadInTheCall}) {
    SCOPED_TRACE(when);
    Bench bench;
    bench.threads_available = when != kWhileReadInTheCall;
    bench.save(20);
    bench.call_after();
    if (when != kBeforeTheThreadStarts) {
      bench.while_reading = [&] {
        bench.while_reading = nullptr;  // once
        bench.save(30);
        bench.save(40);
      };
    }
    ScenarioWatch::Outcome started = bench.call_after();
    ASSERT_TRUE(started.started);
    ScenarioWatch::Outcome first;
    if (when == kWhileReadInTheCall) {
      first = std::move(started);
    } else {
      if (when == kBeforeTheThreadStarts) {
        bench.save(30);
        bench.save(40);
      }
      EXPECT_FALSE(bench.call_after().started);
      EXPECT_EQ(bench.threads.size(), 1u);  // no second reading beside the first
      bench.run_threads();
      first = bench.call_after(1);
    }
    // The reading is not put in place.
    EXPECT_EQ(first.reading, nullptr);
    EXPECT_TRUE(first.set_aside);
    // The file as it was once read is read when the next look finds it so.
    EXPECT_FALSE(bench.call_after(kLook - 1).started);
    ScenarioWatch::Outcome again = bench.call_after(1);
    ASSERT_TRUE(again.started);
    EXPECT_FALSE(again.set_aside);
    bench.run_threads();
    ScenarioWatch::Outcome second =
        when == kWhileReadInTheCall ? std::move(again) : bench.call_after(1);
    ASSERT_NE(second.reading, nullptr);
    EXPECT_EQ(second.reading->seconds_taken, 4.0);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(bench.call_after().started);
    EXPECT_EQ(bench.read_versions,
              (std::vector<uint64_t>{when == kBeforeTheThreadStarts ? 4u : 2u, 4u}));
  }
}

TEST(ScenarioWatch, AReadingSetAsideBecauseTheFileWentIsFollowedByItsGoing) {
  Bench bench;
  bench.save(20);
  bench.call_after();
  ASSERT_TRUE(bench.call_after().started);
  bench.file = FileStamp{};  // deleted before the reading's thread ran
  bench.run_threads();
  EXPECT_TRUE(bench.call_after(1).set_aside);
  ScenarioWatch::Outcome gone = bench.call_after();
  EXPECT_TRUE(gone.gone);
  EXPECT_FALSE(gone.started);
}

TEST(ScenarioWatch, AFileThatGoesIsSaidOnceAndReadWhenItComesBack) {
  Bench bench;
  bench.file = FileStamp{};
  bench.call_after();
  ScenarioWatch::Outcome gone = bench.call_after();
  EXPECT_TRUE(gone.gone);
  EXPECT_FALSE(gone.started);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(bench.call_after().gone);
  bench.file = FileStamp{true, 10, 1};  // back as it was read: still a change, read again
  bench.call_after();
  EXPECT_TRUE(bench.call_after().started);
  bench.run_threads();
  EXPECT_NE(bench.call_after(1).reading, nullptr);
  EXPECT_EQ(bench.read_versions, std::vector<uint64_t>{1});
}

TEST(ScenarioWatch, AFileThatAppearsAfterTheLoadIsRead) {
  Bench bench;
  bench.file = FileStamp{};
  bench.watch.start(bench.now, bench.file);  // none at load
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(bench.call_after().gone);
  bench.file = FileStamp{true, 10, 1};
  bench.call_after();
  EXPECT_TRUE(bench.call_after().started);
}

TEST(ScenarioWatch, WithoutAThreadTheReadingIsMadeInTheCall) {
  Bench bench;
  bench.threads_available = false;
  bench.save(20);
  bench.call_after();
  ScenarioWatch::Outcome outcome = bench.call_after();
  EXPECT_TRUE(outcome.started);
  ASSERT_NE(outcome.reading, nullptr);
  EXPECT_EQ(outcome.reading->seconds_taken, 2.0);
  EXPECT_FALSE(bench.watch.reading());
  EXPECT_FALSE(bench.call_after().started);
  EXPECT_EQ(bench.read_versions.size(), 1u);
}

TEST(ScenarioWatch, AReadingThatCannotHaveItsMemoryIsRefusedAndTheWatchGoesOn) {
  for (bool threads : {true, false}) {
    SCOPED_TRACE(threads ? "on a thread" : "in the call");
    Bench bench;
    bench.threads_available = threads;
    // The reading made when it started, or the one the first call after it takes.
    auto next_reading = [&] {
      bench.call_after();
      ScenarioWatch::Outcome started = bench.call_after();
      EXPECT_TRUE(started.started);
      bench.run_threads();  // nothing escapes the reading's thread
      return threads ? std::move(bench.call_after(1).reading) : std::move(started.reading);
    };
    bench.while_reading = [] { throw std::bad_alloc(); };
    bench.save(20);
    std::unique_ptr<ScenarioReading> refused = next_reading();
    ASSERT_NE(refused, nullptr);
    EXPECT_FALSE(refused->applied);
    EXPECT_EQ(refused->errors.text(),
              "there is not enough memory in this process to read the scenario\n");
    bench.while_reading = nullptr;
    bench.save(30);
    std::unique_ptr<ScenarioReading> read = next_reading();
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->applied);
  }
}

}  // namespace
}  // namespace esao::sim
