/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackExamples.cxx

=========================================================================*/
#include "TrackExamples.h"

#include "TrackSamples.h"

//------------------------------------------------------------------------------
std::vector<TrackExample> TrackExamples()
{
  // The harbour origin keeps SampleOrigin's default Time, while the ridge sets its own start; each
  // origin becomes the centre of its track's local plane.
  SampleOrigin harbour;
  harbour.Latitude = 43.29;
  harbour.Longitude = 5.36;
  harbour.Height = 50.0;
  SampleOrigin ridge;
  ridge.Latitude = 46.6;
  ridge.Longitude = 7.9;
  ridge.Height = 1800.0;
  ridge.Time = 1720000000.0;
  // The fixed seeds 11 and 5 give the same two files on every run.
  return { { "harbour-tour.gpx",
             GpxText(SimulateTrack(SimulatedKind::BoatTour, 1800, 11, harbour), "1.1") },
    { "ridge-flight.igc", IgcText(SimulateTrack(SimulatedKind::GliderFlight, 1500, 5, ridge)) } };
}
