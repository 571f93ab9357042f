/*=========================================================================

  Program:   Fish animation programs
  Module:    OutputTarget.cxx

=========================================================================*/
#include "OutputTarget.h"

#include "ExitCleanup.h"
#include "RecordingRequest.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A file that cannot be stat'ed counts as 0 bytes, so it adds nothing to the size reported.
long long SizeOf(const std::string& path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}
} // namespace

//------------------------------------------------------------------------------
OutputTarget::OutputTarget(const std::string& output, bool severalFiles)
  : Final(output)
  , SeveralFiles(severalFiles)
{
  // The process id keeps two runs writing the same output from sharing one scratch name.
  const std::string partial = ".partial-" + std::to_string(getpid());
  // Several files go to a folder of their own, under their final names;
  // ffmpeg reads a frame number pattern in the whole path, so the folder's
  // name holds none.
  this->Scratch = FolderOf(this->Final) + "/." +
    (this->SeveralFiles ? std::string("pelagrin-record-files") : BaseNameOf(this->Final)) + partial;
  // For "out/fish.mp4" in process 812, Scratch and Temporary are both "out/.fish.mp4.partial-812";
  // for "out/fish%04d.png", Scratch is "out/.pelagrin-record-files.partial-812" and the encoder
  // writes "fish%04d.png" inside it.
  this->Temporary =
    this->SeveralFiles ? this->Scratch + "/" + BaseNameOf(this->Final) : this->Scratch;
}

//------------------------------------------------------------------------------
OutputTarget::~OutputTarget()
{
  // After a commit, Prepared is false and nothing is removed.
  this->Discard();
}

//------------------------------------------------------------------------------
bool OutputTarget::Prepare(std::string& error)
{
  // A single file needs no room made for it beforehand; only several files need their folder.
  if (this->SeveralFiles && mkdir(this->Scratch.c_str(), 0755) != 0)
  {
    error = "cannot make '" + this->Scratch + "': " + std::strerror(errno);
    return false;
  }
  // Prepared is set before the exit cleanup is registered, as Discard does nothing while it is
  // false.
  this->Prepared = true;
  this->DiscardOnExit = std::make_unique<ExitCleanup>([this] { this->Discard(); });
  return true;
}

//------------------------------------------------------------------------------
bool OutputTarget::Commit(long long& bytes, std::string& error)
{
  bytes = 0;
  if (!this->SeveralFiles)
  {
    // Measured before the rename, under the name the encoder wrote.
    bytes = SizeOf(this->Temporary);
    if (std::rename(this->Temporary.c_str(), this->Final.c_str()) != 0)
    {
      error = "cannot rename the output to '" + this->Final + "': " + std::strerror(errno);
      return false;
    }
    this->Prepared = false;
    return true;
  }
  // Sorted names put "fish-skin.jpg" before "fish.bin" before "fish.gltf" ('-' sorts before '.',
  // 'b' before 'g'), so the .gltf arrives last. A failed move leaves the files already moved in
  // place and Prepared true, so Discard later removes only those still in the scratch folder.
  for (const std::string& name : this->ScratchFiles())
  {
    const std::string from = this->Scratch + "/" + name;
    const std::string to = FolderOf(this->Final) + "/" + name;
    bytes += SizeOf(from);
    if (std::rename(from.c_str(), to.c_str()) != 0)
    {
      error = "cannot move '" + to + "' into place: " + std::strerror(errno);
      return false;
    }
  }
  // Its result is ignored: every file is in place by now.
  rmdir(this->Scratch.c_str());
  this->Prepared = false;
  return true;
}

//------------------------------------------------------------------------------
void OutputTarget::Discard()
{
  // Covers both a target never prepared and one already committed or discarded, so the destructor
  // and the exit cleanup may both call it.
  if (!this->Prepared)
  {
    return;
  }
  if (this->SeveralFiles)
  {
    for (const std::string& name : this->ScratchFiles())
    {
      std::remove((this->Scratch + "/" + name).c_str());
    }
    rmdir(this->Scratch.c_str());
  }
  else
  {
    std::remove(this->Temporary.c_str());
  }
  this->Prepared = false;
}

//------------------------------------------------------------------------------
std::vector<std::string> OutputTarget::ScratchFiles() const
{
  std::vector<std::string> names;
  // A folder that cannot be opened gives no names.
  if (DIR* folder = opendir(this->Scratch.c_str()))
  {
    while (dirent* entry = readdir(folder))
    {
      // Skips ".", ".." and any hidden name.
      if (entry->d_name[0] != '.')
      {
        names.push_back(entry->d_name);
      }
    }
    closedir(folder);
  }
  // readdir's order is unspecified; Commit needs the sorted one.
  std::sort(names.begin(), names.end());
  return names;
}
