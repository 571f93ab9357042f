/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackSamples.cxx

=========================================================================*/
#include "TrackSamples.h"

#include <GeographicLib/LocalCartesian.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <sstream>

namespace
{
constexpr double Pi = 3.14159265358979323846;

// On IGC's grid: whole seconds, a thousandth of a minute, whole metres.
SampleFix OnGrid(const SampleFix& fix)
{
  SampleFix grid = fix;
  grid.Time = std::round(fix.Time);
  grid.Latitude = std::round(fix.Latitude * 60000.0) / 60000.0;
  grid.Longitude = std::round(fix.Longitude * 60000.0) / 60000.0;
  grid.Height = std::round(fix.Height);
  return grid;
}

// Turns east, north and up metres about the plane's origin into a fix, folds the longitude back
// into −180 to 180, then snaps it to the IGC grid.
SampleFix Place(
  const GeographicLib::LocalCartesian& plane, double time, const std::array<double, 3>& p)
{
  SampleFix fix;
  fix.Time = time;
  plane.Reverse(p[0], p[1], p[2], fix.Latitude, fix.Longitude, fix.Height);
  if (fix.Longitude > 180.0)
  {
    fix.Longitude -= 360.0;
  }
  else if (fix.Longitude < -180.0)
  {
    fix.Longitude += 360.0;
  }
  return OnGrid(fix);
}

// UTC text with a fraction only when the milliseconds round above zero: 12.5 s past a minute gives
// ":12.500Z", 12.0004 s gives ":12Z".
std::string IsoTime(double seconds)
{
  const double whole = std::floor(seconds);
  const std::time_t time = static_cast<std::time_t>(whole);
  std::tm fields{};
  gmtime_r(&time, &fields);
  char text[48];
  std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &fields);
  const long milliseconds = std::lround((seconds - whole) * 1000.0);
  if (milliseconds > 0)
  {
    length += std::snprintf(text + length, sizeof text - length, ".%03ld", milliseconds);
  }
  std::snprintf(text + length, sizeof text - length, "Z");
  return text;
}

// A process that wanders about zero: each step pulls it back by its share
// of the correlation time and adds noise of the given steady size.
struct Wander
{
  double Value = 0.0;
  // With pull p = 1/correlation the value keeps 1 − p of itself and gains noise scaled by √(2p),
  // so its steady variance is size²/(1 − p/2), close to size²; correlation counts steps.
  double Step(std::mt19937& random, double size, double correlation)
  {
    std::normal_distribution<double> normal;
    const double pull = 1.0 / correlation;
    this->Value += -pull * this->Value + size * std::sqrt(2.0 * pull) * normal(random);
    return this->Value;
  }
};

