// Tests of a keyframe file being edited: each kind of edit on a file with a
// byte-order mark, comments, blank lines, odd white space, Windows line ends
// and no line end at its end, undone and made again; the edits the reader
// refuses; one undo step per drag; saving with its backup, and into a
// folder that cannot be written.
#include "KeyFrameDocument.h"

#include "CaseNames.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Rows out of time order; line 8 has no line end.
const std::string Original = "\xEF\xBB\xBF# the fish's own path\r\n"  // 1
                             "time, x, y, z, angle, ax, ay, az\r\n"   // 2
                             "\r\n"                                   // 3
                             "0, 0, 0, 0, 0, 0, 0, 1 # the start\r\n" // 4
                             "# between the rows\r\n"                 // 5
                             "2,4,0,0,1.5,0,0,1\r\n"                  // 6
                             "1, 2 ,2, 0 ,0.75,0,0,1\r\n"             // 7
                             "3,0,4,0,3,0,0,1";                       // 8

// Opens the text under the name "path.csv", so every expected message below starts with that name.
// EXPECT rather than ASSERT lets a failed open still hand back a document, so the test that called
// it reports its own failures too.
KeyFrameDocument Opened(const std::string& text = Original)
{
  KeyFrameDocument document;
  std::string error;
  EXPECT_TRUE(document.Open("path.csv", text, error)) << error;
  return document;
}

// The file keyframe of a line, as the reader reads the document now.
const FishKeyFrame* KeyFrameOfLine(const KeyFrameDocument& document, int line)
{
  // Only the first FileKeyFrames entries are searched. Copies added when a path is swum twice
  // repeat their rows' lines, and this loop skips them. The first match wins, and a line that
  // holds no row gives nullptr.
  const KeyFramePath& path = document.GetPath();
  for (int i = 0; i < path.FileKeyFrames; ++i)
  {
    if (path.Lines[i] == line)
    {
      return &path.KeyFrames[i];
    }
  }
  return nullptr;
}

// One edit applied to Original. Edit returns false and fills error when the document refuses it,
// and Name becomes the test's name through CaseName.
struct EditCase
{
  const char* Name;
  std::function<bool(KeyFrameDocument&, std::string& error)> Edit;
  // The whole text after the edit, compared byte for byte, so the byte-order mark, the CRLF ends
  // and the missing last line end must all survive.
  std::string Expected;
  // The line of a keyframe the edit sets, and the keyframe it reads back as.
  int Line;
  FishKeyFrame KeyFrame;
};

class KeyFrameDocumentEdit : public ::testing::TestWithParam<EditCase>
{
};

// Each edit is checked forward, then undone to Original, then redone. The single Undo and Redo
// that succeed show that one edit is exactly one step.
TEST_P(KeyFrameDocumentEdit, ChangesOnlyItsLinesAndUndoesToTheFileAsOpened)
{
  const EditCase& c = GetParam();
  KeyFrameDocument document = Opened();
  std::string error;
  ASSERT_TRUE(c.Edit(document, error)) << error;
  EXPECT_EQ(document.GetText(), c.Expected);
  EXPECT_TRUE(document.IsModified());
  if (c.Line > 0)
  {
    const FishKeyFrame* key = KeyFrameOfLine(document, c.Line);
    ASSERT_NE(key, nullptr);
    // Exact float equality holds because the reader reads back the text the edit wrote. For
    // example, "3e-05" must read as 3e-5f again.
    EXPECT_EQ(key->Time, c.KeyFrame.Time);
    EXPECT_EQ(key->X, c.KeyFrame.X);
    EXPECT_EQ(key->Y, c.KeyFrame.Y);
    EXPECT_EQ(key->Z, c.KeyFrame.Z);
    EXPECT_EQ(key->Angle, c.KeyFrame.Angle);
  }

  // Undo and Redo set line to the edited line. This test does not check it.
  int line = 0;
  ASSERT_TRUE(document.Undo(line));
  // IsModified turning false after the undo shows that modified means "differs from the opened
  // state", not "has been edited".
  EXPECT_EQ(document.GetText(), Original);
  EXPECT_FALSE(document.IsModified());
  EXPECT_FALSE(document.Undo(line));
  ASSERT_TRUE(document.Redo(line));
  EXPECT_EQ(document.GetText(), c.Expected);
  EXPECT_FALSE(document.Redo(line));
}

