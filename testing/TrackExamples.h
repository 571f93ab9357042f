/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackExamples.h

=========================================================================*/
/**
 * The example tracks of examples/tracks, as the project makes them: a boat's
 * tour of a harbour (GPX 1.1, back where it began) and a glider's flight
 * along a ridge (IGC).
 */

#ifndef TrackExamples_h
#define TrackExamples_h

#include <string>
#include <vector>

struct TrackExample
{
  std::string FileName;
  std::string Text;
};

std::vector<TrackExample> TrackExamples();

#endif
