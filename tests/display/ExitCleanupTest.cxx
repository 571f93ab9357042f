// The cleanups of a run that must end at once: the newest first (an encoder
// stopped before the file it writes is removed), each once, and only while
// its writer is there.
#include "ExitCleanup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(ExitCleanup, RunsTheRegisteredNewestFirstAndEachOnce)
{
  std::string order;
  ExitCleanup output([&order] { order += "output "; });
  auto encoder = std::make_unique<ExitCleanup>([&order] { order += "encoder "; });
  {
    ExitCleanup finished([&order] { order += "finished "; });
  }
  ExitCleanup save([&order] { order += "save "; });
  encoder.reset();
  auto page = std::make_unique<ExitCleanup>([&order] { order += "page "; });

  RunExitCleanups();
  EXPECT_EQ(order, "page save output ");
  RunExitCleanups();
  EXPECT_EQ(order, "page save output ");
}

TEST(ExitCleanup, CleanupsRegisteredAfterARunRunOnTheNext)
{
  int runs = 0;
  RunExitCleanups();
  ExitCleanup later([&runs] { ++runs; });
  RunExitCleanups();
  EXPECT_EQ(runs, 1);
}