// Moved tests the sign and the exponent form (3e-5f is written "3e-05"). Odd holds floats with no
// short exact decimal, which the second case writes as "0.1" and "0.33333334".
const float Moved[3] = { 0.5f, -1.25f, 3e-5f };
const float Odd[3] = { 0.1f, 1.0f / 3.0f, 0.0f };

INSTANTIATE_TEST_SUITE_P(Cases, KeyFrameDocumentEdit,
  ::testing::Values(EditCase{ "move keeps the time, the angle, the spacing and the comment",
                      [](KeyFrameDocument& d, std::string& e)
                      { return d.Move(4, Moved, KeyFrameDocument::Step::New, e); },
                      "\xEF\xBB\xBF# the fish's own path\r\n"
                      "time, x, y, z, angle, ax, ay, az\r\n"
                      "\r\n"
                      "0, 0.5, -1.25, 3e-05, 0, 0, 0, 1 # the start\r\n"
                      "# between the rows\r\n"
                      "2,4,0,0,1.5,0,0,1\r\n"
                      "1, 2 ,2, 0 ,0.75,0,0,1\r\n"
                      "3,0,4,0,3,0,0,1",
                      4, { 0, 0.5f, -1.25f, 3e-5f, 0, { 0, 0, 1 } } },
    EditCase{ "move writes the shortest numbers that read back as the same floats",
      [](KeyFrameDocument& d, std::string& e)
      { return d.Move(7, Odd, KeyFrameDocument::Step::New, e); },
      "\xEF\xBB\xBF# the fish's own path\r\n"
      "time, x, y, z, angle, ax, ay, az\r\n"
      "\r\n"
      "0, 0, 0, 0, 0, 0, 0, 1 # the start\r\n"
      "# between the rows\r\n"
      "2,4,0,0,1.5,0,0,1\r\n"
      "1, 0.1 ,0.33333334, 0 ,0.75,0,0,1\r\n"
      "3,0,4,0,3,0,0,1",
      7, { 1, 0.1f, 1.0f / 3.0f, 0, 0.75f, { 0, 0, 1 } } },
    EditCase{ "insert goes on the line after the row it follows, with the file's line end",
      [](KeyFrameDocument& d, std::string& e)
      {
        int line = 0;
        return d.Insert(7, { 1.5f, 3, 1, 0, 1.125f, { 0, 0, 1 } }, line, e) && line == 8;
      },
      "\xEF\xBB\xBF# the fish's own path\r\n"
      "time, x, y, z, angle, ax, ay, az\r\n"
      "\r\n"
      "0, 0, 0, 0, 0, 0, 0, 1 # the start\r\n"
      "# between the rows\r\n"
      "2,4,0,0,1.5,0,0,1\r\n"
      "1, 2 ,2, 0 ,0.75,0,0,1\r\n"
      "1.5,3,1,0,1.125,0,0,1\r\n"
      "3,0,4,0,3,0,0,1",
      8, { 1.5f, 3, 1, 0, 1.125f, { 0, 0, 1 } } },
    EditCase{ "insert after the last line ends it and leaves the file without an end",
      [](KeyFrameDocument& d, std::string& e)
      {
        int line = 0;
        return d.Insert(8, { 3.5f, -1, 2, 0, 1.5f, { 0, 0, 1 } }, line, e) && line == 9;
      },
      "\xEF\xBB\xBF# the fish's own path\r\n"
      "time, x, y, z, angle, ax, ay, az\r\n"
      "\r\n"
      "0, 0, 0, 0, 0, 0, 0, 1 # the start\r\n"
      "# between the rows\r\n"
      "2,4,0,0,1.5,0,0,1\r\n"
      "1, 2 ,2, 0 ,0.75,0,0,1\r\n"
      "3,0,4,0,3,0,0,1\r\n"
      "3.5,-1,2,0,1.5,0,0,1",
      9, { 3.5f, -1, 2, 0, 1.5f, { 0, 0, 1 } } },
    EditCase{ "remove drops the row's line",
      [](KeyFrameDocument& d, std::string& e) { return d.Remove(6, e); },
      "\xEF\xBB\xBF# the fish's own path\r\n"
      "time, x, y, z, angle, ax, ay, az\r\n"
      "\r\n"
      "0, 0, 0, 0, 0, 0, 0, 1 # the start\r\n"
      "# between the rows\r\n"
      "1, 2 ,2, 0 ,0.75,0,0,1\r\n"
      "3,0,4,0,3,0,0,1",
      6, { 1, 2, 2, 0, 0.75f, { 0, 0, 1 } } },
    EditCase{ "remove of the last line leaves the file without an end",
      [](KeyFrameDocument& d, std::string& e) { return d.Remove(8, e); },
      "\xEF\xBB\xBF# the fish's own path\r\n"
      "time, x, y, z, angle, ax, ay, az\r\n"
      "\r\n"
      "0, 0, 0, 0, 0, 0, 0, 1 # the start\r\n"
      "# between the rows\r\n"
      "2,4,0,0,1.5,0,0,1\r\n"
      "1, 2 ,2, 0 ,0.75,0,0,1",
      0, {} }),
  CaseName<EditCase>);

