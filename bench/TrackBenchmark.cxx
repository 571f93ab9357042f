// The speed and the keyframe count of pelagrin-track's fit, run by hand:
//
//   build/release/bench/TrackBenchmark [--quick]
//
// Simulated recordings (TrackSamples) written to files and taken through
// the command's road: read, cleaned, projected, fitted and checked with the
// trajectory. It prints, for each track, the time of each stage (and
// the share of the check with the trajectory), the
// keyframes kept against those a three-dimensional Douglas-Peucker keeps at
// the same tolerance (which bounds the polyline only), and the process's
// peak memory after it. The CSV boat tours of 10^4, 10^5 and 10^6 fixes
// show the growth: the time per fix against that at 10^4. --quick leaves
// out the million.
#include "LocalTrack.h"
#include "TrackFile.h"
#include "TrackFit.h"
#include "TrackSamples.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
double Seconds(std::chrono::steady_clock::time_point since)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double PeakMebibytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

struct Outcome
{
  std::size_t Fixes = 0;
  double Total = 0.0;
};

Outcome Run(
  const std::string& name, const std::string& path, const std::string& text, double tolerance)
{
  {
    std::ofstream file(path, std::ios::binary);
    file << text;
  }
  const auto start = std::chrono::steady_clock::now();
  RecordedTrack track;
  LocalTrack local;
  TrackFitResult fit;
  std::string error;
  TrackFitOptions options;
  options.Tolerance = tolerance;
  bool done = ReadTrackFile(path, TrackReadOptions(), track, error);
  const double read = Seconds(start);
  done = done && CleanTrack(path, TrackTimeLimit(), TrackTimeLimit(), track, error) &&
    ProjectTrack(path, track, tolerance, local, error);
  const double projected = Seconds(start);
  done = done && FitTrack(path, local, options, fit, error);
  const double total = Seconds(start);
  std::remove(path.c_str());
  if (!done)
  {
    std::printf("%s: %s\n", name.c_str(), error.c_str());
    return Outcome();
  }
  // The check with the trajectory alone, measured again.
  const auto checking = std::chrono::steady_clock::now();
  MeasureFit(fit.KeyFrames, fit.Closed, local.Times, local.Positions);
  const double check = Seconds(checking);
  const std::size_t polyline = DouglasPeuckerCount(local.Positions, tolerance);
  std::printf(
    "%-28s %9zu fixes  read %6.2f s  project %5.2f s  fit+check %6.2f s (check %5.2f s)  total "
    "%6.2f s  %6.2f us/fix  keys %6zu  DP %6zu  ratio %.2f  max %.2f m  rms %.2f m  "
    "%s  peak %.0f MiB\n",
    name.c_str(), local.Times.size(), read, projected - read, total - projected, check, total,
    1e6 * total / local.Times.size(), fit.KeyFrames.size(), polyline,
    static_cast<double>(fit.KeyFrames.size()) / polyline, fit.Errors.Maximum,
    fit.Errors.RootMeanSquare, fit.Closed ? "closed" : "open", PeakMebibytes());
  std::fflush(stdout);
  return { local.Times.size(), total };
}
}

int main(int argc, char* argv[])
{
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const std::string folder = "/tmp/pelagrin-track-bench-" + std::to_string(getpid());
  const double tolerance = 5.0;
  std::printf("tolerance %.1f m\n", tolerance);
  // Tracks of thousands of fixes, as recorded.
  Run("boat tour 3,600 (GPX)", folder + ".gpx",
    GpxText(SimulateTrack(SimulatedKind::BoatTour, 3600, 1), "1.1"), tolerance);
  Run("glider flight 5,000 (IGC)", folder + ".igc",
    IgcText(SimulateTrack(SimulatedKind::GliderFlight, 5000, 2)), tolerance);
  Run("boat tour 8,000 (CSV)", folder + ".csv",
    CsvText(SimulateTrack(SimulatedKind::BoatTour, 8000, 3)), tolerance);
  Run("glider flight 20,000 (GPX)", folder + ".gpx",
    GpxText(SimulateTrack(SimulatedKind::GliderFlight, 20000, 4), "1.1"), tolerance);
  Run("boat tour 20,000 (GPX)", folder + ".gpx",
    GpxText(SimulateTrack(SimulatedKind::BoatTour, 20000, 5), "1.1"), tolerance);
  // The growth: boat tours recorded every half second.
  double first = 0.0;
  for (const int count : { 10000, 100000, 1000000 })
  {
    if (quick && count > 100000)
    {
      break;
    }
    const Outcome outcome = Run("boat tour " + std::to_string(count) + " (CSV)", folder + ".csv",
      CsvText(SimulateTrack(SimulatedKind::BoatTour, count, 6, SampleOrigin(), 0.5)), tolerance);
    const double perFix = outcome.Total / std::max<std::size_t>(outcome.Fixes, 1);
    first = first > 0.0 ? first : perFix;
    std::printf("  time per fix %.2fx that at 10^4\n", perFix / first);
  }
  return 0;
}
