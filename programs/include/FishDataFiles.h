/*=========================================================================

  Program:   Fish animation programs
  Module:    FishDataFiles.h

=========================================================================*/
/**
 * The four files a program reads (FishBody.h names them), each where it is
 * read from.
 */

#ifndef FishDataFiles_h
#define FishDataFiles_h

#include <string>

struct FishDataFiles
{
  std::string Background;
  std::string Mesh;
  std::string Skin;
  std::string Deformation;

  /**
   * The four in folder ("" for the working directory), and nowhere else.
   */
  static FishDataFiles InFolder(const std::string& folder);
};

/**
 * The four, each from the working directory where it is there and from the
 * shared data folder otherwise (DataLocations.h), with one note on standard
 * error naming those taken from there. False, after one line naming the
 * places looked in, when the fish's mesh is in neither: nothing can be
 * drawn without it. A file missing from both places keeps its name in the
 * working directory, for its reader to treat as missing.
 */
bool LocateFishDataFiles(FishDataFiles& files);

#endif
