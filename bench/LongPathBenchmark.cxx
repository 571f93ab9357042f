// Long paths, as recorded data has them: a keyframe file of 100,000
// keyframes read and its trajectory built, and the time a pose takes on
// paths of 1,000 and 100,000 keyframes, measured in one run. Run by hand,
// or through bench/long_path_benchmark.sh, which also times the commands:
//
//   build/release/bench/LongPathBenchmark
//   build/release/bench/LongPathBenchmark --write FILE KEYFRAMES [open]
//
// The second form writes the benchmark's file of so many keyframes (a
// closed track, or an open one) and ends.
#include "KeyFrameFile.h"
#include "SwumPath.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A track in seconds and metres, a keyframe a second: a loop 6 km across
// at 30 m depth that wanders a little, closed at a closing row back at its
// start (or open, ending where it is).
void WriteTrack(const std::string& fileName, int keyFrames, bool open)
{
  FILE* out = std::fopen(fileName.c_str(), "w");
  if (!out)
  {
    std::perror(fileName.c_str());
    std::exit(1);
  }
  std::fprintf(out, "# a recorded track: seconds and metres\n# path: %s\ntime,x,y,z\n",
    open ? "open" : "closed");
  const int rows = open ? keyFrames : keyFrames - 1;
  for (int i = 0; i < rows; ++i)
  {
    const double a = 2.0 * M_PI * i / rows;
    // Whole waves round the loop, so that it closes smoothly.
    const double wander = 40.0 * std::sin(80.0 * a) + 15.0 * std::sin(5000.0 * a);
    std::fprintf(out, "%d,%.2f,%.2f,%.2f\n", i, (3000.0 + wander) * std::cos(a),
      (3000.0 + wander) * std::sin(a), -30.0 + 5.0 * std::sin(175.0 * a));
  }
  if (!open)
  {
    std::fprintf(out, "%d,%.2f,%.2f,%.2f\n", rows, 3000.0, 0.0, -30.0);
  }
  std::fclose(out);
}

KeyFramePath Read(const std::string& fileName)
{
  KeyFramePath path;
  std::string error;
  if (!ReadKeyFrameFile(fileName, path, error))
  {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  return path;
}

constexpr int Poses = 400000;

// Nanoseconds per pose, frame after frame a step apart from the pass's
// start, frames poses a round.
double TimeWalk(const FishPathPass& pass, float step, int frames, float& sink)
{
  const auto start = Clock::now();
  float t = pass.Start;
  for (int i = 0; i < Poses; ++i)
  {
    float x, y, z, angle, axis[3];
    pass.Trajectory->Evaluate(t, x, y, z, angle, axis);
    sink += x + angle;
    t = (i + 1) % frames == 0 ? pass.Start : t + step;
  }
  return 1e9 * SecondsSince(start) / Poses;
}

// Nanoseconds per pose: frame after frame as the animation walks an
// uncapped pass (40 frames a segment: neighbouring poses, the splines'
// own cost), as it walks a capped one (2,000 frames a pass: each frame
// far from the last, in memory too), and at scattered times.
void TimePoses(const FishPathPass& pass, double& neighbouring, double& capped, double& scattered)
{
  float sink = 0;
  // Built before it is timed.
  TimeWalk(pass, 0, 1, sink);
  neighbouring = TimeWalk(pass, pass.Duration / (40 * pass.Segments), 40 * 1000, sink);
  capped = TimeWalk(pass, pass.Duration / 1999, 2000, sink);
  const auto start = Clock::now();
  unsigned state = 12345;
  for (int i = 0; i < Poses; ++i)
  {
    state = state * 1664525u + 1013904223u;
    const float u = static_cast<float>(state >> 8) / 16777216.0f;
    float x, y, z, angle, axis[3];
    pass.Trajectory->Evaluate(pass.Start + u * pass.Duration, x, y, z, angle, axis);
    sink += x + angle;
  }
  scattered = 1e9 * SecondsSince(start) / Poses;
  if (sink == 12345.678f)
  {
    std::puts("");
  }
}
} // namespace

int main(int argc, char* argv[])
{
  if (argc >= 4 && std::strcmp(argv[1], "--write") == 0)
  {
    WriteTrack(argv[2], std::atoi(argv[3]), argc >= 5 && std::strcmp(argv[4], "open") == 0);
    return 0;
  }
  const std::string base = "/tmp/long-path-benchmark-" + std::to_string(getpid());
  const std::string small = base + "-1000.csv";
  const std::string large = base + "-100000.csv";
  WriteTrack(small, 1000, false);
  WriteTrack(large, 100000, false);

  // Reading and building, best of three.
  double read = HUGE_VAL, built = HUGE_VAL;
  KeyFramePath path;
  for (int round = 0; round < 3; ++round)
  {
    const auto start = Clock::now();
    path = Read(large);
    read = std::min(read, SecondsSince(start));
    const auto building = Clock::now();
    const FishPathPass pass = BuildSwumPath(path.KeyFrames, path.Open);
    built = std::min(built, SecondsSince(building));
  }
  std::printf("100,000 keyframes: read in %.3f s, trajectory built in %.3f s: %.3f s together "
              "(goal: under 1 s)\n",
    read, built, read + built);

  const KeyFramePath smallPath = Read(small);
  const FishPathPass smallPass = BuildSwumPath(smallPath.KeyFrames, smallPath.Open);
  const FishPathPass largePass = BuildSwumPath(path.KeyFrames, path.Open);
  double smallPoses[3], largePoses[3];
  TimePoses(smallPass, smallPoses[0], smallPoses[1], smallPoses[2]);
  TimePoses(largePass, largePoses[0], largePoses[1], largePoses[2]);
  const char* const ways[3] = { "frame after frame, 40 a segment (the splines' own cost; goal: "
                                "within 2x)",
    "frame after frame, 2,000 a pass (the cap: each pose far from the last in memory)",
    "at scattered times" };
  for (int i = 0; i < 3; ++i)
  {
    std::printf("a pose %s: %.0f ns at 1,000 keyframes, %.0f ns at 100,000: %.2fx\n", ways[i],
      smallPoses[i], largePoses[i], largePoses[i] / smallPoses[i]);
  }
  std::remove(small.c_str());
  std::remove(large.c_str());
  return 0;
}
