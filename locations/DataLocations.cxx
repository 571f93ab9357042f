/*=========================================================================

  Program:   Fish animation programs
  Module:    DataLocations.cxx

=========================================================================*/
#include "DataLocations.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// Uses the error_code overload so that a path that cannot be examined counts as no file instead of
// throwing.
bool IsFile(const fs::path& path)
{
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& names)
{
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
  {
    if (i > 0)
    {
      // For three names, i = 1 adds ", " and i = 2 adds " and ", giving "a, b and c".
      text += i + 1 == names.size() ? " and " : ", ";
    }
    text += names[i];
  }
  return text;
}
} // namespace

//------------------------------------------------------------------------------
std::string SharedDataFolder()
{
  std::error_code error;
  // On Linux this link names the running executable; if it cannot be read, the function gives "".
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error)
  {
    return std::string();
  }
  // Two parent_path calls go from the executable to its folder and then up one; /usr/bin/tool
  // gives /usr/share/pelagrin.
  const fs::path folder = executable.parent_path().parent_path() / "share" / "pelagrin";
  const fs::path whole = fs::weakly_canonical(folder, error);
  // If weakly_canonical fails, the path is still normalised lexically, so ".." is removed but
  // links stay.
  return (error ? folder.lexically_normal() : whole).string();
}

//------------------------------------------------------------------------------
DataFileLocation LocateDataFile(const std::string& name)
{
  DataFileLocation location;
  // When neither place has the file, Path stays the bare name, so the reader reports it missing.
  location.Path = name;
  if (IsFile(name))
  {
    location.Found = true;
    return location;
  }
  const std::string shared = SharedDataFolder();
  if (!shared.empty() && IsFile(fs::path(shared) / name))
  {
    location.Path = (fs::path(shared) / name).string();
    location.Found = true;
    location.Shared = true;
  }
  return location;
}

//------------------------------------------------------------------------------
std::string DataPlacesLookedIn()
{
  std::error_code error;
  const fs::path here = fs::current_path(error);
  std::string places = "the working directory";
  // The working directory's path is added only when it can be read.
  if (!error)
  {
    places += " (" + here.string() + ")";
  }
  const std::string shared = SharedDataFolder();
  return shared.empty() ? places : places + " and " + shared;
}

//------------------------------------------------------------------------------
std::string SharedDataNote(const std::vector<std::string>& names)
{
  if (names.empty())
  {
    return std::string();
  }
  return Listed(names) + (names.size() == 1 ? " is" : " are") +
    " not in the working directory: read from " + SharedDataFolder();
}
