/*=========================================================================

  Program:   Fish animation programs
  Module:    PathRetiming.cxx

=========================================================================*/
#include "PathRetiming.h"

#include "KeyFrameFile.h"
#include "PathCurve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <vector>

namespace
{
constexpr int MaxRounds = 40;

// The shortest text that reads back as the same single-precision time.
std::string TimeText(float time)
{
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof(text), time);
  return std::string(text, result.ptr);
}

// The text with the time field (up to the first comma, white space before
// it kept) of each row's line replaced.
std::string WithTimes(const std::string& text, const std::map<int, float>& timeOfLine)
{
  std::string out;
  out.reserve(text.size() + 16 * timeOfLine.size());
  std::size_t start = 0;
  for (int line = 1; start <= text.size(); ++line)
  {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string::npos;
    if (last)
    {
      end = text.size();
    }
    std::string content = text.substr(start, end - start);
    const auto found = timeOfLine.find(line);
    if (found != timeOfLine.end())
    {
      const std::size_t first = content.find_first_not_of(" \t");
      const std::size_t comma = content.find(',');
      content = content.substr(0, first) + TimeText(found->second) + content.substr(comma);
    }
    out += content;
    if (last)
    {
      break;
    }
    out += '\n';
    start = end + 1;
  }
  return out;
}

// The spread of the mean speeds of all segments of the path as swum.
double SpeedSpread(const KeyFramePath& path, double& speed)
{
  const PathCurve curve(path.KeyFrames, path.Open);
  double fastest = 0;
  double slowest = HUGE_VAL;
  for (int s = 0; s < curve.GetNumberOfSegments(); ++s)
  {
    const double mean = curve.Length(s) / (curve.GetEnd(s) - curve.GetStart(s));
    fastest = std::max(fastest, mean);
    slowest = std::min(slowest, mean);
  }
  speed = 0.5 * (fastest + slowest);
  return slowest > 0 ? fastest / slowest - 1.0 : (fastest > 0 ? HUGE_VAL : 0.0);
}

std::string Lines(int a, int b)
{
  return "line " + std::to_string(a) + " to line " + std::to_string(b);
}

// The time a segment of the given length takes at the even speed: on a
// closed path without a closing row the closing segment, which lasts one
// time unit, sets the speed; on any other the whole pass keeps its time.
double TimePerLength(const KeyFramePath& path, const PathCurve& curve, int rows)
{
  if (!path.Open && !path.ClosingRow)
  {
    return 1.0 / curve.Length(rows - 1);
  }
  double length = 0;
  for (int s = 0; s < curve.GetNumberOfSegments(); ++s)
  {
    length += curve.Length(s);
  }
  return (curve.GetEnd(curve.GetNumberOfSegments() - 1) - curve.GetStart(0)) / length;
}

// One round: new times for the file's rows from the lengths of the
// segments of the path as it is now timed. Its first rows in time order
// are the file's; on a closed path without a closing row the segment after
// the last of them lasts one time unit.
bool NextTimes(const std::string& fileName, const KeyFramePath& path,
  std::map<int, float>& timeOfLine, std::string& error)
{
  const int rows = path.FileKeyFrames;
  const PathCurve curve(path.KeyFrames, path.Open);
  const double timePerLength = TimePerLength(path, curve, rows);
  if (!(timePerLength < HUGE_VAL))
  {
    error = fileName + ": the closing segment, from " + Lines(path.Lines[rows - 1], path.Lines[0]) +
      ", stands still, and it lasts one time unit whatever the times: no times give the path "
      "an even speed";
    return false;
  }
  double time = path.KeyFrames[0].Time;
  timeOfLine.clear();
  timeOfLine[path.Lines[0]] = path.KeyFrames[0].Time;
  float previous = path.KeyFrames[0].Time;
  for (int k = 0; k + 1 < rows; ++k)
  {
    time += curve.Length(k) * timePerLength;
    const float next = static_cast<float>(time);
    if (!(next > previous))
    {
      error = fileName + ": the fish stands still, or nearly, from " +
        Lines(path.Lines[k], path.Lines[k + 1]) +
        ": at an even speed that segment would take no time, so no times give the path an even "
        "speed";
      return false;
    }
    if (!(std::fabs(time) <= KeyFrameFileMaxCoordinate))
    {
      error = fileName + ": at an even speed the time of line " +
        std::to_string(path.Lines[k + 1]) + " would be " + TimeText(next) +
        ", beyond the keyframe file's bound of " +
        TimeText(static_cast<float>(KeyFrameFileMaxCoordinate));
      return false;
    }
    timeOfLine[path.Lines[k + 1]] = next;
    previous = next;
  }
  return true;
}
} // namespace

//------------------------------------------------------------------------------
bool EvenOutSpeed(const std::string& fileName, const std::string& text, const KeyFramePath& path,
  RetimedPath& retimed, std::string& error)
{
  retimed = RetimedPath();
  error.clear();
  KeyFramePath current = path;
  retimed.Text = text;
  retimed.Spread = SpeedSpread(current, retimed.Speed);
  // One keyframe, or a path that stands still throughout, is even as it is.
  if (path.FileKeyFrames < 2 || retimed.Spread == 0.0)
  {
    return true;
  }
  for (int round = 0; round < MaxRounds && retimed.Spread > EvenSpeedTolerance; ++round)
  {
    std::map<int, float> timeOfLine;
    if (!NextTimes(fileName, current, timeOfLine, error))
    {
      return false;
    }
    const std::string next = WithTimes(text, timeOfLine);
    KeyFramePath reread;
    std::string readError;
    if (!ParseKeyFrameText(fileName, next, reread, readError))
    {
      error = "at an even speed " + readError;
      return false;
    }
    double speed = 0;
    const double spread = SpeedSpread(reread, speed);
    retimed.Text = next;
    retimed.Speed = speed;
    retimed.Spread = spread;
    current = reread;
  }
  if (!(retimed.Spread <= 10 * EvenSpeedTolerance))
  {
    error = fileName + ": the segments' mean speeds still differ by " +
      std::to_string(static_cast<int>(std::lround(100 * retimed.Spread))) +
      "% after retiming; try keyframes spaced more evenly along the path";
    return false;
  }
  return true;
}
