/*=========================================================================

  Program:   Fish animation programs
  Module:    KeyFrameDocument.h

=========================================================================*/
/**
 * A keyframe file being edited: its text as lines, each with its own line
 * end, so that what is not edited stays exactly as written (the byte-order
 * mark, the header, comment lines, blank lines, white space, Windows line
 * ends). Edits are line operations:
 *
 * - Move rewrites the x, y and z fields of a keyframe's row, keeping its
 *   time and angle fields, the white space round each field and any comment
 *   after the row (the first row and a closing row, at one place, move
 *   together);
 * - Insert adds a new row on the line after a given keyframe's row (the one
 *   it follows in time), with the file's line end;
 * - Remove drops a row's line.
 *
 * After every edit the whole text is read again by the keyframe file's own
 * reader (ParseKeyFrameText), so that the path, its headings and its
 * swim-twice rule are the reader's, and so is every refusal: an edit the
 * reader refuses (two keyframes at the same time in single precision, a
 * number beyond its bounds) is undone at once and its message returned.
 * Numbers are written as the shortest text that reads back as the same
 * float.
 *
 * Every edit is one step that Undo takes back and Redo makes again, as far
 * back as the file as opened; the moves of one drag can be one step.
 */

#ifndef KeyFrameDocument_h
#define KeyFrameDocument_h

#include "KeyFrameFile.h"

#include <set>
#include <string>
#include <vector>

class KeyFrameDocument
{
public:
  /**
   * Whether an edit starts a step of its own or joins the last one (the
   * moves of one keyframe in one drag).
   */
  enum class Step
  {
    New,
    Continue
  };

  /**
   * Takes the text of a keyframe file, as ReadKeyFrameFileText reads it;
   * fileName names it in the reader's messages. False, with the reader's
   * line, for a text it refuses.
   */
  bool Open(const std::string& fileName, const std::string& text, std::string& error);

  const std::string& GetFileName() const { return this->FileName; }
  std::string GetText() const;

  /**
   * The path as the reader reads the text now: the file's keyframes are the
   * first FileKeyFrames of it, in time order, with their lines.
   */
  const KeyFramePath& GetPath() const { return this->Path; }

  /**
   * Counts the changes of the text (edits, undos and redos), so that
   * whatever shows the path knows when to show it again.
   */
  unsigned long GetVersion() const { return this->Version; }

  /**
   * Whether the text differs from the one last saved (or opened).
   */
  bool IsModified() const;

  /**
   * Moves the keyframe of the row on line to position. False, with the
   * reader's message, when the reader refuses it; nothing changes then.
   */
  bool Move(int line, const float position[3], Step step, std::string& error);

  /**
   * Adds keyFrame on a new line after afterLine (with its angle and axis
   * when the file has them); its line goes to newLine.
   */
  bool Insert(int afterLine, const FishKeyFrame& keyFrame, int& newLine, std::string& error);

  /**
   * Removes the row on line; never the last keyframe.
   */
  bool Remove(int line, std::string& error);

  /**
   * Takes back the last step, or makes again the last one taken back; false
   * when there is none. line: the line of the keyframe the step concerned,
   * as the text is afterwards (0 where it is gone).
   */
  bool Undo(int& line);
  bool Redo(int& line);

  /**
   * Writes the text to target (ReplaceFile.h). The first save to a target
   * keeps what it held as TARGET.bak; later saves to it keep that backup.
   * message: what was written, or the reason it could not be.
   */
  bool Save(const std::string& target, std::string& message);

  /**
   * Whether target can be saved to: a name that is no folder, in a folder
   * that exists and can be written. False, with one line in error.
   */
  static bool CanSaveTo(const std::string& target, std::string& error);

private:
  // Lines [First, First + Before.size()) became After; the keyframe
  // concerned was on LineBefore and is on LineAfter.
  struct Change
  {
    std::size_t First = 0;
    std::vector<std::string> Before;
    std::vector<std::string> After;
    int LineBefore = 0;
    int LineAfter = 0;
  };

  bool Apply(const Change& change, Step step, std::string& error);
  void Replace(std::size_t first, std::size_t count, const std::vector<std::string>& lines);
  bool Reread(std::string& error);
  bool TakeStep(bool redo, int& line);
  std::string LineEnd() const;

  std::string FileName;
  std::vector<std::string> Lines;
  KeyFramePath Path;
  std::string SavedText;
  std::set<std::string> BackedUp;
  std::vector<Change> Undos;
  std::vector<Change> Redos;
  // The last step may take more moves of its keyframe.
  bool LastStepOpen = false;
  unsigned long Version = 0;
};

#endif