// Builds the true path first, one step a second, then adds noise and dropouts in a second pass,
// all from the one generator, so the seed fixes every draw.
std::vector<SampleFix> BoatTour(int count, std::mt19937& random, const SampleOrigin& origin)
{
  const GeographicLib::LocalCartesian plane(origin.Latitude, origin.Longitude, origin.Height);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::vector<std::array<double, 3>> truth;
  std::vector<double> times;
  double x = 0, y = 0, heading = uniform(random) * 2 * Pi, speed = 4.0, turnRate = 0.0;
  int stop = 0;
  double time = 0;
  for (int i = 0; i < count; ++i, time += 1.0)
  {
    // Home: in the last fifth the boat steers back to where it began.
    const double homing = std::max(0.0, (i - 0.7 * count) / (0.3 * count));
    // homing is 0 until i reaches 0.7·count, then climbs linearly to 1: for 1800 steps it starts
    // at 1260 and is 0.5 at 1530. Stops begin only before then, at 0.15% a step, and last 60 to
    // 299 steps.
    if (stop > 0)
    {
      --stop;
    }
    else if (homing == 0 && uniform(random) < 0.0015)
    {
      stop = 60 + static_cast<int>(uniform(random) * 240);
    }
    // The cruise speed swings between 3 and 6 m/s through sin²(i/700); the speed closes 5% of the
    // gap each step, so stops and starts are gradual.
    const double wanted = stop > 0 ? 0.0 : 3.0 + 3.0 * std::sin(i / 700.0) * std::sin(i / 700.0);
    speed += 0.05 * (wanted - speed);
    if (uniform(random) < 0.004)
    {
      // A sharp turn round a buoy.
      turnRate = (uniform(random) < 0.5 ? -1 : 1) * (0.05 + 0.05 * uniform(random));
    }
    // A buoy turn of 0.05 to 0.1 rad a step fades by 3% a step, with jitter of at most ±0.002 rad
    // added.
    turnRate *= 0.97;
    turnRate += 0.004 * (uniform(random) - 0.5);
    // Homing blends the turn with the bearing error to the start, clamped to ±0.1 rad; remainder
    // takes the shorter way round. Speed is capped at 3% of the distance, never under 0.2: 100 m
    // away allows 3 m/s.
    if (homing > 0)
    {
      const double home = std::atan2(-y, -x);
      const double off = std::remainder(home - heading, 2 * Pi);
      turnRate = 0.5 * turnRate + 0.5 * std::clamp(off, -0.1, 0.1);
      speed = std::min(speed, std::max(0.2, 0.03 * std::hypot(x, y)));
    }
    heading += turnRate;
    x += speed * std::cos(heading);
    y += speed * std::sin(heading);
    // The height rides 2 ± 0.5 m with a period of about 314 steps.
    truth.push_back({ x, y, 2.0 + 0.5 * std::sin(i / 50.0) });
    times.push_back(time);
  }
  // One Wander per axis: 2 m across, 3 m up, correlated over 30 steps.
  Wander noise[3];
  std::vector<SampleFix> fixes;
  for (std::size_t i = 0; i < truth.size(); ++i)
  {
    std::array<double, 3> p = truth[i];
    for (int c = 0; c < 3; ++c)
    {
      p[c] += noise[c].Step(random, c < 2 ? 2.0 : 3.0, 30.0);
    }
    // The signal lost for a while, now and then.
    if (uniform(random) < 0.001)
    {
      // The skipped steps plus this one, 21 to 80 fixes, go missing; noise is not stepped over the
      // gap, and a skip past the end ends the loop.
      i += 20 + static_cast<std::size_t>(uniform(random) * 60);
      continue;
    }
    fixes.push_back(Place(plane, origin.Time + times[i], p));
  }
  return fixes;
}

// Starts 600 m above the origin and alternates gliding and circling; the first switch, to
// circling, comes after 120 steps.
std::vector<SampleFix> GliderFlight(int count, std::mt19937& random, const SampleOrigin& origin)
{
  const GeographicLib::LocalCartesian plane(origin.Latitude, origin.Longitude, origin.Height);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  double x = 0, y = 0, z = 600, heading = 0.3;
  const double wind[2] = { 3.0, 1.0 };
  bool circling = false;
  int phase = 120;
  double course = 0.3;
  Wander noise[3];
  std::vector<SampleFix> fixes;
  for (int i = 0; i < count; ++i)
  {
    if (--phase <= 0)
    {
      circling = !circling;
      // Circling lasts 150 to 349 steps and gliding 200 to 499; the course changes, by up to ±0.6
      // rad, only as a glide begins.
      phase = circling ? 150 + static_cast<int>(uniform(random) * 200)
                       : 200 + static_cast<int>(uniform(random) * 300);
      course += circling ? 0.0 : (uniform(random) - 0.5) * 1.2;
    }
    double speed;
    if (circling)
    {
      // About 25 s a turn.
      heading += 0.25;
      speed = 16.0;
      // Circling climbs 2 ± 0.5 m a step, gliding sinks 1 m.
      z += 2.0 + 0.5 * std::sin(i / 7.0);
    }
    else
    {
      // Each glide step turns a tenth of the way to the course, the shorter way round, plus jitter
      // of at most ±0.005 rad.
      heading += 0.1 * std::remainder(course - heading, 2 * Pi) + 0.01 * (uniform(random) - 0.5);
      speed = 22.0 + 3.0 * std::sin(i / 40.0);
      z -= 1.0;
    }
    // The wind adds 3 m east and 1 m north a step in both phases, so the circles drift downwind.
    x += speed * std::cos(heading) + wind[0];
    y += speed * std::sin(heading) + wind[1];
    std::array<double, 3> p = { x, y, z };
    for (int c = 0; c < 3; ++c)
    {
      // Noise of 1.5 m across and 2.5 m up, correlated over 20 steps, is added to the fix only,
      // never to x, y or z.
      p[c] += noise[c].Step(random, c < 2 ? 1.5 : 2.5, 20.0);
    }
    fixes.push_back(Place(plane, origin.Time + i, p));
  }
  return fixes;
}
}

