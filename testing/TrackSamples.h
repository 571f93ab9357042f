/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackSamples.h

=========================================================================*/
/**
 * Recorded tracks made by the tests, the benchmark and the examples, never
 * taken from elsewhere: known curves (a helix, a figure eight) sampled with
 * noise, and simulated recordings (a boat's tour with stops and turns, a
 * glider's flight of thermals and glides), written as GPX, IGC and CSV.
 *
 * Fixes are made on IGC's grid (whole seconds, thousandths of a minute of
 * arc, whole metres), so that the same fixes written in all three formats
 * read back to the same places.
 */

#ifndef TrackSamples_h
#define TrackSamples_h

#include <array>
#include <functional>
#include <string>
#include <vector>

struct SampleFix
{
  // Seconds since 1970-01-01T00:00:00Z.
  double Time;
  double Latitude;
  double Longitude;
  double Height;
};

struct SampleOrigin
{
  double Latitude = 47.0;
  double Longitude = 8.0;
  double Height = 400.0;
  // 2024-05-01T09:30:00Z
  double Time = 1714555800.0;
};

typedef std::function<std::array<double, 3>(double seconds)> SampleCurve;

/**
 * East, north, up in metres at a time: a helix of radius 200 m climbing
 * 0.1 m/s, one turn in about 10.5 minutes; a figure eight 800 m long.
 */
std::array<double, 3> HelixCurve(double seconds);
std::array<double, 3> FigureEightCurve(double seconds);

/**
 * The curve sampled count times, interval seconds apart, with Gaussian
 * noise of the given size in metres on each axis, placed at the origin's
 * tangent plane and put on IGC's grid.
 */
std::vector<SampleFix> SampleTrack(const SampleCurve& curve, int count, double interval,
  double noise, unsigned seed, const SampleOrigin& origin = SampleOrigin());

enum class SimulatedKind
{
  // 1 s fixes at up to 6 m/s: turns, stops at moorings, GPS noise that
  // wanders by a few metres, signal lost now and then; back where it began.
  BoatTour,
  // 1 s fixes at 15 to 25 m/s: circling climbs in thermals drifting with
  // the wind, then straight glides.
  GliderFlight
};

/**
 * A simulated recording of count fixes, simulated a second apart and
 * recorded interval seconds apart (faster, for a shorter interval).
 */
std::vector<SampleFix> SimulateTrack(SimulatedKind kind, int count, unsigned seed,
  const SampleOrigin& origin = SampleOrigin(), double interval = 1.0);

/**
 * The fixes in local metres of the origin's tangent plane (as the readers
 * project them, from the first fix).
 */
std::vector<std::array<double, 3>> LocalPositions(const std::vector<SampleFix>& fixes);

/**
 * The fixes as a GPX file ("1.0" or "1.1"), split into segments of at most
 * segmentLength fixes (0: one segment), with a waypoint and a route.
 */
std::string GpxText(
  const std::vector<SampleFix>& fixes, const std::string& version, std::size_t segmentLength = 0);

/**
 * The fixes as an IGC log; longDate writes HFDTEDATE:DDMMYY,01.
 */
std::string IgcText(const std::vector<SampleFix>& fixes, bool longDate = true);

/**
 * The fixes as CSV: "time,lat,lon,ele" with ISO 8601 times.
 */
std::string CsvText(const std::vector<SampleFix>& fixes);

/**
 * The number of points a three-dimensional Douglas-Peucker keeps of a
 * polyline so that it passes within tolerance of every point (distance to
 * the kept points' segments, time ignored): the yardstick of the fit's
 * keyframe count.
 */
std::size_t DouglasPeuckerCount(const std::vector<std::array<double, 3>>& points, double tolerance);
#endif
