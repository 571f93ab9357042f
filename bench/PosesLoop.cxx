// The C++ side of bench/poses_benchmark.py: reads keyframes (time, x, y, z,
// angle, axis x, y, z, one a line) from standard input, builds the closed
// trajectory and times Evaluate at COUNT times spread over its period, in
// one loop, the fastest of ROUNDS rounds. Prints the seconds of that round
// and the sum of the positions' absolute coordinates, which keeps the loop
// from being optimised away and lets the script check that both sides
// computed the same poses.
//
//   PosesLoop COUNT ROUNDS <keyframes
#include "vtkNew.h"
#include "vtkTrajectory.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

int main(int argc, char* argv[])
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: PosesLoop COUNT ROUNDS <keyframes\n");
    return 2;
  }
  const long count = std::atol(argv[1]);
  const int rounds = std::atoi(argv[2]);
  vtkNew<vtkTrajectory> trajectory;
  float key[8];
  int keys = 0;
  while (std::cin >> key[0] >> key[1] >> key[2] >> key[3] >> key[4] >> key[5] >> key[6] >> key[7])
  {
    trajectory->AddKeyFrame(key[0], key[1], key[2], key[3], key[4], key[5], key[6], key[7]);
    ++keys;
  }
  trajectory->ClosedOn();
  const double period = trajectory->GetKeyFrameTime(keys - 1) - trajectory->GetKeyFrameTime(0) + 1;
  // The times before the clock starts, as the Python side has them.
  std::vector<float> times(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i)
  {
    times[i] = static_cast<float>(trajectory->GetKeyFrameTime(0) + period * i / count);
  }
  double best = 1e30, sum = 0;
  for (int round = 0; round < rounds; ++round)
  {
    sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i)
    {
      float x, y, z, angle, axis[3];
      trajectory->Evaluate(times[i], x, y, z, angle, axis);
      sum += std::fabs(x) + std::fabs(y) + std::fabs(z);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  std::printf("%.6f %.9g\n", best, sum);
  return 0;
}
