// The report of a keyframe file of 1,000 keyframes (long_path_benchmark.sh
// times one of 100,000) against the time to read that file: reading, the analysis, the
// retiming to an even speed, and the whole pelagrin-report command (its
// plots and picture drawn off screen; skipped without an X display).
//
//   Xvfb :58 & DISPLAY=:58 build/release/bench/ReportBenchmark
//
// Each benchmark names its time as a multiple of the file's reading in
// its "x_read" counter, measured in the same run.
#include "KeyFrameFile.h"
#include "PathAnalysis.h"
#include "PathReport.h"
#include "PathRetiming.h"
#include "XDisplay.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{
constexpr int KeyFrames = 1000;

// A closed knot of 1,000 keyframes, its spacing uneven, positions only.
const std::string& FileName()
{
  static const std::string name = []
  {
    const std::string file = "/tmp/report-benchmark-" + std::to_string(getpid()) + ".csv";
    FILE* out = std::fopen(file.c_str(), "w");
    std::fprintf(out, "time,x,y,z\n");
    for (int i = 0; i < KeyFrames; ++i)
    {
      const double a = 2.0 * M_PI * (i + 0.3 * std::sin(7.0 * i)) / KeyFrames;
      std::fprintf(out, "%d,%.6f,%.6f,%.6f\n", i, 40 * (std::sin(a) + 2 * std::sin(2 * a)),
        40 * (std::cos(a) - 2 * std::cos(2 * a)), -40 * std::sin(3 * a));
    }
    std::fclose(out);
    return file;
  }();
  return name;
}

double& ReadSeconds()
{
  static double seconds = 0;
  return seconds;
}

KeyFramePath Read()
{
  KeyFramePath path;
  std::string error;
  if (!ReadKeyFrameFile(FileName(), path, error))
  {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  return path;
}

// Times the state's iterations, and gives their mean as a multiple of the
// file's reading.
template <typename F>
void Timed(benchmark::State& state, const F& run)
{
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
  {
    run();
  }
  const double seconds =
    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
    static_cast<double>(state.iterations());
  if (ReadSeconds() > 0)
  {
    state.counters["x_read"] = seconds / ReadSeconds();
  }
}

void ReadFile(benchmark::State& state)
{
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(Read());
  }
  ReadSeconds() = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
    static_cast<double>(state.iterations());
}

void AnalysePath(benchmark::State& state)
{
  const KeyFramePath path = Read();
  Timed(state, [&path] { benchmark::DoNotOptimize(PathAnalysis(path, 8)); });
}

void EvenSpeed(benchmark::State& state)
{
  const KeyFramePath path = Read();
  std::string text, error;
  ReadKeyFrameFileText(FileName(), text, error);
  Timed(state,
    [&]
    {
      RetimedPath retimed;
      if (!EvenOutSpeed(FileName(), text, path, retimed, error))
      {
        state.SkipWithError(error.c_str());
      }
    });
}

void WholeReport(benchmark::State& state)
{
  std::string why;
  if (!OpenXDisplay(why))
  {
    state.SkipWithError(("no X display: " + why).c_str());
    return;
  }
  const std::string folder = "/tmp/report-benchmark-" + std::to_string(getpid());
  const std::string retimed = folder + "-even.csv";
  Timed(state,
    [&]
    {
      std::string file = FileName(), out = folder, even = retimed;
      char program[] = "pelagrin-report";
      char option[] = "--even-speed";
      char* argv[] = { program, &file[0], &out[0], option, &even[0], nullptr };
      // The summary goes to standard output: away with it meanwhile.
      std::fflush(stdout);
      const int saved = dup(1);
      const int nowhere = open("/dev/null", O_WRONLY);
      dup2(nowhere, 1);
      close(nowhere);
      const int status = ReportPath(5, argv);
      std::fflush(stdout);
      dup2(saved, 1);
      close(saved);
      if (status != 0)
      {
        state.SkipWithError("pelagrin-report failed");
      }
    });
  std::system(("rm -rf '" + folder + "' '" + retimed + "'").c_str());
}
} // namespace

BENCHMARK(ReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalysePath)->Unit(benchmark::kMillisecond);
BENCHMARK(EvenSpeed)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeReport)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
  XDisplayScope display;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(FileName().c_str());
  return 0;
}