// The file uses LF ends and has a final line end, and its header has four fields. The insert
// writes only time,x,y,z, so the angle and axis given are dropped.
TEST(KeyFrameDocumentEdit, PositionsOnlyRowsAreInsertedWithTheirFourFields)
{
  KeyFrameDocument document = Opened("time,x,y,z\n0,0,0,0\n1,4,0,0 # far\n2,0,4,0\n");
  std::string error;
  int line = 0;
  ASSERT_TRUE(document.Insert(3, { 1.5f, 2.25f, 2, 0, 0.5f, { 0, 0, 1 } }, line, error)) << error;
  EXPECT_EQ(document.GetText(), "time,x,y,z\n0,0,0,0\n1,4,0,0 # far\n1.5,2.25,2,0\n2,0,4,0\n");
  // The reader worked the headings out again: the new key faces along the
  // path, not at the angle given.
  EXPECT_NE(KeyFrameOfLine(document, 4)->Angle, 0.5f);
}

// A text to open plus an edit that must fail. Message only needs to appear somewhere in the error.
struct RefusedCase
{
  const char* Name;
  std::string Text;
  std::function<bool(KeyFrameDocument&, std::string& error)> Edit;
  const char* Message;
};

class KeyFrameDocumentRefusal : public ::testing::TestWithParam<RefusedCase>
{
};

