/*=========================================================================

  Program:   Fish animation programs
  Module:    LocalTrack.cxx

=========================================================================*/
#include "LocalTrack.h"

#include "TrackReaders.h"
#include "TrackTime.h"

#include <GeographicLib/LocalCartesian.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
// Three significant digits below 10 and six above: 0.123456 prints as '0.123 m', 1234.5678 as
// '1234.57 m'.
std::string Metres(double value)
{
  std::ostringstream text;
  text.precision(value < 10.0 ? 3 : 6);
  text << value << " m";
  return text.str();
}
}

//------------------------------------------------------------------------------
bool ParseTimeLimit(const std::string& text, TrackTimeLimit& limit)
{
  // A plain number is tried first, so '3600' means an hour after the first fix; only text that is
  // not a number is tried as ISO 8601 and taken as absolute.
  if (ParseNumber(text, limit.Seconds))
  {
    limit.Given = TrackTimeLimit::FromStart;
    return true;
  }
  if (ParseIsoTime(text, limit.Seconds))
  {
    limit.Given = TrackTimeLimit::Absolute;
    return true;
  }
  return false;
}

//------------------------------------------------------------------------------
bool CleanTrack(const std::string& fileName, const TrackTimeLimit& from, const TrackTimeLimit& to,
  RecordedTrack& track, std::string& error)
{
  // Files whose times are plain seconds cannot take calendar limits, though relative limits still
  // work.
  if (!track.CalendarTime &&
    (from.Given == TrackTimeLimit::Absolute || to.Given == TrackTimeLimit::Absolute))
  {
    error = fileName +
      ": --from and --to take seconds after the first fix: the file's times "
      "are seconds, not dates";
    return false;
  }
  // Relative limits count from the first fix as read, before any fix is dropped.
  const double fileStart = track.Fixes.empty() ? 0.0 : track.Fixes.front().Time;
  const auto limit = [fileStart](const TrackTimeLimit& given)
  { return given.Given == TrackTimeLimit::FromStart ? fileStart + given.Seconds : given.Seconds; };
  std::vector<TrackFix> kept;
  kept.reserve(track.Fixes.size());
  float previous = 0.0f;
  for (const TrackFix& fix : track.Fixes)
  {
    // Both limits are inclusive: a fix exactly at --from or --to is kept.
    if ((from.Given != TrackTimeLimit::None && fix.Time < limit(from)) ||
      (to.Given != TrackTimeLimit::None && fix.Time > limit(to)))
    {
      track.Drop("outside --from/--to");
      continue;
    }
    if (!kept.empty())
    {
      // Compared as the keyframe file keeps them: seconds from the first
      // fix in single precision.
      const float time = static_cast<float>(fix.Time - kept.front().Time);
      // Going back is tested on the full double times against the last kept fix.
      if (fix.Time < kept.back().Time)
      {
        track.Drop("with times going back");
        continue;
      }
      // previous holds the last kept fix's single-precision offset, starting at 0 for the first
      // kept fix. Two fixes a fraction apart that round to the same float count as repeated. Since
      // kept times never go back, each kept offset is strictly larger than the one before.
      if (time == previous)
      {
        track.Drop("with a repeated time");
        continue;
      }
      previous = time;
    }
    kept.push_back(fix);
  }
  // The filtered list replaces the fixes even when the check below fails.
  track.Fixes.swap(kept);
  if (track.Fixes.size() < 2)
  {
    std::ostringstream message;
    message << fileName << ": fewer than two usable fixes (" << track.FixesRead << " read, "
            << track.DroppedCount() << " left out)";
    error = message.str();
    return false;
  }
  return true;
}

//------------------------------------------------------------------------------
bool ProjectTrack(const std::string& fileName, const RecordedTrack& track, double tolerance,
  LocalTrack& local, std::string& error)
{
  // Needs a non-empty track.Fixes; CleanTrack leaves at least two.
  local = LocalTrack();
  const TrackFix& first = track.Fixes.front();
  local.Origin[0] = first.Latitude;
  local.Origin[1] = first.Longitude;
  local.Origin[2] = first.Height;
  local.StartTime = first.Time;
  // With geographic fixes, positions come out as east, north and up in metres from the first fix.
  const GeographicLib::LocalCartesian plane(first.Latitude, first.Longitude, first.Height);
  double low[3] = { 0.0, 0.0, 0.0 };
  double high[3] = { 0.0, 0.0, 0.0 };
  local.Times.reserve(track.Fixes.size());
  local.Positions.reserve(track.Fixes.size());
  local.Lines.reserve(track.Fixes.size());
  for (const TrackFix& fix : track.Fixes)
  {
    std::array<double, 3> p;
    if (track.Geographic)
    {
      plane.Forward(fix.Latitude, fix.Longitude, fix.Height, p[0], p[1], p[2]);
    }
    else
    {
      // Non-geographic fixes are taken as already planar: their three values are only shifted to
      // start at the first fix.
      p = { fix.Latitude - first.Latitude, fix.Longitude - first.Longitude,
        fix.Height - first.Height };
    }
    // Rounded through float to match the keyframe file's single-precision times, then kept as
    // double.
    const double time = static_cast<float>(fix.Time - first.Time);
    for (int c = 0; c < 3; ++c)
    {
      // Written negated so that a NaN coordinate also fails.
      if (!(std::fabs(p[c]) <= TrackMaxCoordinate))
      {
        std::ostringstream message;
        message << fileName << ':' << fix.Line << ": the fix lies " << std::fabs(p[c])
                << " m from the first along "
                << "xyz"[c] << ", beyond the keyframe file's bound of 1,000,000 m";
        error = message.str();
        return false;
      }
      // The box starts at 0 on every axis, where the first fix lies anyway.
      low[c] = std::min(low[c], p[c]);
      high[c] = std::max(high[c], p[c]);
    }
    if (time > TrackMaxCoordinate)
    {
      std::ostringstream message;
      message << fileName << ':' << fix.Line << ": the fix is " << time
              << " s after the first, beyond the keyframe file's bound of 1,000,000 s (--to "
                 "cuts the track)";
      error = message.str();
      return false;
    }
    local.Times.push_back(time);
    local.Positions.push_back(p);
    local.Lines.push_back(fix.Line);
  }
  // All fixes within the tolerance of the middle of their box: nothing to
  // swim.
  double farthest = 0.0;
  // Measures each fix's distance from the box centre: fixes spread 4 m either way along x, with a
  // tolerance of 5, give a farthest of 4 and are refused.
  for (const auto& p : local.Positions)
  {
    double squared = 0.0;
    for (int c = 0; c < 3; ++c)
    {
      const double d = p[c] - 0.5 * (low[c] + high[c]);
      squared += d * d;
    }
    farthest = std::max(farthest, std::sqrt(squared));
  }
  if (farthest <= tolerance)
  {
    error = fileName + ": the track never moves: all " + std::to_string(local.Times.size()) +
      " fixes lie within " + Metres(farthest) + " of one place, inside the tolerance of " +
      Metres(tolerance);
    return false;
  }
  return true;
}

//------------------------------------------------------------------------------
double LongestGap(const LocalTrack& local, std::size_t& after)
{
  // Returns the largest step between consecutive times and, in after, the index of the later fix.
  // Ties keep the first; with fewer than two times, after stays 0 and the gap is 0.
  double longest = 0.0;
  after = 0;
  for (std::size_t i = 1; i < local.Times.size(); ++i)
  {
    const double gap = local.Times[i] - local.Times[i - 1];
    if (gap > longest)
    {
      longest = gap;
      after = i;
    }
  }
  return longest;
}
