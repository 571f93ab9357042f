/*=========================================================================

  Program:   Fish animation programs
  Module:    ReportOutputs.cxx

=========================================================================*/
#include "ReportOutputs.h"

#include "ExitCleanup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Strips trailing slashes but keeps a lone "/": "out//" becomes "out", "/" stays "/", and an empty
// path stays empty, which SetFolder refuses.
std::string WithoutTrailingSlashes(std::string path)
{
  while (path.size() > 1 && path.back() == '/')
  {
    path.pop_back();
  }
  return path;
}

// The folder holding path: "." for a bare name and "/" for a name right under the root, so "a/b"
// gives "a" and "/b" gives "/".
std::string FolderPart(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The part after the last slash, which is empty when path ends in a slash.
std::string NamePart(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Making or renaming names inside a folder takes both write and search permission on it.
bool Writable(const std::string& folder)
{
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

// A hidden name beside name, set apart by the process id: folder "out", name "x.txt" and pid 42
// give "out/.x.txt.partial-42", so the same file always maps to the same staging name.
std::string Partial(const std::string& folder, const std::string& name)
{
  return folder + "/." + name + ".partial-" + std::to_string(getpid());
}

// The entry names in folder, less "." and ".."; empty when it cannot be opened.
std::vector<std::string> FilesIn(const std::string& folder)
{
  std::vector<std::string> names;
  if (DIR* listing = opendir(folder.c_str()))
  {
    while (dirent* entry = readdir(listing))
    {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      {
        names.push_back(entry->d_name);
      }
    }
    closedir(listing);
  }
  return names;
}
} // namespace

//------------------------------------------------------------------------------
ReportOutputs::ReportOutputs() = default;

//------------------------------------------------------------------------------
ReportOutputs::~ReportOutputs()
{
  // Anything not yet committed is removed when the outputs go.
  this->Discard();
}

//------------------------------------------------------------------------------
bool ReportOutputs::SetFolder(const std::string& folder, std::string& error)
{
  this->Folder = WithoutTrailingSlashes(folder);
  if (this->Folder.empty())
  {
    error = "the output folder has no name";
    return false;
  }
  // Prepare and Commit choose from this between staging inside the folder and renaming a staged
  // folder to its name.
  this->FolderExists = Exists(this->Folder);
  if (this->FolderExists && !IsFolder(this->Folder))
  {
    error = "'" + this->Folder + "' exists and is not a folder";
    return false;
  }
  if (this->FolderExists)
  {
    if (!Writable(this->Folder))
    {
      error = "the folder '" + this->Folder + "' cannot be written";
      return false;
    }
    return true;
  }
  // A folder still to be made needs a parent that exists and can be written, since Commit renames
  // the staged folder into it.
  const std::string parent = FolderPart(this->Folder);
  if (!IsFolder(parent))
  {
    error = "cannot make the folder '" + this->Folder + "': '" + parent + "' is no folder";
    return false;
  }
  if (!Writable(parent))
  {
    error = "cannot make the folder '" + this->Folder + "': '" + parent + "' cannot be written";
    return false;
  }
  return true;
}

//------------------------------------------------------------------------------
bool ReportOutputs::AddFile(const std::string& fileName, std::string& error)
{
  const std::string folder = FolderPart(fileName);
  // A name ending in a slash has an empty last part and is refused like an existing folder.
  if (NamePart(fileName).empty() || IsFolder(fileName))
  {
    error = "'" + fileName + "' is a folder, not a file name";
    return false;
  }
  if (!IsFolder(folder))
  {
    error = "the folder '" + folder + "' of '" + fileName + "' does not exist";
    return false;
  }
  if (!Writable(folder))
  {
    error = "the folder '" + folder + "' of '" + fileName + "' cannot be written";
    return false;
  }
  this->Files.push_back(fileName);
  return true;
}

//------------------------------------------------------------------------------
bool ReportOutputs::Prepare(std::string& error)
{
  // An existing folder gets a hidden staging folder inside it; otherwise the staging folder is a
  // hidden sibling named after the folder, which Commit renames to the folder's own name.
  this->Staging = this->FolderExists ? Partial(this->Folder, "pelagrin-report")
                                     : Partial(FolderPart(this->Folder), NamePart(this->Folder));
  if (mkdir(this->Staging.c_str(), 0755) != 0)
  {
    error = "cannot make '" + this->Staging + "': " + std::strerror(errno);
    return false;
  }
  this->Prepared = true;
  // Registered only once mkdir has succeeded, so an exit at once finds a staging folder to remove.
  this->DiscardOnExit = std::make_unique<ExitCleanup>([this] { this->Discard(); });
  return true;
}

//------------------------------------------------------------------------------
std::string ReportOutputs::InFolder(const std::string& name) const
{
  return this->Staging + "/" + name;
}

//------------------------------------------------------------------------------
std::string ReportOutputs::ForFile(const std::string& fileName) const
{
  // Callers write a file given to AddFile here, and Commit renames it from here.
  return Partial(FolderPart(fileName), NamePart(fileName));
}

//------------------------------------------------------------------------------
// The files outside the folder first: their renames are the ones most
// likely to fail, and nothing is in place yet when they do.
bool ReportOutputs::Commit(std::string& error)
{
  for (const std::string& file : this->Files)
  {
    if (std::rename(this->ForFile(file).c_str(), file.c_str()) != 0)
    {
      error =
        "cannot rename '" + this->ForFile(file) + "' to '" + file + "': " + std::strerror(errno);
      return false;
    }
  }
  // Once all are in place, Discard no longer touches them.
  this->Files.clear();
  if (!this->FolderExists)
  {
    if (std::rename(this->Staging.c_str(), this->Folder.c_str()) != 0)
    {
      error =
        "cannot rename '" + this->Staging + "' to '" + this->Folder + "': " + std::strerror(errno);
      return false;
    }
    // The staging folder is now the output folder itself, so Discard must leave it alone.
    this->Prepared = false;
    return true;
  }
  // In an existing folder each staged file is renamed on its own, replacing a file of the same
  // name there.
  for (const std::string& name : FilesIn(this->Staging))
  {
    const std::string to = this->Folder + "/" + name;
    if (std::rename(this->InFolder(name).c_str(), to.c_str()) != 0)
    {
      error = "cannot move '" + to + "' into place: " + std::strerror(errno);
      return false;
    }
  }
  // The moves have emptied it, so rmdir can take it away.
  rmdir(this->Staging.c_str());
  this->Prepared = false;
  return true;
}

//------------------------------------------------------------------------------
void ReportOutputs::Discard()
{
  for (const std::string& file : this->Files)
  {
    std::remove(this->ForFile(file).c_str());
  }
  // Before Prepare, or after a commit, there is no staging folder; files still in Files were
  // removed by the loop above.
  if (!this->Prepared)
  {
    return;
  }
  for (const std::string& name : FilesIn(this->Staging))
  {
    std::remove(this->InFolder(name).c_str());
  }
  rmdir(this->Staging.c_str());
  // A second Discard, such as the destructor after the exit cleanup, then skips the staging
  // folder.
  this->Prepared = false;
}
