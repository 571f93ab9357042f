// make_track_examples FOLDER: writes the example tracks of examples/tracks
// from the simulated recordings of TrackSamples (the tests check that the
// files there are exactly what this writes).
#include "TrackExamples.h"

#include <fstream>
#include <iostream>

int main(int argc, char* argv[])
{
  if (argc != 2)
  {
    std::cerr << "usage: make_track_examples FOLDER\n";
    return 2;
  }
  for (const TrackExample& example : TrackExamples())
  {
    const std::string path = std::string(argv[1]) + "/" + example.FileName;
    std::ofstream file(path, std::ios::binary);
    file << example.Text;
    if (!file.flush())
    {
      std::cerr << path << ": cannot be written\n";
      return 1;
    }
  }
  return 0;
}
