/*=========================================================================

  Program:   Fish animation programs
  Module:    KeyFrameDocument.cxx

=========================================================================*/
#include "KeyFrameDocument.h"

#include "OutputFiles.h"
#include "ReplaceFile.h"

#include <algorithm>
#include <charconv>

namespace
{
// The shortest text that reads back as the same float.
std::string NumberText(float value)
{
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
  return std::string(text, result.ptr);
}

// A line split into its content and its line end ("\n", "\r\n" or none).
std::string EndOf(const std::string& line)
{
  if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
  {
    return "\r\n";
  }
  return !line.empty() && line.back() == '\n' ? "\n" : "";
}

std::string ContentOf(const std::string& line)
{
  return line.substr(0, line.size() - EndOf(line).size());
}

// The row with the fields from index first on replaced by values, each
// keeping the white space round it; the comment after the row is kept.
std::string WithFields(const std::string& row, std::size_t first, const std::vector<float>& values)
{
  const std::string content = ContentOf(row);
  const std::size_t hash = content.find('#');
  const std::string data = content.substr(0, hash);
  std::string out;
  std::size_t start = 0;
  for (std::size_t field = 0;; ++field)
  {
    const std::size_t comma = data.find(',', start);
    const std::string text = data.substr(start, comma - start);
    if (field >= first && field - first < values.size())
    {
      const std::size_t begin = text.find_first_not_of(" \t");
      const std::size_t end = text.find_last_not_of(" \t");
      const std::string before = begin == std::string::npos ? text : text.substr(0, begin);
      const std::string after = end == std::string::npos ? "" : text.substr(end + 1);
      out += before + NumberText(values[field - first]) + after;
    }
    else
    {
      out += text;
    }
    if (comma == std::string::npos)
    {
      break;
    }
    out += ',';
    start = comma + 1;
  }
  if (hash != std::string::npos)
  {
    out += content.substr(hash);
  }
  return out + EndOf(row);
}
} // namespace

//------------------------------------------------------------------------------
bool KeyFrameDocument::Open(
  const std::string& fileName, const std::string& text, std::string& error)
{
  *this = KeyFrameDocument();
  this->FileName = fileName;
  std::size_t start = 0;
  while (start < text.size())
  {
    const std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    this->Lines.push_back(text.substr(start, next - start));
    start = next;
  }
  this->SavedText = text;
  return this->Reread(error);
}

//------------------------------------------------------------------------------
std::string KeyFrameDocument::GetText() const
{
  std::string text;
  for (const std::string& line : this->Lines)
  {
    text += line;
  }
  return text;
}

//------------------------------------------------------------------------------
bool KeyFrameDocument::IsModified() const
{
  return this->GetText() != this->SavedText;
}

//------------------------------------------------------------------------------
bool KeyFrameDocument::Move(int line, const float position[3], Step step, std::string& error)
{
  // The first row and a closing row stand at one place: they move together,
  // and the lines from one to the other are the change.
  int last = line;
  if (this->Path.ClosingRow)
  {
    const int first = this->Path.Lines.front();
    const int closing = this->Path.Lines[this->Path.FileKeyFrames - 1];
    if (line == first || line == closing)
    {
      line = std::min(first, closing);
      last = std::max(first, closing);
    }
  }
  Change change;
  change.First = static_cast<std::size_t>(line - 1);
  change.Before.assign(this->Lines.begin() + (line - 1), this->Lines.begin() + last);
  change.After = change.Before;
  for (std::string* row : { &change.After.front(), &change.After.back() })
  {
    *row = WithFields(*row, 1, { position[0], position[1], position[2] });
  }
  change.LineBefore = line;
  change.LineAfter = line;
  // The moves of one drag are one step: from the row as it was before the
  // drag to the row now.
  const bool joins = step == Step::Continue && this->LastStepOpen && !this->Undos.empty() &&
    this->Undos.back().First == change.First &&
    this->Undos.back().After.size() == change.After.size();
  if (!this->Apply(change, joins ? Step::Continue : Step::New, error))
  {
    return false;
  }
  if (joins)
  {
    this->Undos.back().After = change.After;
  }
  this->LastStepOpen = true;
  return true;
}

//------------------------------------------------------------------------------
bool KeyFrameDocument::Insert(
  int afterLine, const FishKeyFrame& keyFrame, int& newLine, std::string& error)
{
  std::vector<float> values = { keyFrame.Time, keyFrame.X, keyFrame.Y, keyFrame.Z };
  if (!this->Path.PositionsOnly)
  {
    values.insert(
      values.end(), { keyFrame.Angle, keyFrame.Axis[0], keyFrame.Axis[1], keyFrame.Axis[2] });
  }
  std::string row;
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    row += (i > 0 ? "," : "") + NumberText(values[i]);
  }

  Change change;
  change.First = static_cast<std::size_t>(afterLine - 1);
  const std::string& previous = this->Lines[change.First];
  change.Before = { previous };
  // The new row takes the line end of the row before it; a last line
  // without one gets the file's, and the new row ends the file as it did.
  const std::string end = EndOf(previous);
  change.After = { end.empty() ? previous + this->LineEnd() : previous, row + end };
  change.LineBefore = afterLine;
  change.LineAfter = afterLine + 1;
  if (!this->Apply(change, Step::New, error))
  {
    return false;
  }
  newLine = afterLine + 1;
  return true;
}

