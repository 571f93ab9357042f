/*=========================================================================

  Program:   Fish animation programs
  Module:    PathAnalysis.cxx

=========================================================================*/
#include "PathAnalysis.h"

#include "KeyFrameFile.h"
#include "PathCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <utility>

namespace
{
constexpr double Pi = 3.14159265358979323846;
// Points looked at per plotted sample, for the greatest values.
constexpr int PointsPerSample = 4;

std::string Format(const char* format, double value)
{
  char text[64];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

double Norm(const PathCurve::Vector& v)
{
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The angle (radians) the fish turns from p to q along the spline, which
// never flips a sign: small steps only.
double TurnBetween(const Quaternion& p, const Quaternion& q)
{
  // The vector part of conj(p) q, and its scalar part.
  const double w =
    double{ p.W } * q.W + double{ p.X } * q.X + double{ p.Y } * q.Y + double{ p.Z } * q.Z;
  const double x =
    double{ p.W } * q.X - double{ p.X } * q.W - double{ p.Y } * q.Z + double{ p.Z } * q.Y;
  const double y =
    double{ p.W } * q.Y + double{ p.X } * q.Z - double{ p.Y } * q.W - double{ p.Z } * q.X;
  const double z =
    double{ p.W } * q.Z - double{ p.X } * q.Y + double{ p.Y } * q.X - double{ p.Z } * q.W;
  return 2.0 * std::atan2(std::sqrt(x * x + y * y + z * z), std::fabs(w));
}

// The fish's forward axis under a rotation: +x turned by it.
PathCurve::Vector Forward(const Quaternion& q)
{
  const double w = q.W, x = q.X, y = q.Y, z = q.Z;
  const double n = w * w + x * x + y * y + z * z;
  return { (w * w + x * x - y * y - z * z) / n, 2.0 * (x * y + w * z) / n,
    2.0 * (x * z - w * y) / n };
}

// The rate of turn at time t of a segment [start, end]: the turn over a
// step round t, within the segment, over the step's length in the
// single-precision times the spline is evaluated at. The step is the
// programs' frame step, a fortieth of the segment: the spline's
// single-precision rotations jitter by about a thousandth of a radian, which
// a shorter step would read as a sudden turn.
double TurnRate(const PathCurve& curve, double start, double end, double t)
{
  const double h = (end - start) / 40.0;
  const float a = static_cast<float>(std::max(start, t - h));
  float b = static_cast<float>(std::min(end, t + h));
  if (!(b > a))
  {
    b = std::nextafter(a, std::numeric_limits<float>::infinity());
  }
  return TurnBetween(curve.Rotation(a), curve.Rotation(b)) / (double{ b } - a);
}

// What a speed jump at a closing segment of one time unit comes from, and
// its two mends.
const char* const UnitClosingMends =
  "; the closing segment back to the first keyframe always lasts one time unit: end the file "
  "with a closing row (a last row at the position of the first, its time the period), or let "
  "--even-speed retime the path";

// "line 5 to line 6", or for the closing segment "line 9 back to line 2".
std::string SegmentName(const PathSegment& s, bool closing)
{
  return "line " + std::to_string(s.FromLine) + (closing ? " back to line " : " to line ") +
    std::to_string(s.ToLine);
}
} // namespace

//------------------------------------------------------------------------------
const char* PathWarningName(PathWarningKind kind)
{
  switch (kind)
  {
    case PathWarningKind::SpeedJump:
      return "speed-jump";
    case PathWarningKind::LongWayTurn:
      return "long-way-turn";
    case PathWarningKind::HeadingLag:
      return "heading-lag";
    case PathWarningKind::SwumTwice:
      return "swum-twice";
  }
  return "";
}

//------------------------------------------------------------------------------
PathAnalysis::PathAnalysis(const KeyFramePath& path, int samplesPerSegment, int mostSamples)
{
  if (path.KeyFrames.empty())
  {
    return;
  }
  const PathCurve curve(path.KeyFrames, path.Open);
  this->Open = path.Open;
  this->Rows = path.FileKeyFrames;
  this->UnitClosing = !path.Open && !path.ClosingRow;
  const int segments = curve.GetNumberOfSegments();
  const int keys = static_cast<int>(path.KeyFrames.size());
  std::vector<int> lines;
  for (int i = 0; i < keys; ++i)
  {
    lines.push_back(i < static_cast<int>(path.Lines.size()) ? path.Lines[i] : 0);
  }
  this->Period = curve.GetEnd(segments - 1) - curve.GetStart(0);

  double totalLength = 0;
  for (int s = 0; s < segments; ++s)
  {
    PathSegment segment;
    segment.FromLine = lines[s];
    segment.ToLine = lines[(s + 1) % keys];
    segment.T0 = curve.GetStart(s);
    segment.T1 = curve.GetEnd(s);
    segment.Length = curve.Length(s);
    segment.MeanSpeed = segment.Length / (segment.T1 - segment.T0);
    totalLength += segment.Length;
    this->Segments.push_back(segment);
  }
  // Below this speed the fish is taken to stand still: it points nowhere.
  const double still = 1e-9 * totalLength / this->Period;

  const int samples = std::max(1, samplesPerSegment);
  const int points = samples * PointsPerSample;
  // Samples are kept for the segments of every stride-th keyframe only, when
  // there would be more than mostSamples.
  const long long wanted = static_cast<long long>(samples) * segments;
  const int stride =
    mostSamples > 0 ? static_cast<int>(std::max(1LL, (wanted + mostSamples - 1) / mostSamples)) : 1;
  for (int s = 0; s < segments; ++s)
  {
    PathSegment& segment = this->Segments[s];
    segment.MaxHeadingLag = std::numeric_limits<double>::quiet_NaN();
    const bool last = s + 1 == segments;
    const bool kept = s % stride == 0 || last;
    std::vector<PathSample> looked;
    for (int j = 0; j <= points; ++j)
    {
      // The segment's end is the next one's start: sampled once, but looked
      // at for both.
      const double u = static_cast<double>(j) / points;
      const double t = segment.T0 + u * (segment.T1 - segment.T0);
      const PathCurve::Vector velocity = curve.Velocity(s, u);
      PathSample sample;
      sample.Time = t;
      sample.Segment = s;
      sample.Speed = Norm(velocity);
      sample.TurnRate = TurnRate(curve, segment.T0, segment.T1, t);
      sample.HeadingLag = std::numeric_limits<double>::quiet_NaN();
      if (sample.Speed > still)
      {
        const PathCurve::Vector forward = Forward(curve.Rotation(static_cast<float>(t)));
        const double along =
          (forward[0] * velocity[0] + forward[1] * velocity[1] + forward[2] * velocity[2]) /
          sample.Speed;
        sample.HeadingLag = std::acos(std::max(-1.0, std::min(1.0, along)));
        segment.MaxHeadingLag = std::isnan(segment.MaxHeadingLag)
          ? sample.HeadingLag
          : std::max(segment.MaxHeadingLag, sample.HeadingLag);
      }
      segment.MaxSpeed = std::max(segment.MaxSpeed, sample.Speed);
      segment.MaxTurnRate = std::max(segment.MaxTurnRate, sample.TurnRate);
      looked.push_back(sample);
    }
    if (kept)
    {
      this->KeepSamples(
        curve, looked, last ? points : points - 1, path.KeyFrames[s].Time, lines[s]);
    }
  }
  // The end of an open path, or a closing row, is a keyframe of its own.
  if (!this->UnitClosing && segments + 1 <= keys)
  {
    this->MarkKeyFrame(path.KeyFrames[segments].Time, lines[segments]);
    this->KeySamples.back() = static_cast<int>(this->Samples.size()) - 1;
  }

  if (path.SwumTwice)
  {
    this->Warn(PathWarningKind::SwumTwice, {},
      "the fish's heading turns an odd number of times around the closed path, so the path is "
      "swum twice per cycle to turn the short way at its end");
  }
  this->WarnOfLongWayTurns(path);
  this->WarnOfSpeedJumps();
  this->WarnOfHeadingLags();
}

//------------------------------------------------------------------------------
// Every PointsPerSample-th point looked at is kept for the plots up to end
// (the segment's last point is the next one's first), and the points where
// the segment is fastest and turns fastest besides, so that a plot's curve
// reaches the greatest values the table gives.
void PathAnalysis::KeepSamples(
  const PathCurve& curve, std::vector<PathSample>& looked, int end, double time, int line)
{
  const auto greatest = [&looked](double PathSample::*value)
  {
    return static_cast<int>(
      std::max_element(looked.begin(), looked.end(),
        [value](const PathSample& a, const PathSample& b) { return a.*value < b.*value; }) -
      looked.begin());
  };
  const int fastest = greatest(&PathSample::Speed);
  const int turning = greatest(&PathSample::TurnRate);
  this->MarkKeyFrame(time, line);
  for (int j = 0; j < static_cast<int>(looked.size()); ++j)
  {
    if ((j <= end && j % PointsPerSample == 0) || j == fastest || j == turning)
    {
      PathSample& sample = looked[j];
      sample.Position =
        curve.Position(sample.Segment, static_cast<double>(j) / (looked.size() - 1));
      this->Samples.push_back(sample);
    }
  }
}

//------------------------------------------------------------------------------
// Every neighbouring pair, on a closed path the last segment and the first
// included. A path swum twice repeats its segments: each jump is told once.
void PathAnalysis::WarnOfSpeedJumps()
{
  const int count = static_cast<int>(this->Segments.size());
  if (count < 2)
  {
    return;
  }
  const int pairs = this->Open ? count - 1 : count;
  for (int s = 0; s < pairs; ++s)
  {
    const PathSegment& a = this->Segments[s];
    const PathSegment& b = this->Segments[(s + 1) % count];
    const double faster = std::max(a.MeanSpeed, b.MeanSpeed);
    const double slower = std::min(a.MeanSpeed, b.MeanSpeed);
    if (!(faster > SpeedJumpFactor * slower))
    {
      continue;
    }
    const int next = (s + 1) % count;
    const std::string aName = SegmentName(a, this->UnitClosing && s + 1 == count);
    const std::string bName = SegmentName(b, this->UnitClosing && next + 1 == count);
    const bool aFaster = a.MeanSpeed >= b.MeanSpeed;
    const std::string& fast = aFaster ? aName : bName;
    const std::string& slow = aFaster ? bName : aName;
    const std::string message = slower > 0 ? "the fish swims " + Format("%.3g", faster / slower) +
        " times as fast from " + fast + " (mean speed " + Format("%.4g", faster) + ") as from " +
        slow + " (mean speed " + Format("%.4g", slower) + ")"
                                           : "the fish stands still from " + slow +
        " and swims at mean speed " + Format("%.4g", faster) + " from " + fast;
    this->Warn(PathWarningKind::SpeedJump, { a.FromLine, a.ToLine, b.ToLine },
      message + (this->LastsOneUnit(s) || this->LastsOneUnit(next) ? UnitClosingMends : ""));
  }
}

//------------------------------------------------------------------------------
// The rotation spline never flips a quaternion's sign. Headings made from
// positions turn the short way by construction (a half turn at most).
void PathAnalysis::WarnOfLongWayTurns(const KeyFramePath& path)
{
  const int keys = static_cast<int>(path.KeyFrames.size());
  if (keys < 2 || path.PositionsOnly)
  {
    return;
  }
  // The last keyframe and the first are a pair where a closing segment of
  // one time unit joins them.
  const int pairs = this->UnitClosing ? keys : keys - 1;
  for (int i = 0; i < pairs; ++i)
  {
    const FishKeyFrame& from = path.KeyFrames[i];
    const FishKeyFrame& to = path.KeyFrames[(i + 1) % keys];
    Quaternion p, q;
    p.SetAngleAxis(from.Angle, from.Axis);
    q.SetAngleAxis(to.Angle, to.Axis);
    const double dot = p.Dot(q);
    if (dot < 0)
    {
      const int a = path.Lines[i];
      const int b = path.Lines[(i + 1) % keys];
      this->Warn(PathWarningKind::LongWayTurn, { a, b },
        "the rotations on line " + std::to_string(a) + " and line " + std::to_string(b) +
          (i + 1 == keys ? ", closing the path," : "") + " turn the long way round, " +
          Format("%.0f", 2.0 * std::acos(std::max(-1.0, dot)) * 180.0 / Pi) +
          " degrees (their quaternions have a negative dot product)");
    }
  }
}

//------------------------------------------------------------------------------
void PathAnalysis::WarnOfHeadingLags()
{
  const int count = static_cast<int>(this->Segments.size());
  for (int s = 0; s < count; ++s)
  {
    const PathSegment& segment = this->Segments[s];
    if (segment.MaxHeadingLag > HeadingLagLimit)
    {
      this->Warn(PathWarningKind::HeadingLag, { segment.FromLine, segment.ToLine },
        "the fish points up to " + Format("%.0f", segment.MaxHeadingLag * 180.0 / Pi) +
          " degrees off the way it swims from " +
          SegmentName(segment, this->UnitClosing && s + 1 == count));
    }
  }
}

//------------------------------------------------------------------------------
void PathAnalysis::MarkKeyFrame(double time, int line)
{
  this->KeyTimes.push_back(time);
  this->KeyLines.push_back(line);
  this->KeySamples.push_back(static_cast<int>(this->Samples.size()));
}

//------------------------------------------------------------------------------
// From the file's last row back to its first (twice round a path swum
// twice).
bool PathAnalysis::LastsOneUnit(int segment) const
{
  return this->UnitClosing && this->Rows > 0 && (segment + 1) % this->Rows == 0;
}

//------------------------------------------------------------------------------
void PathAnalysis::Warn(
  PathWarningKind kind, const std::vector<int>& lines, const std::string& message)
{
  if (!this->Told.insert({ kind, lines }).second)
  {
    return;
  }
  this->Warnings.push_back({ kind, lines, message });
}
