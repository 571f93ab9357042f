/*=========================================================================

  Program:   Fish animation programs
  Module:    KeyFrameFile.cxx

=========================================================================*/
#include "KeyFrameFile.h"

#include "Quaternion.h"
#include "vtkNew.h"
#include "vtkTrajectory.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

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

// Thrown with one line of message; caught at the reader's edge.
struct ReadFailure
{
  std::string Message;
};

[[noreturn]] void Fail(const std::string& fileName, int line, const std::string& what)
{
  std::ostringstream message;
  message << fileName;
  if (line > 0)
  {
    message << ':' << line;
  }
  message << ": " << what;
  throw ReadFailure{ message.str() };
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

// The lines of the text without line ends and comments, numbered from 1.
// Refuses NUL bytes and over-long lines.
std::vector<std::pair<int, std::string>> ContentLines(
  const std::string& fileName, const std::string& text)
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
      Quoted(field) + where + " is out of range: at most " + Number(bound) + " in size");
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

std::vector<Row> ReadRows(const std::string& fileName, const std::string& text, bool& full)
{
  const std::vector<std::pair<int, std::string>> lines = ContentLines(fileName, text);
  if (lines.empty())
  {
    Fail(fileName, 0, "missing header: " + std::string(ExpectedHeaders));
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
// closed position splines by a central difference, or NaN where the path
// has (almost) no xy direction.
std::vector<double> RawHeadings(const std::vector<Row>& rows)
{
  vtkNew<vtkTrajectory> trajectory;
  trajectory->ClosedOn();
  double scale = 1.0;
  for (const Row& row : rows)
  {
    const FishKeyFrame& k = row.KeyFrame;
    trajectory->AddKeyFrame(k.Time, k.X, k.Y, k.Z, 0.0f, 0.0f, 0.0f, 1.0f);
    scale = std::max(
      { scale, std::fabs(double{ k.X }), std::fabs(double{ k.Y }), std::fabs(double{ k.Z }) });
  }
  const std::size_t n = rows.size();
  const double last = rows.back().KeyFrame.Time;
  std::vector<double> headings(n, std::nan(""));
  for (std::size_t i = 0; i < n; ++i)
  {
    const double t = rows[i].KeyFrame.Time;
    // The closing segment is one time unit long, whatever the spacing.
    const double before = i > 0 ? t - rows[i - 1].KeyFrame.Time : 1.0;
    const double after = i + 1 < n ? rows[i + 1].KeyFrame.Time - t : 1.0;
    // A short step for an accurate tangent, yet long enough for single
    // precision times to resolve it.
    const double resolution = 256.0 * std::numeric_limits<float>::epsilon() * (std::fabs(t) + 1.0);
    const double h = std::min(
      std::min(before, after) / 4.0, std::max(std::min(before, after) / 1024.0, resolution));
    // Before the first key the splines clamp: its left-hand neighbourhood is
    // the end of the closing segment.
    const double left = i > 0 ? t - h : last + 1.0 - h;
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

// Turns the fish to face along the path; doubles the keyframes when the
// heading turns an odd number of times around.
void SetHeadings(const std::string& fileName, std::vector<Row>& rows, KeyFramePath& path)
{
  if (rows.size() == 1)
  {
    return;
  }
  const std::vector<double> raw = RawHeadings(rows);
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
  const double closingStep = Wrapped(angles.front() - angles.back());
  const double netTurn = angles.back() + closingStep - angles.front();
  const long turns = std::lround(netTurn / (2.0 * Pi));
  for (std::size_t i = 0; i < rows.size(); ++i)
  {
    rows[i].KeyFrame.Angle = static_cast<float>(angles[i]);
  }
  if (turns % 2 == 0)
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

std::string KeyName(const Row& row)
{
  return "line " + std::to_string(row.Line) + " (time " + Number(row.KeyFrame.Time) + ")";
}

// Warns of every neighbouring pair whose rotations turn the long way round:
// the rotation spline never flips a quaternion's sign.
void WarnOfLongWayTurns(
  const std::string& fileName, const std::vector<Row>& rows, KeyFramePath& path)
{
  const std::size_t n = rows.size();
  if (n < 2)
  {
    return;
  }
  for (std::size_t i = 0; i < n; ++i)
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
    std::vector<Row> rows = ReadRows(fileName, text, full);
    path.FileKeyFrames = static_cast<int>(rows.size());
    path.PositionsOnly = !full;
    SortByTime(fileName, rows);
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
  text.clear();
  // Opened without waiting, so that a FIFO with no writer is refused at
  // once instead of blocking; what it is, is asked of the open file.
  const int descriptor = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat status;
  if (descriptor < 0 || fstat(descriptor, &status) != 0)
  {
    error = fileName + ": cannot be read: " + std::strerror(errno);
    if (descriptor >= 0)
    {
      close(descriptor);
    }
    return false;
  }
  const char* kind = S_ISREG(status.st_mode) ? nullptr
    : S_ISDIR(status.st_mode)                ? "a folder"
    : S_ISFIFO(status.st_mode)               ? "a FIFO"
    : S_ISSOCK(status.st_mode)               ? "a socket"
                                             : "a device";
  if (kind || static_cast<std::size_t>(status.st_size) > KeyFrameFileMaxBytes)
  {
    error = kind ? fileName + ": is " + kind + ", not a keyframe file"
                 : fileName + ": larger than " + std::to_string(KeyFrameFileMaxBytes) + " bytes";
    close(descriptor);
    return false;
  }
  // Reads one byte past the bound, so that a file that grew is refused
  // without being read whole.
  text.assign(KeyFrameFileMaxBytes + 1, '\0');
  std::size_t size = 0;
  bool failed = false;
  while (size < text.size())
  {
    const ssize_t step = read(descriptor, &text[size], text.size() - size);
    if (step < 0 && errno == EINTR)
    {
      continue;
    }
    if (step <= 0)
    {
      failed = step < 0;
      break;
    }
    size += static_cast<std::size_t>(step);
  }
  close(descriptor);
  if (failed)
  {
    text.clear();
    error = fileName + ": cannot be read";
    return false;
  }
  text.resize(size);
  return true;
}

//------------------------------------------------------------------------------
bool ReadKeyFrameFile(const std::string& fileName, KeyFramePath& path, std::string& error)
{
  path = KeyFramePath();
  std::string text;
  return ReadKeyFrameFileText(fileName, text, error) &&
    ParseKeyFrameText(fileName, text, path, error);
}
