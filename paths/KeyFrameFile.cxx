/*=========================================================================

  Program:   Fish animation programs
  Module:    KeyFrameFile.cxx

=========================================================================*/
#include "KeyFrameFile.h"

#include "InputFile.h"
#include "NameText.h"

#include "Quaternion.h"
#include "SwumPath.h"
#include "vtkTrajectory.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

namespace
{
constexpr double Pi = 3.14159265358979323846;
const char* const FullHeader[] = { "time", "x", "y", "z", "angle", "ax", "ay", "az" };
const char* const ExpectedHeaders = "expected 'time,x,y,z' or 'time,x,y,z,angle,ax,ay,az'";

// A keyframe as read, with the line it came from for messages.
struct Row
{
  FishKeyFrame KeyFrame;
  int Line;
};

// A "# path: WORD" comment line.
struct PathLine
{
  int Line = 0;
  std::string Word;
};
const char* const PathLineStart = "path:";

// Thrown with one line of message; caught at the reader's edge.
struct ReadFailure
{
  std::string Message;
};

[[noreturn]] void Fail(const std::string& fileName, int line, const std::string& what)
{
  throw ReadFailure{ FileLineMessage(fileName, line, what) };
}

// Text from the file, quoted in a message: kept on one line and short.
std::string Quoted(const std::string& text)
{
  constexpr std::size_t shown = 40;
  std::string quoted = "'";
  for (std::size_t i = 0; i < text.size() && i < shown; ++i)
  {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    quoted += (c < 0x20 || c == 0x7f) ? '?' : text[i];
  }
  if (text.size() > shown)
  {
    quoted += "...";
  }
  return quoted + "'";
}

std::string Number(double value)
{
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string Trimmed(const std::string& text)
{
  const char* space = " \t";
  const std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos)
  {
    return std::string();
  }
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::vector<std::string> SplitFields(const std::string& line)
{
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;)
  {
    const std::size_t comma = line.find(',', start);
    fields.push_back(Trimmed(line.substr(start, comma - start)));
    if (comma == std::string::npos)
    {
      return fields;
    }
    start = comma + 1;
  }
}

// A comment line that starts "# path:" says what kind of path the file
// holds; a file may have one.
void NotePathLine(const std::string& fileName, int number, const std::string& line,
  std::vector<PathLine>& pathLines)
{
  const std::string trimmed = Trimmed(line);
  if (trimmed.empty() || trimmed[0] != '#')
  {
    return;
  }
  const std::string comment = Trimmed(trimmed.substr(1));
  if (comment.compare(0, std::strlen(PathLineStart), PathLineStart) != 0)
  {
    return;
  }
  if (!pathLines.empty())
  {
    Fail(fileName, number,
      "a second '# path:' line (the first is line " + std::to_string(pathLines[0].Line) +
        "): give it once");
  }
  const std::string word = Trimmed(comment.substr(std::strlen(PathLineStart)));
  if (word != "open" && word != "closed")
  {
    Fail(fileName, number,
      "'# path:' takes 'open' or 'closed', not " + (word.empty() ? "nothing" : Quoted(word)));
  }
  pathLines.push_back({ number, word });
}

// The lines of the text without line ends and comments, numbered from 1,
// and the "# path:" line. Refuses NUL bytes and over-long lines.
std::vector<std::pair<int, std::string>> ContentLines(
  const std::string& fileName, const std::string& text, std::vector<PathLine>& pathLines)
{
  std::vector<std::pair<int, std::string>> lines;
  std::size_t start = 0;
  // A UTF-8 byte-order mark before the first line is no content.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
  {
    start = 3;
  }
  for (int number = 1; start < text.size(); ++number)
  {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
    {
      end = text.size();
    }
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    if (line.find('\0') != std::string::npos)
    {
      Fail(fileName, number, "NUL byte in the line");
    }
    if (line.size() > KeyFrameFileMaxLineLength)
    {
      Fail(fileName, number,
        "line longer than " + std::to_string(KeyFrameFileMaxLineLength) + " characters");
    }
    NotePathLine(fileName, number, line, pathLines);
    line = Trimmed(line.substr(0, line.find('#')));
    if (!line.empty())
    {
      lines.emplace_back(number, line);
    }
  }
  return lines;
}

// Parses a field as a double the same way in every locale. A leading '+' is
// allowed; anything else that does not fill the field is not a number.
bool ParseDouble(const std::string& field, double& value)
{
  const char* first = field.data();
  const char* last = field.data() + field.size();
  if (first != last && *first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+')
  {
    ++first;
  }
  const std::from_chars_result result = std::from_chars(first, last, value);
  if (result.ptr != last || first == last)
  {
    return false;
  }
  if (result.ec == std::errc::result_out_of_range)
  {
    // Beyond double precision: an overflow becomes infinite (refused), an
    // underflow zero or a subnormal, as strtod rounds it in the C locale.
    value = std::strtod(std::string(first, last).c_str(), nullptr);
  }
  else if (result.ec != std::errc())
  {
    return false;
  }
  return true;
}

float ParseField(const std::string& fileName, int line, const std::vector<std::string>& fields,
  std::size_t index, double bound)
{
  const std::string& field = fields[index];
  const std::string where =
    " in field " + std::to_string(index + 1) + " (" + FullHeader[index] + ")";
  if (field.empty())
  {
    Fail(fileName, line,
      "field " + std::to_string(index + 1) + " (" + FullHeader[index] + ") is empty");
  }
  double value = 0.0;
  if (!ParseDouble(field, value))
  {
    Fail(fileName, line, Quoted(field) + where + " is not a number");
  }
  if (!std::isfinite(value))
  {
    Fail(fileName, line, Quoted(field) + where + " is not a finite number");
  }
  if (!std::isfinite(static_cast<float>(value)))
  {
    Fail(fileName, line, Quoted(field) + where + " is not a finite number in single precision");
  }
  if (std::fabs(value) > bound)
  {
    Fail(fileName, line,
      Quoted(field) + where + " is out of range: at most " + std::to_string(std::llround(bound)) +
        " in size");
  }
  return static_cast<float>(value);
}

// Whether the header names a full file (true) or positions only (false).
bool ReadHeader(const std::string& fileName, int line, const std::string& header)
{
  const std::vector<std::string> fields = SplitFields(header);
  bool full = fields.size() == 8;
  bool known = fields.size() == 4 || full;
  for (std::size_t i = 0; known && i < fields.size(); ++i)
  {
    known = fields[i] == FullHeader[i];
  }
  if (known)
  {
    return full;
  }
  double value = 0.0;
  if (ParseDouble(fields[0], value))
  {
    Fail(fileName, line, "missing header: " + std::string(ExpectedHeaders));
  }
  Fail(fileName, line, "unknown header " + Quoted(header) + ": " + ExpectedHeaders);
}

Row ReadRow(const std::string& fileName, int line, const std::string& text, bool full)
{
  const std::vector<std::string> fields = SplitFields(text);
  const std::size_t expected = full ? 8 : 4;
  if (fields.size() != expected)
  {
    Fail(fileName, line,
      std::to_string(fields.size()) + " fields where the header has " + std::to_string(expected));
  }
  Row row{ { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, { 0.0f, 0.0f, 1.0f } }, line };
  FishKeyFrame& key = row.KeyFrame;
  key.Time = ParseField(fileName, line, fields, 0, KeyFrameFileMaxCoordinate);
  key.X = ParseField(fileName, line, fields, 1, KeyFrameFileMaxCoordinate);
  key.Y = ParseField(fileName, line, fields, 2, KeyFrameFileMaxCoordinate);
  key.Z = ParseField(fileName, line, fields, 3, KeyFrameFileMaxCoordinate);
  if (!full)
  {
    return row;
  }
  key.Angle = ParseField(fileName, line, fields, 4, KeyFrameFileMaxAngle);
  for (int i = 0; i < 3; ++i)
  {
    key.Axis[i] = ParseField(fileName, line, fields, 5 + i, KeyFrameFileMaxCoordinate);
  }
  // The same test as the quaternion's: a zero axis would silently mean no
  // rotation at all.
  const float squaredLength = static_cast<float>(static_cast<double>(key.Axis[0]) * key.Axis[0] +
    static_cast<double>(key.Axis[1]) * key.Axis[1] +
    static_cast<double>(key.Axis[2]) * key.Axis[2]);
  if (squaredLength == 0.0f && key.Angle != 0.0f)
  {
    Fail(fileName, line, "the axis has zero length but the angle is " + Number(key.Angle));
  }
  return row;
}

std::vector<Row> ReadRows(
  const std::string& fileName, const std::string& text, bool& full, bool& open)
{
  std::vector<PathLine> pathLines;
  const std::vector<std::pair<int, std::string>> lines = ContentLines(fileName, text, pathLines);
  if (lines.empty())
  {
    Fail(fileName, 0, "missing header: " + std::string(ExpectedHeaders));
  }
  open = !pathLines.empty() && pathLines[0].Word == "open";
  if (!pathLines.empty() && lines.size() > 1 && pathLines[0].Line > lines[1].first)
  {
    Fail(fileName, pathLines[0].Line,
      "'# path:' comes after the first row (line " + std::to_string(lines[1].first) +
        "): put it before");
  }
  full = ReadHeader(fileName, lines[0].first, lines[0].second);
  std::vector<Row> rows;
  for (std::size_t i = 1; i < lines.size(); ++i)
  {
    if (rows.size() == static_cast<std::size_t>(KeyFrameFileMaxRows))
    {
      Fail(fileName, lines[i].first,
        "more than " + std::to_string(KeyFrameFileMaxRows) + " keyframes");
    }
    rows.push_back(ReadRow(fileName, lines[i].first, lines[i].second, full));
  }
  if (rows.empty())
  {
    Fail(fileName, 0, "no keyframes after the header");
  }
  return rows;
}

// Sorts by time (file order among equal times) and refuses repeated times.
void SortByTime(const std::string& fileName, std::vector<Row>& rows)
{
  std::stable_sort(rows.begin(), rows.end(),
    [](const Row& a, const Row& b) { return a.KeyFrame.Time < b.KeyFrame.Time; });
  for (std::size_t i = 1; i < rows.size(); ++i)
  {
    if (rows[i].KeyFrame.Time == rows[i - 1].KeyFrame.Time)
    {
      const Row& later = rows[i].Line > rows[i - 1].Line ? rows[i] : rows[i - 1];
      const Row& earlier = rows[i].Line > rows[i - 1].Line ? rows[i - 1] : rows[i];
      Fail(fileName, later.Line,
        "time " + Number(later.KeyFrame.Time) + " is the same as on line " +
          std::to_string(earlier.Line));
    }
  }
}

// The angle in (-pi, pi] that differs from a by a whole number of turns.
double Wrapped(double a)
{
  a = std::remainder(a, 2.0 * Pi);
  return a <= -Pi ? a + 2.0 * Pi : a;
}

// The path's heading (atan2 of its xy direction) at every keyframe, from the
// position splines of the path as swum by a central difference, or NaN where
// the path has (almost) no xy direction.
std::vector<double> RawHeadings(const std::vector<Row>& rows, bool open)
{
  std::vector<FishKeyFrame> keys;
  keys.reserve(rows.size());
  double scale = 1.0;
  for (const Row& row : rows)
  {
    const FishKeyFrame& k = row.KeyFrame;
    keys.push_back({ k.Time, k.X, k.Y, k.Z, 0.0f, { 0.0f, 0.0f, 1.0f } });
    scale = std::max(
      { scale, std::fabs(double{ k.X }), std::fabs(double{ k.Y }), std::fabs(double{ k.Z }) });
  }
  const FishPathPass pass = BuildSwumPath(keys, open);
  vtkTrajectory* trajectory = pass.Trajectory;
  // A closing segment of one time unit, whatever the spacing; otherwise the
  // path runs on past its ends through keyframes repeated (after a closing
  // row) or mirrored (open) there, spaced as their originals.
  const bool unitClosing = trajectory->GetClosed() != 0;
  const std::size_t n = rows.size();
  const double last = rows.back().KeyFrame.Time;
  const double firstSpacing = n > 1 ? rows[1].KeyFrame.Time - rows[0].KeyFrame.Time : 1.0;
  const double lastSpacing = n > 1 ? last - rows[n - 2].KeyFrame.Time : 1.0;
  const double beforeFirst = unitClosing ? 1.0 : open ? firstSpacing : lastSpacing;
  const double afterLast = unitClosing ? 1.0 : open ? lastSpacing : firstSpacing;
  std::vector<double> headings(n, std::nan(""));
  for (std::size_t i = 0; i < n; ++i)
  {
    const double t = rows[i].KeyFrame.Time;
    const double before = i > 0 ? t - rows[i - 1].KeyFrame.Time : beforeFirst;
    const double after = i + 1 < n ? rows[i + 1].KeyFrame.Time - t : afterLast;
    // A short step for an accurate tangent, yet long enough for single
    // precision times to resolve it.
    const double resolution = 256.0 * std::numeric_limits<float>::epsilon() * (std::fabs(t) + 1.0);
    const double h = std::min(
      std::min(before, after) / 4.0, std::max(std::min(before, after) / 1024.0, resolution));
    // Before the first key a closed trajectory's splines clamp: its
    // left-hand neighbourhood is the end of the closing segment.
    const double left = i > 0 || !unitClosing ? t - h : last + 1.0 - h;
    float p[3], q[3], angle, axis[3];
    trajectory->Evaluate(static_cast<float>(left), p[0], p[1], p[2], angle, axis);
    trajectory->Evaluate(static_cast<float>(t + h), q[0], q[1], q[2], angle, axis);
    const double dx = static_cast<double>(q[0]) - p[0];
    const double dy = static_cast<double>(q[1]) - p[1];
    const double dz = static_cast<double>(q[2]) - p[2];
    const double xy = std::hypot(dx, dy);
    if (std::isfinite(xy) && xy > 1e-3 * std::hypot(xy, dz) && xy > 1e-7 * scale)
    {
      headings[i] = std::atan2(dy, dx);
    }
  }
  return headings;
}

// Turns the fish to face along the path; on a closed path without a
// closing row, doubles the keyframes when the heading turns an odd number
// of times around.
void SetHeadings(const std::string& fileName, std::vector<Row>& rows, KeyFramePath& path)
{
  if (rows.size() == 1)
  {
    return;
  }
  const std::vector<double> raw = RawHeadings(rows, path.Open);
  std::vector<double> angles(rows.size());
  double previous = 0.0;
  for (std::size_t i = 0; i < rows.size(); ++i)
  {
    double angle = previous;
    if (!std::isnan(raw[i]))
    {
      angle = i == 0 ? raw[i] : previous + Wrapped(raw[i] - previous);
    }
    angles[i] = angle;
    previous = angle;
  }
  if (path.ClosingRow)
  {
    // Where the first row faces, after the whole turns made on the way.
    const double turned = std::round((angles.back() - angles.front()) / (2.0 * Pi));
    angles.back() = angles.front() + 2.0 * Pi * turned;
  }
  const double closingStep = Wrapped(angles.front() - angles.back());
  const double netTurn = angles.back() + closingStep - angles.front();
  const long turns = std::lround(netTurn / (2.0 * Pi));
  for (std::size_t i = 0; i < rows.size(); ++i)
  {
    rows[i].KeyFrame.Angle = static_cast<float>(angles[i]);
  }
  if (turns % 2 == 0 || path.Open || path.ClosingRow)
  {
    return;
  }
  const double period =
    static_cast<double>(rows.back().KeyFrame.Time) - rows.front().KeyFrame.Time + 1.0;
  const std::size_t n = rows.size();
  rows.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i)
  {
    Row copy = rows[i];
    copy.KeyFrame.Time = static_cast<float>(copy.KeyFrame.Time + period);
    copy.KeyFrame.Angle = static_cast<float>(angles[i] + netTurn);
    if (!(copy.KeyFrame.Time > rows.back().KeyFrame.Time))
    {
      Fail(fileName, copy.Line,
        "time " + Number(rows[i].KeyFrame.Time) +
          " is too close to its neighbours in single precision to swim the path twice");
    }
    rows.push_back(copy);
  }
  path.SwumTwice = true;
  path.Notes.push_back(fileName + ": the fish's heading turns " + std::to_string(std::labs(turns)) +
    (std::labs(turns) == 1 ? " time" : " times") +
    " around the closed path, so the path is swum twice per cycle to turn the short way at its "
    "end");
}

// Finds the closing row of a closed path, and refuses ends that make no
// path.
void CheckEnds(const std::string& fileName, const std::vector<Row>& rows, KeyFramePath& path)
{
  if (path.Open)
  {
    if (rows.size() < 2)
    {
      Fail(fileName, rows[0].Line,
        "an open path needs two keyframes at least, to swim from the first to the last");
    }
    return;
  }
  // Positions only, the rows' rotations are all the same as yet.
  path.ClosingRow = rows.size() >= 2 && IsClosingRow(rows.front().KeyFrame, rows.back().KeyFrame);
  if (path.ClosingRow && rows.size() == 2)
  {
    Fail(fileName, rows.back().Line,
      "the closing row (back at the first row's place) is the only row after the first: a "
      "closed path needs a keyframe between them");
  }
}

std::string KeyName(const Row& row)
{
  return "line " + std::to_string(row.Line) + " (time " + Number(row.KeyFrame.Time) + ")";
}

// Warns of every neighbouring pair whose rotations turn the long way round:
// the rotation spline never flips a quaternion's sign. The last row and the
// first are a pair only where a closing segment joins them.
void WarnOfLongWayTurns(
  const std::string& fileName, const std::vector<Row>& rows, KeyFramePath& path)
{
  const std::size_t n = rows.size();
  if (n < 2)
  {
    return;
  }
  const std::size_t pairs = path.Open || path.ClosingRow ? n - 1 : n;
  for (std::size_t i = 0; i < pairs; ++i)
  {
    const Row& from = rows[i];
    const Row& to = rows[(i + 1) % n];
    Quaternion p, q;
    p.SetAngleAxis(from.KeyFrame.Angle, from.KeyFrame.Axis);
    q.SetAngleAxis(to.KeyFrame.Angle, to.KeyFrame.Axis);
    if (p.Dot(q) < 0.0f)
    {
      path.Notes.push_back(fileName + ": warning: the keyframes on " + KeyName(from) + " and " +
        KeyName(to) + (i + 1 == n ? ", closing the path," : "") +
        " turn the long way round (their rotations' quaternions have a negative dot product)");
    }
  }
}
}