// An accepted move comes first: a refused edit neither joins the undo steps
// nor drops the redo steps.
TEST_P(KeyFrameDocumentRefusal, ChangesNothingAndSaysWhy)
{
  // Each case opens its own text, so the preparatory move below is chosen from whatever rows that
  // text has.
  const RefusedCase& c = GetParam();
  KeyFrameDocument document = Opened(c.Text);
  const KeyFramePath& path = document.GetPath();
  // Adding 1 to y makes sure the move changes the text, so the undo that follows leaves exactly
  // one redo step to watch. path is a reference into the document, read before the move changes
  // it.
  const float start[3] = { path.KeyFrames[0].X, path.KeyFrames[0].Y + 1, path.KeyFrames[0].Z };
  std::string error;
  // Lines[0] is the first keyframe's line, which works for every case's text.
  ASSERT_TRUE(document.Move(path.Lines[0], start, KeyFrameDocument::Step::New, error)) << error;
  int line = 0;
  ASSERT_TRUE(document.Undo(line));
  const std::string before = document.GetText();
  // The version is taken after the undo. A refused edit must leave it as well as the text
  // unchanged.
  const unsigned long version = document.GetVersion();

  EXPECT_FALSE(c.Edit(document, error));
  EXPECT_NE(error.find(c.Message), std::string::npos) << error;
  EXPECT_EQ(document.GetText(), before);
  EXPECT_EQ(document.GetVersion(), version);
  // Both checks together show that the refused edit neither pushed an undo step nor cleared the
  // redo step left by the undo above.
  EXPECT_FALSE(document.Undo(line));
  EXPECT_TRUE(document.Redo(line));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyFrameDocumentRefusal,
  ::testing::Values(RefusedCase{ "insert at a time another row has", Original,
                      [](KeyFrameDocument& d, std::string& e)
                      {
                        int line = 0;
                        return d.Insert(7, { 2.0f, 1, 1, 0, 0, { 0, 0, 1 } }, line, e);
                      },
                      "path.csv:8: time 2 is the same as on line 6" },
    RefusedCase{ "insert between two times one float apart",
      "time,x,y,z,angle,ax,ay,az\n1,0,0,0,0,0,0,1\n1.0000001,4,0,0,0,0,0,1\n2,0,4,0,0,0,0,1\n",
      [](KeyFrameDocument& d, std::string& e)
      {
        int line = 0;
        const float middle = static_cast<float>(0.5 * (1.0 + double{ 1.0000001f }));
        return d.Insert(2, { middle, 2, 0, 0, 0, { 0, 0, 1 } }, line, e);
      },
      "is the same as on line" },
    RefusedCase{ "move past the reader's bounds", Original,
      [](KeyFrameDocument& d, std::string& e)
      {
        // The float nearest 1000000.1 is still above 1000000, and the message quotes it back as
        // '1000000.1'.
        const float far[3] = { 1000000.1f, 0, 0 };
        return d.Move(6, far, KeyFrameDocument::Step::New, e);
      },
      "path.csv:6: '1000000.1' in field 2 (x) is out of range: at most 1000000 in size" },
    RefusedCase{ "remove of the last keyframe", "time,x,y,z\n0,1,2,3\n",
      [](KeyFrameDocument& d, std::string& e) { return d.Remove(2, e); },
      "path.csv:2: the last keyframe stays: a path needs at least one" }),
  CaseName<RefusedCase>);

TEST(KeyFrameDocumentUndo, ADragIsOneStepAndUndoGoesBackToTheFileAsOpened)
{
  // Each pair of Undo calls below also checks the returned line: the line of the step being
  // undone.
  KeyFrameDocument document = Opened();
  std::string error;
  const float a[3] = { 1, 1, 1 }, b[3] = { 2, 2, 2 }, c[3] = { 3, 3, 3 };
  int line = 0;
  // A key press, then a drag of another keyframe, then a key press.
  ASSERT_TRUE(document.Move(6, a, KeyFrameDocument::Step::New, error));
  const std::string afterPress = document.GetText();
  ASSERT_TRUE(document.Move(4, a, KeyFrameDocument::Step::New, error));
  ASSERT_TRUE(document.Move(4, b, KeyFrameDocument::Step::Continue, error));
  ASSERT_TRUE(document.Move(4, c, KeyFrameDocument::Step::Continue, error));
  const std::string afterDrag = document.GetText();
  ASSERT_TRUE(document.Remove(7, error));
  const std::string afterRemove = document.GetText();

  ASSERT_TRUE(document.Undo(line));
  // 7 is the removed row's line, 4 the dragged keyframe's line.
  EXPECT_EQ(line, 7);
  EXPECT_EQ(document.GetText(), afterDrag);
  ASSERT_TRUE(document.Undo(line));
  EXPECT_EQ(line, 4);
  EXPECT_EQ(document.GetText(), afterPress);
  ASSERT_TRUE(document.Undo(line));
  EXPECT_EQ(document.GetText(), Original);
  EXPECT_FALSE(document.Undo(line));

  // Two redos restore the press and the drag, leaving the remove still to redo.
  ASSERT_TRUE(document.Redo(line));
  ASSERT_TRUE(document.Redo(line));
  EXPECT_EQ(document.GetText(), afterDrag);
  // A move after an undo starts a step of its own, even as part of a drag,
  // and there is nothing left to redo.
  ASSERT_TRUE(document.Move(4, a, KeyFrameDocument::Step::Continue, error));
  EXPECT_FALSE(document.Redo(line));
  // The undo goes back to afterDrag, not further, so the Continue move did not merge into the
  // redone drag step.
  ASSERT_TRUE(document.Undo(line));
  EXPECT_EQ(document.GetText(), afterDrag);
  // The remove really changed the text, so the afterDrag comparisons above tell the two states
  // apart.
  EXPECT_NE(afterRemove, afterDrag);
}

