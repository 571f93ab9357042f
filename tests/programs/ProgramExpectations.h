/*=========================================================================

  Program:   Fish animation programs
  Module:    ProgramExpectations.h

=========================================================================*/
/**
 * What each of the programs is expected to be, written out apart from
 * the programs' own constants: keyframes, window, camera zoom, whether the
 * path is shown and frames per cycle. A program test is built once per
 * program; ProgramUnderTest() names it and RunProgramUnderTest() runs it.
 */

#ifndef ProgramExpectations_h
#define ProgramExpectations_h

#include "KeyFrameTables.h"
#include "ProgramUnderTest.h"

#include "vtkPolyData.h"
#include "vtkPolyDataReader.h"
#include "vtkSmartPointer.h"
#include "vtkTrajectory.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

struct ProgramExpectation
{
  const char* Program;
  const KeyFrameRow* Keys;
  int NumberOfKeys;
  int Width;
  int Height;
  double Zoom;
  bool PathShown;
  int FramesPerCycle;
  // The scene camera frames the whole path (a keyframe file's path) rather
  // than standing where the five programs' camera stands.
  bool FramedCamera = false;
  // How many times the size of the table it was made from the path is, and
  // the fish's length on it (0: the fish's own size).
  double PathScale = 1;
  double FishLength = 0;
};

/**
 * A table of eight keyframes with its positions scaled.
 */
inline constexpr std::array<KeyFrameRow, 8> ScaledRows(const KeyFrameRow (&rows)[8], float scale)
{
  std::array<KeyFrameRow, 8> scaled{};
  for (int i = 0; i < 8; ++i)
  {
    scaled[i] = { rows[i].Time, rows[i].X * scale, rows[i].Y * scale, rows[i].Z * scale,
      rows[i].Angle };
  }
  return scaled;
}

// pelagrin-swim's path at a thousandth and a thousand times its size: 0.004
// and 4000 units across, far from the fish's own size. The fish is drawn in
// proportion: 0.4 and 0.15 times the path's size.
inline constexpr std::array<KeyFrameRow, 8> SwimTinyTable = ScaledRows(SwimTestTable, 0.001f);
inline constexpr std::array<KeyFrameRow, 8> SwimHugeTable = ScaledRows(SwimTestTable, 1000.0f);

inline constexpr ProgramExpectation ProgramExpectations[] = {
  { "pelagrin-eight", FigureEightTable, 8, 640, 480, 1.1, true, 320 },
  { "pelagrin-ring", RingTable, 8, 640, 480, 2.0, true, 320 },
  { "pelagrin-eight-bare", FigureEightTable, 8, 640, 480, 1.1, false, 320 },
  { "pelagrin-ring-bare", RingTable, 8, 640, 480, 2.0, false, 320 },
  { "moorwhisk", MooringTable, 1, 320, 240, 5.0, false, 22 },
  { "pelagrin-swim", SwimTestTable, 8, 640, 480, 1.0, true, 320, true },
  { "pelagrin-swim-tiny", SwimTinyTable.data(), 8, 640, 480, 1.0, true, 320, true, 0.001, 0.0016 },
  { "pelagrin-swim-huge", SwimHugeTable.data(), 8, 640, 480, 1.0, true, 320, true, 1000, 600 },
};

inline constexpr int AnimationCycles = 10;
inline constexpr int SamplesPerKeyFrame = 40;

/**
 * The name of the program that this test executable runs.
 */

inline const ProgramExpectation& ThisProgram()
{
  for (const ProgramExpectation& e : ProgramExpectations)
  {
    if (std::strcmp(e.Program, ProgramUnderTest()) == 0)
    {
      return e;
    }
  }
  throw std::runtime_error(std::string("unknown program ") + ProgramUnderTest());
}

/**
 * How many times its own size the program draws the fish: the fish's
 * length over the largest side of the mesh "fish.vtk" in the working
 * directory.
 */
inline double FishScale(const ProgramExpectation& e)
{
  if (e.FishLength == 0)
  {
    return 1;
  }
  auto reader = vtkSmartPointer<vtkPolyDataReader>::New();
  reader->SetFileName("fish.vtk");
  reader->Update();
  double b[6];
  reader->GetOutput()->GetBounds(b);
  return e.FishLength / std::max({ b[1] - b[0], b[3] - b[2], b[5] - b[4] });
}

/**
 * The program's closed trajectory, built from the expected keyframes. The
 * caller deletes it.
 */
inline vtkTrajectory* NewTrajectory(const ProgramExpectation& e)
{
  vtkTrajectory* trajectory = vtkTrajectory::New();
  for (int i = 0; i < e.NumberOfKeys; ++i)
  {
    const KeyFrameRow& k = e.Keys[i];
    trajectory->AddKeyFrame(k.Time, k.X, k.Y, k.Z, k.Angle, 0, 0, 1);
  }
  trajectory->ClosedOn();
  return trajectory;
}

/**
 * The first keyframe's time, where the path's samples and the animation's
 * clock start.
 */
inline float StartTime(const ProgramExpectation& e)
{
  return e.Keys[0].Time;
}

/**
 * The path's time step: the closed span over one less than the samples.
 */
inline float TimeStep(const ProgramExpectation& e)
{
  return static_cast<float>((1 + (e.Keys[e.NumberOfKeys - 1].Time - e.Keys[0].Time)) /
    (SamplesPerKeyFrame * e.NumberOfKeys - 1));
}

#endif
