// A run's outputs checked before it starts: against the files it keeps and
// each other by device and inode (a second name, a link, "./", a folder
// not made yet), against what exists where they go, and their names'
// length.
#include "OutputPlan.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct PlanCase
{
  const char* Name;
  std::string Kept;
  std::string Output;
  std::string Error;
};

// The folder holds in.csv with a hard link and a symbolic link to it, an empty folder and a FIFO,
// so each clash in the table meets a real entry on disk. "/dev/null" stands for a device, and
// "new" is never made, so that case compares two outputs under a name that does not exist yet.
TEST(OutputPlan, RefusesAnOutputOverWhatTheRunKeepsOrWritesOrCannotReplace)
{
  Scratch scratch("output-plan");
  WriteFile(scratch / "in.csv", "keys");
  ASSERT_EQ(link((scratch / "in.csv").c_str(), (scratch / "hard.csv").c_str()), 0);
  ASSERT_EQ(symlink((scratch / "in.csv").c_str(), (scratch / "soft.csv").c_str()), 0);
  ASSERT_EQ(mkdir((scratch / "folder").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo((scratch / "fifo").c_str(), 0600), 0);
  // 256 bytes is one byte over the 255 the expected message gives as the file system's limit.
  const std::string longName(256, 'n');
  // Most clash cases give only the message's opening "the output '" as their expected Error, so
  // they fix that the check fails but not how it words the clash.
  const PlanCase cases[] = {
    { "same name", scratch / "in.csv", scratch / "in.csv",
      "the output '" + (scratch / "in.csv") + "' would write over the kept file '" +
        (scratch / "in.csv") + "'" },
    { "another name", scratch / "in.csv", scratch / "./hard.csv", "the output '" },
    { "a link", scratch / "in.csv", scratch / "soft.csv", "the output '" },
    { "the folder not made yet", scratch / "new", scratch / "new", "the output '" },
    { "a folder", "", scratch / "folder",
      "the output '" + (scratch / "folder") +
        "' exists and is a folder, which no file of the run may replace" },
    { "a FIFO", "", scratch / "fifo",
      "the output '" + (scratch / "fifo") + "' exists and is a FIFO" },
    { "a device", "", "/dev/null", "the output '/dev/null' exists and is a device" },
    { "a name too long", "", scratch / longName,
      "the output '" + (scratch / longName) +
        "' has a name of 256 bytes; the file system allows 255" },
    { "a new file", scratch / "in.csv", scratch / "out.csv", "" },
  };
  // Each case gets a fresh plan, so no output or kept file carries over from the case before.
  for (const PlanCase& c : cases)
  {
    OutputPlan plan;
    // An empty Kept means the case declares no kept file and tests the output alone against what
    // exists where it goes.
    if (!c.Kept.empty())
    {
      plan.Keeps(c.Kept, "the kept file");
    }
    plan.Writes(c.Output, "the output");
    std::string error;
    EXPECT_EQ(plan.Check(error), c.Error.empty()) << c.Name << ": " << error;
    // rfind(c.Error, 0) returns 0 only when the message starts with c.Error. An empty Error
    // matches any message, so for "a new file" it is the check above that demands success.
    EXPECT_EQ(error.rfind(c.Error, 0), 0u) << c.Name << ": " << error;
  }
}

TEST(OutputPlan, RefusesTwoOutputsOfOneFile)
{
  Scratch scratch("output-plan-twice");
  OutputPlan plan;
  plan.Writes(scratch / "new/report.json", "the report's file");
  // The second output reaches the same file through "/./", inside a folder not made yet. The
  // expected message quotes the later output as it was spelled and names the earlier one as the
  // clash.
  plan.Writes(scratch.Path + "/./new/report.json", "the retimed file");
  std::string error;
  EXPECT_FALSE(plan.Check(error));
  EXPECT_EQ(error,
    "the retimed file '" + scratch.Path + "/./new/report.json' would write over the " +
      "report's file '" + (scratch / "new/report.json") + "'");
}
} // namespace