//------------------------------------------------------------------------------
std::array<double, 3> HelixCurve(double seconds)
{
  // A circle of radius 200 centred at (−200, 0), starting at the origin, one turn every 200π ≈ 628
  // s, rising 0.1 m a second.
  const double angle = seconds / 100.0;
  return { 200.0 * std::cos(angle) - 200.0, 200.0 * std::sin(angle), 0.1 * seconds };
}

//------------------------------------------------------------------------------
std::array<double, 3> FigureEightCurve(double seconds)
{
  // Lobes reach ±400 m east and ±200 m north; the eight closes every 300π ≈ 942 s and crosses the
  // origin at t = 0.
  const double angle = seconds / 150.0;
  return { 400.0 * std::sin(angle), 200.0 * std::sin(2.0 * angle), 20.0 * std::sin(angle) };
}

//------------------------------------------------------------------------------
std::vector<SampleFix> SampleTrack(const SampleCurve& curve, int count, double interval,
  double noise, unsigned seed, const SampleOrigin& origin)
{
  // noise is the standard deviation in metres on each axis; at 0 no numbers are drawn and the
  // fixes lie on the curve.
  const GeographicLib::LocalCartesian plane(origin.Latitude, origin.Longitude, origin.Height);
  std::mt19937 random(seed);
  std::normal_distribution<double> normal(0.0, noise);
  std::vector<SampleFix> fixes;
  for (int i = 0; i < count; ++i)
  {
    const double t = i * interval;
    std::array<double, 3> p = curve(t);
    for (double& c : p)
    {
      c += noise > 0 ? normal(random) : 0.0;
    }
    fixes.push_back(Place(plane, origin.Time + t, p));
  }
  return fixes;
}

//------------------------------------------------------------------------------
std::vector<SampleFix> SimulateTrack(
  SimulatedKind kind, int count, unsigned seed, const SampleOrigin& origin, double interval)
{
  std::mt19937 random(seed);
  std::vector<SampleFix> fixes = kind == SimulatedKind::BoatTour
    ? BoatTour(count, random, origin)
    : GliderFlight(count, random, origin);
  // The generators stamp step i at origin.Time + i; this stretches each offset by interval,
  // leaving positions alone: with interval 2, step 10 lands at origin.Time + 20.
  for (SampleFix& fix : fixes)
  {
    fix.Time = origin.Time + (fix.Time - origin.Time) * interval;
  }
  return fixes;
}

//------------------------------------------------------------------------------
std::vector<std::array<double, 3>> LocalPositions(const std::vector<SampleFix>& fixes)
{
  // Positions are relative to the first fix, which comes out at (0, 0, 0); no fixes give no
  // positions.
  std::vector<std::array<double, 3>> positions;
  if (fixes.empty())
  {
    return positions;
  }
  const GeographicLib::LocalCartesian plane(fixes[0].Latitude, fixes[0].Longitude, fixes[0].Height);
  for (const SampleFix& fix : fixes)
  {
    std::array<double, 3> p;
    plane.Forward(fix.Latitude, fix.Longitude, fix.Height, p[0], p[1], p[2]);
    positions.push_back(p);
  }
  return positions;
}

//------------------------------------------------------------------------------
std::string GpxText(
  const std::vector<SampleFix>& fixes, const std::string& version, std::size_t segmentLength)
{
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       << "<gpx version=\"" << version << "\" creator=\"Pelagrin's track samples\" "
       << "xmlns=\"http://www.topografix.com/GPX/" << (version == "1.0" ? "1/0" : "1/1") << "\">\n";
  text.precision(9);
  if (!fixes.empty())
  {
    // A first-fix waypoint and route sit before the track.
    text << "  <wpt lat=\"" << fixes[0].Latitude << "\" lon=\"" << fixes[0].Longitude
         << "\"><name>start</name></wpt>\n"
         << "  <rte><rtept lat=\"" << fixes[0].Latitude << "\" lon=\"" << fixes[0].Longitude
         << "\"/></rte>\n";
  }
  text << "  <trk>\n    <name>sample</name>\n    <trkseg>\n";
  for (std::size_t i = 0; i < fixes.size(); ++i)
  {
    // segmentLength 0 keeps one segment; 5 fixes with length 2 give segments of 2, 2 and 1.
    if (segmentLength > 0 && i > 0 && i % segmentLength == 0)
    {
      text << "    </trkseg>\n    <trkseg>\n";
    }
    const SampleFix& fix = fixes[i];
    text.precision(9);
    text << "      <trkpt lat=\"" << fix.Latitude << "\" lon=\"" << fix.Longitude << "\">";
    text.precision(3);
    text << "<ele>" << fix.Height << "</ele><time>" << IsoTime(fix.Time) << "</time></trkpt>\n";
  }
  text << "    </trkseg>\n  </trk>\n</gpx>\n";
  return text.str();
}

