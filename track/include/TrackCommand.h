/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackCommand.h

=========================================================================*/
/**
 * pelagrin-track: a recorded track (GPX, IGC or CSV) becomes a keyframe
 * file of the fewest keyframes whose swum path passes within a tolerance of
 * every fix at the fix's own time.
 *
 * Exit status: 0 when written; 2, with one line on standard error and
 * nothing written, for a wrong command line, a track that cannot be used or
 * an output that cannot be written.
 */

#ifndef TrackCommand_h
#define TrackCommand_h

int RunTrackCommand(int argc, char* argv[]);

#endif