//------------------------------------------------------------------------------
bool KeyFrameDocument::Remove(int line, std::string& error)
{
  if (this->Path.FileKeyFrames <= 1)
  {
    error = this->FileName + ":" + std::to_string(line) +
      ": the last keyframe stays: a path needs at least one";
    return false;
  }
  Change change;
  change.First = static_cast<std::size_t>(line - 1);
  change.Before = { this->Lines[change.First] };
  // The last line of the file, without a line end: the line before it
  // gives up its own, so that the file still ends as it did.
  if (EndOf(change.Before[0]).empty() && change.First > 0)
  {
    --change.First;
    const std::string& previous = this->Lines[change.First];
    change.Before.insert(change.Before.begin(), previous);
    change.After = { ContentOf(previous) };
  }
  change.LineBefore = line;
  change.LineAfter = 0;
  return this->Apply(change, Step::New, error);
}

//------------------------------------------------------------------------------
bool KeyFrameDocument::Undo(int& line)
{
  return this->TakeStep(false, line);
}

//------------------------------------------------------------------------------
bool KeyFrameDocument::Redo(int& line)
{
  return this->TakeStep(true, line);
}

//------------------------------------------------------------------------------
// A step taken back moves from the undos to the redos with the lines it had
// before; a step taken again moves back with the lines it made.
bool KeyFrameDocument::TakeStep(bool redo, int& line)
{
  std::vector<Change>& from = redo ? this->Redos : this->Undos;
  std::vector<Change>& to = redo ? this->Undos : this->Redos;
  if (from.empty())
  {
    return false;
  }
  const Change change = from.back();
  from.pop_back();
  const std::vector<std::string>& shown = redo ? change.Before : change.After;
  this->Replace(change.First, shown.size(), redo ? change.After : change.Before);
  std::string error;
  this->Reread(error);
  to.push_back(change);
  this->LastStepOpen = false;
  ++this->Version;
  line = redo ? change.LineAfter : change.LineBefore;
  return true;
}

//------------------------------------------------------------------------------
bool KeyFrameDocument::CanSaveTo(const std::string& target, std::string& error)
{
  return OutputFileIsWritable(target, error);
}

//------------------------------------------------------------------------------
bool KeyFrameDocument::Save(const std::string& target, std::string& message)
{
  const std::string text = this->GetText();
  bool backedUp = false;
  if (!ReplaceFile(target, text, this->BackedUp.count(target) == 0, message, &backedUp))
  {
    message += "; the edits are not saved";
    return false;
  }
  this->BackedUp.insert(target);
  this->SavedText = text;
  message = "wrote " + target + ": " + std::to_string(this->Path.FileKeyFrames) +
    (this->Path.FileKeyFrames == 1 ? " keyframe" : " keyframes") +
    (backedUp ? ", the file it replaced kept as " + target + ".bak" : "");
  return true;
}

//------------------------------------------------------------------------------
// The edit joins the undo steps only once the reader has taken the text.
bool KeyFrameDocument::Apply(const Change& change, Step step, std::string& error)
{
  this->Replace(change.First, change.Before.size(), change.After);
  if (!this->Reread(error))
  {
    this->Replace(change.First, change.After.size(), change.Before);
    std::string unused;
    this->Reread(unused);
    return false;
  }
  ++this->Version;
  if (step == Step::New)
  {
    this->Undos.push_back(change);
    this->LastStepOpen = false;
  }
  this->Redos.clear();
  return true;
}

//------------------------------------------------------------------------------
void KeyFrameDocument::Replace(
  std::size_t first, std::size_t count, const std::vector<std::string>& lines)
{
  const auto at = this->Lines.begin() + static_cast<std::ptrdiff_t>(first);
  this->Lines.erase(at, at + static_cast<std::ptrdiff_t>(count));
  this->Lines.insert(
    this->Lines.begin() + static_cast<std::ptrdiff_t>(first), lines.begin(), lines.end());
}

//------------------------------------------------------------------------------
bool KeyFrameDocument::Reread(std::string& error)
{
  KeyFramePath path;
  if (!ParseKeyFrameText(this->FileName, this->GetText(), path, error))
  {
    return false;
  }
  this->Path = path;
  return true;
}

//------------------------------------------------------------------------------
// The file's own line end: that of its first line that has one.
std::string KeyFrameDocument::LineEnd() const
{
  for (const std::string& line : this->Lines)
  {
    const std::string end = EndOf(line);
    if (!end.empty())
    {
      return end;
    }
  }
  return "\n";
}
