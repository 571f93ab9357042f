// The room for files: the outputs of a run committed together or not at
// all, in a scratch folder of each test's. A commit that fails in its
// middle (a folder where an output's file should go) takes away what it
// placed and puts every replaced file back; a full disk (a child process
// under a file size limit) leaves the file it would have replaced; the
// temporaries are made exclusively, never through a planted link, with
// short names that hold the process's id; a later run removes the
// leftovers of a run that is gone and never those of a live one.
#include "OutputFiles.h"
#include "ReplaceFile.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
bool Exists(const std::string& path)
{
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

mode_t ModeOf(const std::string& path)
{
  struct stat info;
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// A process id that no process has any longer.
pid_t GonePid()
{
  const pid_t child = fork();
  if (child == 0)
  {
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  return child;
}

TEST(OutputFiles, CommitsEveryKindOfOutputTogether)
{
  Scratch scratch("output-files");
  WriteFile(scratch / "old.json", "old");
  OutputFiles outputs;
  std::string error;
  std::string temporary;
  std::string frames;
  ASSERT_TRUE(outputs.Write(scratch / "old.json", "{}", error)) << error;
  ASSERT_TRUE(outputs.Add(scratch / "movie.mp4", temporary, error)) << error;
  WriteFile(temporary, "moving");
  ASSERT_TRUE(outputs.AddFiles(scratch.Path, frames, error)) << error;
  WriteFile(frames + "/f000.png", "frame 0");
  WriteFile(frames + "/f001.png", "frame 1");
  // Nothing is in place before the commit.
  EXPECT_EQ(Contents(scratch / "old.json"), "old");
  EXPECT_FALSE(Exists(scratch / "movie.mp4"));

  ASSERT_TRUE(outputs.Commit(error)) << error;
  EXPECT_EQ(NamesIn(scratch.Path),
    std::set<std::string>({ "old.json", "movie.mp4", "f000.png", "f001.png" }));
  EXPECT_EQ(Contents(scratch / "old.json"), "{}");
  EXPECT_EQ(Contents(scratch / "movie.mp4"), "moving");
  EXPECT_EQ(Contents(scratch / "f001.png"), "frame 1");
  EXPECT_EQ(outputs.GetBytes(), 2 + 6 + 7 + 7);
  EXPECT_EQ(outputs.GetCommitted().size(), 4u);
}

// A failure in the middle of a commit: the outputs before it were already
// in place (a new file, a replaced one, frames over older frames); all of
// them are taken away again and every replaced file is back, the same file.
TEST(OutputFiles, AFailureInTheMiddleOfACommitLeavesEveryFileAsItWas)
{
  Scratch scratch("output-files");
  WriteFile(scratch / "kept.json", "the user's");
  WriteFile(scratch / "f000.png", "an older frame");
  struct stat before;
  stat((scratch / "kept.json").c_str(), &before);
  mkdir((scratch / "f002.png").c_str(), 0755);

  OutputFiles outputs;
  std::string error;
  std::string frames;
  ASSERT_TRUE(outputs.Write(scratch / "new.json", "new", error)) << error;
  ASSERT_TRUE(outputs.Write(scratch / "kept.json", "replacing", error, true)) << error;
  ASSERT_TRUE(outputs.AddFiles(scratch.Path, frames, error)) << error;
  for (const char* name : { "f000.png", "f001.png", "f002.png", "f003.png" })
  {
    WriteFile(frames + "/" + name, name);
  }
  EXPECT_FALSE(outputs.Commit(error));
  EXPECT_EQ(error, "cannot write " + (scratch / "f002.png") + ": it is no regular file");

  EXPECT_EQ(NamesIn(scratch.Path), std::set<std::string>({ "kept.json", "f000.png", "f002.png" }));
  EXPECT_EQ(Contents(scratch / "kept.json"), "the user's");
  EXPECT_EQ(Contents(scratch / "f000.png"), "an older frame");
  struct stat after;
  stat((scratch / "kept.json").c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 1u);
}

TEST(OutputFiles, WhatIsNotCommittedIsRemovedWithTheFolderTheRunMade)
{
  Scratch scratch("output-files");
  const std::string folder = scratch / "report";
  {
    OutputFiles outputs;
    std::string error;
    std::string files;
    ASSERT_TRUE(outputs.MakeFolder(folder + "/", error)) << error;
    ASSERT_TRUE(outputs.AddFiles(folder, files, error)) << error;
    WriteFile(files + "/index.html", "<p>");
    ASSERT_TRUE(outputs.Write(scratch / "retimed.csv", "time,x,y,z\n", error)) << error;
    EXPECT_EQ(NamesIn(folder).size(), 1u);
  }
  EXPECT_TRUE(NamesIn(scratch.Path).empty());

  // A folder that was there stays, with what it held.
  mkdir(folder.c_str(), 0755);
  WriteFile(folder + "/notes.txt", "mine");
  {
    OutputFiles outputs;
    std::string error;
    ASSERT_TRUE(outputs.MakeFolder(folder, error)) << error;
    ASSERT_TRUE(outputs.Write(folder + "/index.html", "<p>", error)) << error;
  }
  EXPECT_EQ(NamesIn(folder), std::set<std::string>({ "notes.txt" }));
}

TEST(OutputFiles, AReplacedFileKeepsItsPermissionsAndCanBeKeptAsBackup)
{
  Scratch scratch("output-files");
  const std::string file = scratch / "path.csv";
  WriteFile(file, "first");
  chmod(file.c_str(), 0640);
  std::string error;
  bool backedUp = false;
  ASSERT_TRUE(ReplaceFile(file, "second", true, error, &backedUp)) << error;
  EXPECT_TRUE(backedUp);
  EXPECT_EQ(Contents(file), "second");
  EXPECT_EQ(Contents(file + ".bak"), "first");
  EXPECT_EQ(ModeOf(file), 0640u);

  ASSERT_TRUE(ReplaceFile(file, "third", false, error, &backedUp)) << error;
  EXPECT_FALSE(backedUp);
  EXPECT_EQ(Contents(file + ".bak"), "first");
  EXPECT_EQ(NamesIn(scratch.Path), std::set<std::string>({ "path.csv", "path.csv.bak" }));

  // A new file gets what the user's umask leaves.
  const mode_t mask = umask(027);
  ASSERT_TRUE(ReplaceFile(scratch / "new.csv", "new", true, error, &backedUp)) << error;
  umask(mask);
  EXPECT_FALSE(backedUp);
  EXPECT_EQ(ModeOf(scratch / "new.csv"), 0640u);
}

// A disk that fills: the child process may write no more than 4 kB a file
// (the signal a larger write raises ignored, so that the write fails).
TEST(OutputFiles, AFullDiskLeavesTheFileItWouldHaveReplaced)
{
  Scratch scratch("output-files");
  const std::string file = scratch / "report.json";
  WriteFile(file, "the earlier report");
  const pid_t child = fork();
  if (child == 0)
  {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = { 4096, 4096 };
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    bool written = false;
    {
      OutputFiles outputs;
      written = outputs.Write(scratch / "small.json", "{}", error) &&
        outputs.Write(file, std::string(64 * 1024, 'x'), error) && outputs.Commit(error);
    }
    _exit(!written && error == "cannot write " + file + ": File too large" ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Contents(file), "the earlier report");
  EXPECT_EQ(NamesIn(scratch.Path), std::set<std::string>({ "report.json" }));
}

TEST(OutputFiles, TemporariesAreShortHoldTheProcessIdAndNeverFollowALink)
{
  Scratch scratch("output-files");
  // The longest name a folder entry may have.
  const std::string longest = scratch / std::string(251, 'n') + ".csv";
  std::string error;
  ASSERT_TRUE(ReplaceFile(longest, "long", true, error)) << error;
  EXPECT_EQ(Contents(longest), "long");

  OutputFiles outputs;
  std::string first;
  ASSERT_TRUE(outputs.Add(scratch / "a.csv", first, error)) << error;
  EXPECT_EQ(first.rfind(scratch.Path + "/.", 0), 0u) << first;
  EXPECT_NE(first.find("-" + std::to_string(getpid()) + "-"), std::string::npos) << first;
  EXPECT_LT(first.size() - scratch.Path.size(), 80u);

  // Links planted at the next names this process would take: they are
  // passed over, and what they point to is never written.
  const std::string victim = scratch / "victim";
  WriteFile(victim, "untouched");
  const std::size_t counter = first.rfind('-') + 1;
  const int next = std::stoi(first.substr(counter));
  for (int n = next + 1; n <= next + 3; ++n)
  {
    const std::string planted = first.substr(0, counter) + std::to_string(n) + ".partial";
    ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
  }
  ASSERT_TRUE(outputs.Write(scratch / "b.csv", "written", error)) << error;
  ASSERT_TRUE(outputs.Commit(error)) << error;
  EXPECT_EQ(Contents(victim), "untouched");
  EXPECT_EQ(Contents(scratch / "b.csv"), "written");
}

TEST(OutputFiles, ALaterRunRemovesTheLeftoversOfARunThatIsGone)
{
  Scratch scratch("output-files");
  const std::string tool = program_invocation_short_name;
  const std::string gone = "." + tool + "-" + std::to_string(GonePid());
  const std::string live = "." + tool + "-" + std::to_string(getppid()) + "-1.partial";
  WriteFile(scratch / (gone + "-1.partial"), "half a video");
  mkdir((scratch / (gone + "-2.partial")).c_str(), 0755);
  WriteFile(scratch / (gone + "-2.partial/f000.png"), "a frame");
  WriteFile(scratch / live, "another run, still writing");
  WriteFile(scratch / ".other-tool-1-1.partial", "not ours");

  testing::internal::CaptureStderr();
  std::string error;
  ASSERT_TRUE(ReplaceFile(scratch / "out.csv", "out", false, error)) << error;
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(
    said, tool + ": removed 2 unfinished files left in " + scratch.Path + " by an earlier run\n");
  EXPECT_EQ(
    NamesIn(scratch.Path), std::set<std::string>({ "out.csv", live, ".other-tool-1-1.partial" }));
}

// The fatal path: everything unfinished goes at once, and the outputs'
// own clean-up after it finds nothing left to do.
TEST(OutputFiles, RemovingTheUnfinishedOutputsTakesEveryTemporaryAway)
{
  Scratch scratch("output-files");
  WriteFile(scratch / "existing.csv", "mine");
  OutputFiles outputs;
  std::string error;
  std::string files;
  std::string temporary;
  ASSERT_TRUE(outputs.MakeFolder(scratch / "made", error)) << error;
  ASSERT_TRUE(outputs.AddFiles(scratch / "made", files, error)) << error;
  WriteFile(files + "/f000.png", "frame");
  ASSERT_TRUE(outputs.Write(scratch / "existing.csv", "new", error)) << error;
  ASSERT_TRUE(outputs.Add(scratch / "movie.mp4", temporary, error)) << error;
  RemoveUnfinishedOutputs();
  EXPECT_EQ(NamesIn(scratch.Path), std::set<std::string>({ "existing.csv" }));
  EXPECT_EQ(Contents(scratch / "existing.csv"), "mine");
  outputs.Discard();
  EXPECT_EQ(NamesIn(scratch.Path), std::set<std::string>({ "existing.csv" }));
}

TEST(OutputFiles, RefusesWhatCannotBeWritten)
{
  Scratch scratch("output-files");
  WriteFile(scratch / "file", "a file");
  OutputFiles outputs;
  std::string error;
  std::string temporary;
  EXPECT_FALSE(outputs.Add(scratch / "file/inside.csv", temporary, error));
  EXPECT_EQ(error, "cannot write " + (scratch / "file/inside.csv") + ": Not a directory");
  EXPECT_FALSE(outputs.MakeFolder(scratch / "file", error));
  EXPECT_EQ(error, "'" + (scratch / "file") + "' exists and is not a folder");
  EXPECT_FALSE(OutputFolderIsWritable(scratch / "none/out.mp4", error));
  EXPECT_EQ(error,
    "the folder '" + (scratch / "none") + "' of '" + (scratch / "none/out.mp4") +
      "' does not exist");
  EXPECT_TRUE(OutputFolderIsWritable(scratch / "out.mp4", error));
}
} // namespace