//------------------------------------------------------------------------------
std::string IgcText(const std::vector<SampleFix>& fixes, bool longDate)
{
  std::ostringstream text;
  // The date header comes from the first fix's UTC day; longDate writes the HFDTEDATE:ddmmyy,01
  // form.
  text << "AXPLSAMPLE\r\n";
  if (!fixes.empty())
  {
    const std::time_t time = static_cast<std::time_t>(fixes[0].Time);
    std::tm fields{};
    gmtime_r(&time, &fields);
    char date[32];
    std::strftime(date, sizeof date, "%d%m%y", &fields);
    text << (longDate ? "HFDTEDATE:" : "HFDTE") << date << (longDate ? ",01" : "") << "\r\n";
  }
  text << "HFPLTPILOTINCHARGE:Sample\r\n";
  for (const SampleFix& fix : fixes)
  {
    const std::time_t time = static_cast<std::time_t>(fix.Time);
    std::tm fields{};
    gmtime_r(&time, &fields);
    // Degrees become thousandths of a minute: 43.29 gives 2597400, written as 43 degrees and
    // 17400, "4317400N". The height fills both altitude fields.
    const long latitude = std::lround(std::fabs(fix.Latitude) * 60000.0);
    const long longitude = std::lround(std::fabs(fix.Longitude) * 60000.0);
    const long height = std::lround(fix.Height);
    char line[64];
    std::snprintf(line, sizeof line, "B%02d%02d%02d%02ld%05ld%c%03ld%05ld%cA%05ld%05ld\r\n",
      fields.tm_hour, fields.tm_min, fields.tm_sec, latitude / 60000, latitude % 60000,
      fix.Latitude < 0 ? 'S' : 'N', longitude / 60000, longitude % 60000,
      fix.Longitude < 0 ? 'W' : 'E', height, height);
    text << line;
  }
  return text.str();
}

//------------------------------------------------------------------------------
std::string CsvText(const std::vector<SampleFix>& fixes)
{
  std::ostringstream text;
  text.setf(std::ios::fixed);
  // The speed column is always written as 0.
  text << "time,lat,lon,ele,speed\n";
  for (const SampleFix& fix : fixes)
  {
    text.precision(9);
    text << IsoTime(fix.Time) << ',' << fix.Latitude << ',' << fix.Longitude << ',';
    text.precision(3);
    text << fix.Height << ",0\n";
  }
  return text.str();
}

//------------------------------------------------------------------------------
std::size_t DouglasPeuckerCount(const std::vector<std::array<double, 3>>& points, double tolerance)
{
  // Counts the points Douglas–Peucker keeps without building them; fewer than three are all kept,
  // and both ends always count.
  if (points.size() < 3)
  {
    return points.size();
  }
  std::size_t kept = 2;
  std::vector<std::pair<std::size_t, std::size_t>> stack = { { 0, points.size() - 1 } };
  const double limit = tolerance * tolerance;
  while (!stack.empty())
  {
    const auto [first, last] = stack.back();
    stack.pop_back();
    const auto& a = points[first];
    const auto& b = points[last];
    const double ab[3] = { b[0] - a[0], b[1] - a[1], b[2] - a[2] };
    const double length = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    double worst = 0.0;
    std::size_t where = first;
    for (std::size_t i = first + 1; i < last; ++i)
    {
      const double ap[3] = { points[i][0] - a[0], points[i][1] - a[1], points[i][2] - a[2] };
      // Projection is clamped to the segment, so a point past an end is measured to that end; a
      // zero-length segment measures from its first point.
      const double along = length > 0.0
        ? std::clamp((ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / length, 0.0, 1.0)
        : 0.0;
      double squared = 0.0;
      for (int c = 0; c < 3; ++c)
      {
        squared += (ap[c] - along * ab[c]) * (ap[c] - along * ab[c]);
      }
      if (squared > worst)
      {
        worst = squared;
        where = i;
      }
    }
    // A point counts only when its squared distance strictly exceeds tolerance²; of equal worsts
    // the earliest is split on.
    if (worst > limit)
    {
      ++kept;
      stack.push_back({ first, where });
      stack.push_back({ where, last });
    }
  }
  return kept;
}