TEST(KeyFrameDocumentSave, KeepsTheFileAsItWasAsItsBackupAndItsPermissions)
{
  // The document is opened from Original as text, not from the file. Save still backs up whatever
  // is on disk at file.
  Scratch scratch("keyframe-document");
  const std::string file = scratch / "path.csv";
  WriteFile(file, Original);
  // 0640 differs from the usual 0644 that a umask of 022 gives, so a save that kept the
  // permissions can be told from one that did not.
  chmod(file.c_str(), 0640);
  KeyFrameDocument document = Opened();
  std::string message;
  const float first[3] = { 1, 2, 3 }, second[3] = { 4, 5, 6 };
  ASSERT_TRUE(document.Move(4, first, KeyFrameDocument::Step::New, message));
  const std::string firstText = document.GetText();

  ASSERT_TRUE(document.Save(file, message)) << message;
  EXPECT_EQ(
    message, "wrote " + file + ": 4 keyframes, the file it replaced kept as " + file + ".bak");
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(Contents(file), firstText);
  EXPECT_EQ(Contents(file + ".bak"), Original);
  struct stat status;
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  // Masking with 07777 drops the file-type bits from st_mode, leaving the permission, setuid,
  // setgid and sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);

  // The backup keeps the file as it was before the first save.
  ASSERT_TRUE(document.Move(4, second, KeyFrameDocument::Step::New, message));
  EXPECT_TRUE(document.IsModified());
  ASSERT_TRUE(document.Save(file, message)) << message;
  EXPECT_EQ(Contents(file), document.GetText());
  EXPECT_EQ(Contents(file + ".bak"), Original);

  // A new file has no backup.
  ASSERT_TRUE(document.Save(scratch / "new.csv", message)) << message;
  EXPECT_EQ(message, "wrote " + (scratch / "new.csv") + ": 4 keyframes");
  // Exactly three names: each save left no temporary file behind, and the new file got no backup.
  EXPECT_EQ(
    NamesIn(scratch.Path), std::set<std::string>({ "path.csv", "path.csv.bak", "new.csv" }));
}

// An open path stays open: its "# path:" line is kept as written, through
// an edit and a save.
TEST(KeyFrameDocumentSave, AnOpenPathKeepsItsPathLine)
{
  Scratch scratch("keyframe-document");
  const std::string file = scratch / "open.csv";
  const std::string text = "# path: open\ntime,x,y,z\n0,0,0,0\n1,1,0,0\n2,2,1,0\n";
  WriteFile(file, text);
  KeyFrameDocument document = Opened(text);
  ASSERT_TRUE(document.GetPath().Open);
  std::string message;
  const float moved[3] = { 1, -1, 0 };
  ASSERT_TRUE(document.Move(4, moved, KeyFrameDocument::Step::New, message)) << message;
  ASSERT_TRUE(document.Save(file, message)) << message;
  EXPECT_EQ(Contents(file), "# path: open\ntime,x,y,z\n0,0,0,0\n1,1,-1,0\n2,2,1,0\n");
  KeyFramePath saved;
  std::string error;
  // The saved text is read again from scratch, so Open comes from the "# path:" line on disk, not
  // from the document's state.
  ASSERT_TRUE(ParseKeyFrameText(file, Contents(file), saved, error)) << error;
  EXPECT_TRUE(saved.Open);
}

