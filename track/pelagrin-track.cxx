/*=========================================================================

  Program:   Fish animation programs
  Module:    pelagrin-track.cxx

=========================================================================*/
// pelagrin-track TRACK OUT.csv [options]: a recorded track becomes a
// keyframe file (see TrackCommand.h).
#include "TrackCommand.h"

int main(int argc, char* argv[])
{
  return RunTrackCommand(argc, argv);
}
