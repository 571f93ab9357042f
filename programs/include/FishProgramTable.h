/*=========================================================================

  Program:   Fish animation programs
  Module:    FishProgramTable.h

=========================================================================*/
/**
 * The settings of the five programs, each under its own name, all of them
 * in one table by name (made from the list of programs in
 * programs/CMakeLists.txt, where they are named once), and the settings
 * that swim a keyframe file's path. A program's entry runs its row; the
 * recorder and the tests find a program's row by its name.
 */

#ifndef FishProgramTable_h
#define FishProgramTable_h

#include "FishProgram.h"

#include <vector>

extern const FishProgramConstants PelagrinEight;
extern const FishProgramConstants PelagrinRing;
extern const FishProgramConstants PelagrinEightBare;
extern const FishProgramConstants PelagrinRingBare;
extern const FishProgramConstants Moorwhisk;

struct NamedFishProgram
{
  const char* Name;
  const FishProgramConstants* Constants;
};

/**
 * The five programs, in the order the README lists them.
 */
const std::vector<NamedFishProgram>& FishPrograms();

/**
 * The settings of the program of that name, or nullptr.
 */
const FishProgramConstants* FindFishProgram(const char* name);

/**
 * The entry of the program of that name: runs it as its main does. An
 * unknown name is a mistake of the build: a line on standard error and
 * status 2.
 */
int RunNamedFishProgram(const char* name);

/**
 * The settings that swim a user's path (keyframes read from a file, and
 * the pass built of them, which must outlive them) in the programs'
 * window, with or without the path drawn, the fish fishLength long in the
 * path's units (0: its own size), a cycle's frames capped at maxFrames.
 */
FishProgramConstants KeyFramePathConstants(const std::vector<FishKeyFrame>& keyFrames,
  const FishPathPass& pass, bool showPath, double fishLength, int maxFrames);

#endif
