// A writer killed without warning at random moments, over and over: after
// each kill the save opens whole and holds at least everything whose flush
// had returned.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "StoreFixture.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

using engine::KeyValueStore;

namespace {

constexpr int kTexts = 8;

std::string TextKey(int slot) { return "text" + std::to_string(slot); }

// Lengths from nothing to several pages, so kills land inside big commits too.
std::string TextFor(int step) {
  const size_t length = static_cast<size_t>(step) * 7919 % 30000;
  std::string text;
  const std::string unit = std::to_string(step) + "/\n";
  while (text.size() < length) text += unit;
  text.resize(length);
  return text;
}

// The child: carries on from what the save holds, one flush per step, and
// reports each step whose flush returned.
[[noreturn]] void RunWriter(const test::fs::path& dir, int reportFd) {
  engine::SetLogToTerminal(false);
  KeyValueStore store;
  if (!store.Open(dir)) _exit(3);
  for (int step = store.GetInt("step", -1) + 1;; ++step) {
    store.SetInt("step", step);
    store.SetFloat("half", static_cast<float>(step) * 0.5f);
    store.SetString(TextKey(step % kTexts), TextFor(step));
    if (step % 3 == 0) store.DeleteKey("odd");
    if (step % 3 == 1) store.SetInt("odd", step);
    if (!store.Flush()) _exit(4);
    if (write(reportFd, &step, sizeof step) != sizeof step) _exit(5);
    if (step > 1000000) _exit(6);  // never reached in a sane run
  }
}

// Every value as the writer left it after `step`.
void ExpectStateOfStep(const KeyValueStore& store, int step) {
  if (step < 0) {
    EXPECT_EQ(store.size(), 0u);
    return;
  }
  EXPECT_EQ(store.GetFloat("half", -1), static_cast<float>(step) * 0.5f);
  for (int slot = 0; slot < kTexts; ++slot) {
    int last = step - ((step - slot) % kTexts + kTexts) % kTexts;
    if (last < 0) {
      EXPECT_FALSE(store.HasKey(TextKey(slot))) << slot;
    } else {
      EXPECT_TRUE(store.GetString(TextKey(slot), "missing") == TextFor(last))
          << "slot " << slot << " of step " << step;
    }
  }
  switch (step % 3) {
    case 0: EXPECT_FALSE(store.HasKey("odd")); break;
    case 1: EXPECT_EQ(store.GetInt("odd", -1), step); break;
    case 2: EXPECT_EQ(store.GetInt("odd", -1), step - 1); break;
  }
}

}  // namespace

TEST(StoreCrash, EveryFlushedValueSurvivesAKillAtAnyMoment) {
  test::TempFolder dir;
  std::mt19937 rng(20261223);
  // Mostly short lives, so kills also land while opening and recovering.
  std::uniform_int_distribution<int> lifeMicros(0, 40000);
  constexpr int kRounds = 60;
  int flushed = -1;  // the last step any writer reported
  int kills = 0;
  // A loaded machine can starve the short-lived writers; go on killing (up to four times the
  // rounds) until they have done real work, so the last check is about the save, not the load.
  for (int round = 0; round < kRounds || (flushed <= kRounds && round < 4 * kRounds); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      RunWriter(dir.path(), pipeFds[1]);
    }
    close(pipeFds[1]);
    // Past the planned rounds a writer is let finish one flush before its life starts: a sleep
    // of any length can pass with a starved writer still opening the save.
    if (round >= kRounds) {
      pollfd report{pipeFds[0], POLLIN, 0};
      int step = 0;
      if (poll(&report, 1, 30000) == 1 && read(pipeFds[0], &step, sizeof step) == sizeof step) {
        flushed = std::max(flushed, step);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(lifeMicros(rng)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
    ++kills;
    int step = 0;
    while (read(pipeFds[0], &step, sizeof step) == sizeof step) flushed = std::max(flushed, step);
    close(pipeFds[0]);

    if (!test::fs::exists(dir.db())) {
      ASSERT_EQ(flushed, -1);  // killed before the save was first made
      continue;
    }
    ASSERT_EQ(test::Sql(dir.db(), "PRAGMA integrity_check;"), "ok");
    engine::LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    const int saved = store.GetInt("step", -1);
    // A commit can land just before the kill and its report not get out.
    ASSERT_GE(saved, flushed);
    ExpectStateOfStep(store, saved);
    flushed = saved;
  }
  EXPECT_GE(kills, kRounds);
  EXPECT_GT(flushed, kRounds);  // the writers got real work done between kills
  EXPECT_TRUE(dir.Files("store.db.damaged").empty());
}
