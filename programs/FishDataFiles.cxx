/*=========================================================================

  Program:   Fish animation programs
  Module:    FishDataFiles.cxx

=========================================================================*/
#include "FishDataFiles.h"
#include "FishBody.h"

#include "DataLocations.h"

#include <cerrno>
#include <cstdio>
#include <vector>

//------------------------------------------------------------------------------
FishDataFiles FishDataFiles::InFolder(const std::string& folder)
{
  // Adds a slash only when the folder is non-empty and lacks one: "data" gives "data/" and "data/"
  // stays as is, while an empty folder leaves the bare file names.
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  return { prefix + fishbody::BackgroundFileName, prefix + fishbody::MeshFileName,
    prefix + fishbody::SkinFileName, prefix + fishbody::DeformationFileName };
}

//------------------------------------------------------------------------------
bool LocateFishDataFiles(FishDataFiles& files)
{
  // Collects the names of the files found in a shared place, so that a single note covers them all
  // once every lookup is done.
  std::vector<std::string> shared;
  auto locate = [&](std::string& path, const char* name)
  {
    const DataFileLocation location = LocateDataFile(name);
    path = location.Path;
    if (location.Shared)
    {
      shared.emplace_back(name);
    }
    return location.Found;
  };
  // Each of the four lookups writes its path even when nothing is found; only the mesh's result is
  // kept, so a missing background, skin or deformation file does not fail the call.
  locate(files.Background, fishbody::BackgroundFileName);
  const bool meshFound = locate(files.Mesh, fishbody::MeshFileName);
  locate(files.Skin, fishbody::SkinFileName);
  locate(files.Deformation, fishbody::DeformationFileName);
  // Checked only after all four lookups, so every path in files is set even when the call fails.
  if (!meshFound)
  {
    std::fprintf(stderr, "%s: the fish mesh is in none of the places looked in: %s\n",
      fishbody::MeshFileName, DataPlacesLookedIn().c_str());
    return false;
  }
  const std::string note = SharedDataNote(shared);
  if (!note.empty())
  {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, note.c_str());
  }
  return true;
}
