/*=========================================================================

  Program:   Fish animation programs
  Module:    FishProgramTable.cxx

=========================================================================*/
#include "FishProgramTable.h"

#include "FishPaths.h"

#include <cstdio>
#include <cstring>

namespace
{
// All four path-swimming entries below share this frames-per-cycle value, taken from the
// constants' own default.
constexpr int PerPathSample = FishProgramConstants::FramesPerPathSample;
// The window of the programs that swim a path.
constexpr int PathWindowWidth = 640;
constexpr int PathWindowHeight = 480;
// This is the same status 2 that the help gives for a wrong argument, here used for a name missing
// from the table.
constexpr int WrongProgram = 2;
}

// Keyframes, window width and height, camera zoom, path shown, frames per
// cycle.
const FishProgramConstants PelagrinEight = { FigureEightKeyFrames, CountOf(FigureEightKeyFrames),
  PathWindowWidth, PathWindowHeight, 1.1, true, PerPathSample };
const FishProgramConstants PelagrinRing = { RingKeyFrames, CountOf(RingKeyFrames), PathWindowWidth,
  PathWindowHeight, 2.0, true, PerPathSample };
const FishProgramConstants PelagrinEightBare = { FigureEightKeyFrames,
  CountOf(FigureEightKeyFrames), PathWindowWidth, PathWindowHeight, 1.1, false, PerPathSample };
const FishProgramConstants PelagrinRingBare = { RingKeyFrames, CountOf(RingKeyFrames),
  PathWindowWidth, PathWindowHeight, 2.0, false, PerPathSample };
// The fish holds its place: a cycle is a fixed 22 frames.
const FishProgramConstants Moorwhisk = { MooringKeyFrames, CountOf(MooringKeyFrames), 320, 240, 5.0,
  false, 22 };

//------------------------------------------------------------------------------
const std::vector<NamedFishProgram>& FishPrograms()
{
  // The table is a function-local static, built from the included rows on the first call; every
  // later call returns the same vector.
  static const std::vector<NamedFishProgram> programs = {
#include "FishProgramRows.inc"
  };
  return programs;
}

//------------------------------------------------------------------------------
const FishProgramConstants* FindFishProgram(const char* name)
{
  // The search is linear, and the first row whose Name matches exactly wins; an unknown name
  // yields nullptr. Because strcmp is used, name must not be null.
  for (const NamedFishProgram& program : FishPrograms())
  {
    if (std::strcmp(program.Name, name) == 0)
    {
      return program.Constants;
    }
  }
  return nullptr;
}

//------------------------------------------------------------------------------
int RunNamedFishProgram(const char* name)
{
  // An unknown name is reported on standard error and never reaches RunFishProgram.
  const FishProgramConstants* constants = FindFishProgram(name);
  if (!constants)
  {
    std::fprintf(stderr, "%s: no program of the table has this name\n", name);
    return WrongProgram;
  }
  return RunFishProgram(*constants);
}

//------------------------------------------------------------------------------
FishProgramConstants KeyFramePathConstants(const std::vector<FishKeyFrame>& keyFrames,
  const FishPathPass& pass, bool showPath, double fishLength, int maxFrames)
{
  // The keyframe pointer and, below, Pass both borrow the caller's objects, so the vector and the
  // pass must outlive the constants returned here. The zoom of 1.0 applies together with
  // FrameWholePath.
  FishProgramConstants constants = { keyFrames.data(), static_cast<int>(keyFrames.size()),
    PathWindowWidth, PathWindowHeight, 1.0, showPath, PerPathSample };
  constants.FrameWholePath = true;
  constants.FishLength = fishLength;
  constants.Pass = &pass;
  // This caps the frames in one cycle, on top of the per-sample frame count set above.
  constants.MaxFramesPerCycle = maxFrames;
  return constants;
}