//------------------------------------------------------------------------------
bool ParseKeyFrameText(
  const std::string& fileName, const std::string& text, KeyFramePath& path, std::string& error)
{
  path = KeyFramePath();
  error.clear();
  try
  {
    if (text.size() > KeyFrameFileMaxBytes)
    {
      Fail(fileName, 0, "larger than " + std::to_string(KeyFrameFileMaxBytes) + " bytes");
    }
    bool full = false;
    bool open = false;
    std::vector<Row> rows = ReadRows(fileName, text, full, open);
    path.FileKeyFrames = static_cast<int>(rows.size());
    path.PositionsOnly = !full;
    path.Open = open;
    SortByTime(fileName, rows);
    CheckEnds(fileName, rows, path);
    if (full)
    {
      WarnOfLongWayTurns(fileName, rows, path);
    }
    else
    {
      SetHeadings(fileName, rows, path);
    }
    for (const Row& row : rows)
    {
      path.KeyFrames.push_back(row.KeyFrame);
      path.Lines.push_back(row.Line);
    }
    return true;
  }
  catch (const ReadFailure& failure)
  {
    path = KeyFramePath();
    error = failure.Message;
    return false;
  }
}

//------------------------------------------------------------------------------
bool ReadKeyFrameFileText(const std::string& fileName, std::string& text, std::string& error)
{
  InputFileText read = ReadInputFile(fileName, KeyFrameFileMaxBytes);
  text = std::move(read.Text);
  switch (read.Refusal)
  {
    case InputFileRefusal::None:
      return true;
    case InputFileRefusal::CannotOpen:
      error = fileName + ": cannot be read: " + read.Reason;
      break;
    case InputFileRefusal::NotRegular:
      error = fileName + ": is " + read.Kind + ", not a keyframe file";
      break;
    case InputFileRefusal::TooLarge:
      error = fileName + ": larger than " + std::to_string(KeyFrameFileMaxBytes) + " bytes";
      break;
    case InputFileRefusal::CannotRead:
      error = fileName + ": cannot be read";
      break;
  }
  return false;
}

//------------------------------------------------------------------------------
bool ReadKeyFrameFile(const std::string& fileName, KeyFramePath& path, std::string& error)
{
  path = KeyFramePath();
  std::string text;
  return ReadKeyFrameFileText(fileName, text, error) &&
    ParseKeyFrameText(fileName, text, path, error);
}
