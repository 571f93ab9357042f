/*=========================================================================

  Program:   Fish animation programs
  Module:    DataLocations.h

=========================================================================*/
/**
 * Where the programs and tools find the data they read (the fish's files,
 * the web page's viewer): the working directory first, then the shared
 * data folder, "share/pelagrin" beside the folder of the running
 * executable. Installed, that is PREFIX/share/pelagrin for PREFIX/bin; in
 * the build tree, BUILD/share/pelagrin for the programs in BUILD/run.
 */

#ifndef DataLocations_h
#define DataLocations_h

#include <string>
#include <vector>

/**
 * The shared data folder of the running executable, its path made whole
 * (no "..", links resolved), or "" when the executable's own path cannot be
 * read.
 */
std::string SharedDataFolder();

struct DataFileLocation
{
  // Where to read the file: the working directory's name when the file is
  // there, or in neither place (so that its reader says it is missing as
  // before); the shared folder's otherwise.
  std::string Path;
  bool Found = false;
  bool Shared = false; // taken from the shared data folder
};

/**
 * A data file by its name: in the working directory, else in the shared
 * data folder.
 */
DataFileLocation LocateDataFile(const std::string& name);

/**
 * The places LocateDataFile looks in, for a message: "the working
 * directory (/home/me) and /usr/share/pelagrin".
 */
std::string DataPlacesLookedIn();

/**
 * The note for the files of names that were taken from the shared data
 * folder, one line: "fish.vtk and fish.bmp are not in the working
 * directory: read from /usr/share/pelagrin"; "" when there are none.
 */
std::string SharedDataNote(const std::vector<std::string>& names);

#endif