// The first row and the closing row stand at one place, and move as one:
// the path stays closed at its row, in one undo step.
TEST(KeyFrameDocumentEdit, TheFirstRowAndTheClosingRowMoveTogether)
{
  // The row at time 3 is back at (0,0,0), the first row's place, so the reader takes it as the
  // closing row. The comment line between them shows that it need not be adjacent.
  const std::string text = "time,x,y,z\n0,0,0,0\n1,1,0,0\n2,1,1,0\n# back\n3,0,0,0\n";
  KeyFrameDocument document = Opened(text);
  ASSERT_TRUE(document.GetPath().ClosingRow);
  std::string error;
  const float moved[3] = { 0.5f, -0.5f, 0 };
  for (const int line : { 6, 2 })
  {
    ASSERT_TRUE(document.Move(line, moved, KeyFrameDocument::Step::New, error)) << error;
    EXPECT_EQ(
      document.GetText(), "time,x,y,z\n0,0.5,-0.5,0\n1,1,0,0\n2,1,1,0\n# back\n3,0.5,-0.5,0\n");
    EXPECT_TRUE(document.GetPath().ClosingRow);
    int undone = 0;
    ASSERT_TRUE(document.Undo(undone));
    EXPECT_EQ(document.GetText(), text);
  }
}

// Root writes into any folder: the save is made by a child process that,
// run as root, becomes the user nobody first.
TEST(KeyFrameDocumentSave, IntoAReadOnlyFolderLeavesTheOldFileAndKeepsTheEdits)
{
  Scratch scratch("keyframe-document");
  const std::string locked = scratch / "locked";
  const std::string open = scratch / "open";
  // locked starts writable by its owner so the file can be put in it. It is made read-only only
  // afterwards.
  mkdir(locked.c_str(), 0755);
  mkdir(open.c_str(), 0777);
  // mkdir's mode is reduced by the umask, so chmod sets 0777 explicitly, letting the child write
  // there after it drops to another user.
  chmod(open.c_str(), 0777);
  WriteFile(locked + "/path.csv", Original);
  chmod(locked.c_str(), 0555);

  int report[2];
  // The pipe carries the child's result to the parent, since the child's gtest expectations are
  // not seen by the parent.
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    close(report[0]);
    // When not root, nothing is dropped. Otherwise supplementary groups go first, then the group
    // id, then the user id: after setuid a non-root process can no longer change its group.
    const bool dropped =
      geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0);
    KeyFrameDocument document = Opened();
    std::string message;
    const float moved[3] = { 1, 2, 3 };
    document.Move(4, moved, KeyFrameDocument::Step::New, message);
    // message keeps the refusal because the second save reports into a separate string.
    const bool saved = document.Save(locked + "/path.csv", message);
    std::string elsewhere;
    const bool savedElsewhere = document.Save(open + "/path.csv", elsewhere);
    const std::string result = std::string(dropped ? "dropped" : "root") +
      (saved ? " saved" : " refused") + (savedElsewhere ? " elsewhere\n" : " nowhere\n") + message;
    const ssize_t written = write(report[1], result.data(), result.size());
    // _exit skips atexit handlers and stdio flushing in the forked copy of the test program. The
    // exit code tells the parent whether the whole report was written.
    _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
  }
  // Closing the parent's write end lets read return 0 once the child exits; otherwise the loop
  // would never end.
  close(report[1]);
  std::string result;
  char buffer[256];
  for (ssize_t n; (n = read(report[0], buffer, sizeof(buffer))) > 0;)
  {
    result.append(buffer, static_cast<std::size_t>(n));
  }
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(result,
    "dropped refused elsewhere\ncannot write " + locked +
      "/path.csv: Permission denied; the edits are not saved");
  EXPECT_EQ(Contents(locked + "/path.csv"), Original);
  // Only path.csv remains in locked: the refused save left no backup or temporary file there.
  EXPECT_EQ(NamesIn(locked), std::set<std::string>({ "path.csv" }));
  EXPECT_NE(Contents(open + "/path.csv"), Original);
}
} // namespace
