/*=========================================================================

  Program:   Fish animation programs
  Module:    OutputFiles.cxx

=========================================================================*/
#include "OutputFiles.h"

#include "FileNames.h"
#include "StaleTemporaries.h"
#include "TemporaryNames.h"
#include "UndoRecord.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

// One file going into place: from its temporary to its target; Aside is
// the replaced file kept until the commit ends.
struct OutputFiles::Placement
{
  std::string From;
  std::string To;
  bool KeepBackup = false;
  // This points at the owning Output's undo step, so Place can clear that step once the temporary
  // has become the target. It is null for files taken from a folder of files, whose folder keeps
  // its own step.
  UndoStep** Temporary = nullptr;
  // This is the step that undoes the placement: either putting Aside back at To, or removing a To
  // that did not exist before.
  UndoStep* Placed = nullptr;
  std::string Aside;
};

namespace
{
// Names another process holds are passed over this many times.
constexpr int Attempts = 100;

std::string Cannot(const std::string& what, const std::string& fileName, int number)
{
  // Here number is an errno value. For example, this can give "cannot write out.txt: No space left
  // on device".
  return "cannot " + what + " " + fileName + ": " + std::strerror(number);
}

// Writes contents whole and flushes them to the disk; 0 or the error.
int WriteWhole(int descriptor, const std::string& contents)
{
  std::size_t written = 0;
  while (written < contents.size())
  {
    // The write may take fewer bytes than asked, so the loop resumes after those already written.
    // An interrupted write is tried again.
    const ssize_t step = write(descriptor, contents.data() + written, contents.size() - written);
    if (step < 0 && errno == EINTR)
    {
      continue;
    }
    if (step <= 0)
    {
      // A write of nothing says the disk is full without saying it.
      return step < 0 ? errno : ENOSPC;
    }
    written += static_cast<std::size_t>(step);
  }
  // The flush puts the contents on the disk before anything renames the file into place.
  return fsync(descriptor) == 0 ? 0 : errno;
}

// Writes and closes; 0 or the first error.
int WriteAndClose(int descriptor, const std::string& contents)
{
  const int problem = WriteWhole(descriptor, contents);
  // A close error is reported only when writing had none, so the first error is the one returned.
  if (close(descriptor) != 0 && problem == 0)
  {
    return errno;
  }
  return problem;
}

// The renames are on the disk once their folders are.
void FlushFolder(const std::string& folder)
{
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0)
  {
    fsync(descriptor);
    close(descriptor);
  }
}

// The listed flag tells an unreadable folder apart from an empty one, which an empty list alone
// cannot. Sorting makes the files go into place in name order.
std::vector<std::string> SortedFilesIn(const std::string& folder, bool& listed)
{
  std::vector<std::string> names;
  DIR* listing = opendir(folder.c_str());
  listed = listing != nullptr;
  if (listing)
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
  std::sort(names.begin(), names.end());
  return names;
}

// Makes a new temporary in folder, a file (open for writing) or a folder
// of files, with its undo step; 0 or the error. It is made here, by this
// call: never an existing one, never through a link; a name that another
// process holds is passed over.
int MakeTemporary(
  const std::string& folder, bool isFolder, std::string& path, UndoStep*& undo, int& descriptor)
{
  // Stale temporaries in the folder are removed before a new name is chosen there.
  RemoveStaleTemporaries(folder);
  for (int attempt = 0; attempt < Attempts; ++attempt)
  {
    path = NewTemporaryName(folder);
    // The undo step is recorded before the file or folder is made, so the new entry never exists
    // without a step that removes it.
    undo = RecordUndo(isFolder ? UndoKind::RemoveFolder : UndoKind::RemoveFile, path);
    descriptor = isFolder
      ? mkdir(path.c_str(), 0777)
      : open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor >= 0)
    {
      return 0;
    }
    const int problem = errno;
    // A failed attempt made nothing, so its step is dropped rather than run.
    ForgetUndo(undo);
    if (problem != EEXIST)
    {
      return problem;
    }
  }
  // This is reached only after all 100 names were taken by others.
  return EEXIST;
}

// Checks the new file, gives it the permissions of the file it replaces
// and flushes it; 0 or the error, with its size.
int FlushNewFile(const std::string& path, const struct stat* replaced, long long& size)
{
  // The temporary is opened by name again, and O_NOFOLLOW refuses a link found there. It must also
  // prove to be a regular file.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0)
  {
    return errno;
  }
  struct stat info;
  int problem = 0;
  if (fstat(descriptor, &info) != 0)
  {
    problem = errno;
  }
  else if (!S_ISREG(info.st_mode))
  {
    problem = EINVAL;
  }
  else if (replaced && fchmod(descriptor, replaced->st_mode & 07777) != 0)
  {
    problem = errno;
  }
  else if (fsync(descriptor) != 0)
  {
    problem = errno;
  }
  // The size is given only when every check passes. Place adds it to Bytes.
  size = problem == 0 ? static_cast<long long>(info.st_size) : 0;
  close(descriptor);
  return problem;
}
} // namespace

//------------------------------------------------------------------------------
OutputFiles::~OutputFiles()
{
  this->Discard();
}

//------------------------------------------------------------------------------
bool OutputFiles::MakeFolder(const std::string& folder, std::string& error)
{
  // Without trailing slashes, "out/" and "out" are one folder, and the undo step records the plain
  // name. A folder that already exists is accepted and never recorded, so Discard never removes a
  // folder this object did not make.
  const std::string name = WithoutTrailingSlashes(folder);
  struct stat info;
  if (stat(name.c_str(), &info) == 0)
  {
    if (!S_ISDIR(info.st_mode))
    {
      error = "'" + name + "' exists and is not a folder";
      return false;
    }
    return true;
  }
  // Discard runs this step in reverse order of making, and Finish forgets it, which keeps the
  // folder.
  UndoStep* undo = RecordUndo(UndoKind::RemoveEmptyFolder, name);
  if (mkdir(name.c_str(), 0777) != 0)
  {
    ForgetUndo(undo);
    error = Cannot("make the folder", name, errno);
    return false;
  }
  this->MadeFolders.push_back(undo);
  return true;
}

//------------------------------------------------------------------------------
bool OutputFiles::Add(
  const std::string& target, std::string& temporary, std::string& error, bool keepBackup, int* open)
{
  int descriptor = -1;
  UndoStep* undo = nullptr;
  // The temporary is made in the target's own folder, so placing it later is a rename within one
  // folder.
  if (const int problem = MakeTemporary(FolderOf(target), false, temporary, undo, descriptor))
  {
    error = Cannot("write", target, problem);
    return false;
  }
  // When the descriptor is handed out, the caller owns it and must write and close it. Otherwise
  // it is closed here, and the caller writes the temporary by name.
  if (open)
  {
    *open = descriptor;
  }
  else
  {
    close(descriptor);
  }
  // Nothing reaches the target until Commit. Until then the temporary is removed by its undo step,
  // through Discard or the destructor.
  this->Outputs.push_back({ target, temporary, false, keepBackup, undo });
  return true;
}

//------------------------------------------------------------------------------
bool OutputFiles::Write(
  const std::string& target, const std::string& contents, std::string& error, bool keepBackup)
{
  int descriptor = -1;
  std::string temporary;
  UndoStep* undo = nullptr;
  int problem = MakeTemporary(FolderOf(target), false, temporary, undo, descriptor);
  if (problem == 0 && (problem = WriteAndClose(descriptor, contents)) != 0)
  {
    // A temporary that could not be written is removed at once and never joins Outputs.
    RunUndo(undo);
  }
  if (problem != 0)
  {
    error = Cannot("write", target, problem);
    return false;
  }
  this->Outputs.push_back({ target, temporary, false, keepBackup, undo });
  return true;
}

//------------------------------------------------------------------------------
bool OutputFiles::AddFiles(const std::string& folder, std::string& staging, std::string& error)
{
  const std::string into = WithoutTrailingSlashes(folder);
  int made = -1;
  UndoStep* undo = nullptr;
  // The staging folder is made inside the target folder itself, so each of its files later moves
  // in by a rename within that tree. Here made receives mkdir's result and is not a descriptor.
  if (const int problem = MakeTemporary(into, true, staging, undo, made))
  {
    error = Cannot("write into", into, problem);
    return false;
  }
  // Files in a folder of files never keep a backup.
  this->Outputs.push_back({ into, staging, true, false, undo });
  return true;
}

//------------------------------------------------------------------------------
std::vector<OutputFiles::Placement> OutputFiles::Placements(std::string& error) const
{
  std::vector<Placement> placements;
  for (const Output& output : this->Outputs)
  {
    if (!output.Folder)
    {
      Placement placement;
      placement.From = output.Temporary;
      placement.To = output.Target;
      placement.KeepBackup = output.KeepBackup;
      // Place must clear this Output's step after the rename, and Placements is const, hence the
      // cast. Commit does not change Outputs between Placements and the end of the Place loop, so
      // the pointer stays valid throughout.
      placement.Temporary = const_cast<UndoStep**>(&output.Undo);
      placements.push_back(placement);
      continue;
    }
    bool listed = false;
    // Each file in the staging folder becomes a placement of its own, with no Temporary and no
    // backup. The staging folder's own step stays with its Output.
    for (const std::string& name : SortedFilesIn(output.Temporary, listed))
    {
      Placement placement;
      placement.From = output.Temporary + "/" + name;
      placement.To = output.Target + "/" + name;
      placements.push_back(placement);
    }
    // An unreadable staging folder sets error, and Commit then places nothing at all.
    if (!listed)
    {
      error = Cannot("read", output.Temporary, errno);
    }
  }
  return placements;
}

//------------------------------------------------------------------------------
bool OutputFiles::Place(Placement& placement, std::string& error)
{
  struct stat replaced;
  // Nothing stands at the name, or a regular file does. Anything else at the name stops this
  // placement before anything moves.
  const bool replacing = stat(placement.To.c_str(), &replaced) == 0;
  if (replacing && !S_ISREG(replaced.st_mode))
  {
    error = "cannot write " + placement.To + ": it is no regular file";
    return false;
  }
  struct stat backup;
  // The backup name is checked before anything moves, because Finish will rename the aside copy
  // over it.
  if (replacing && placement.KeepBackup && stat((placement.To + ".bak").c_str(), &backup) == 0 &&
    !S_ISREG(backup.st_mode))
  {
    error = "cannot write " + placement.To + ".bak: it is no regular file";
    return false;
  }
  long long size = 0;
  if (const int problem = FlushNewFile(placement.From, replacing ? &replaced : nullptr, size))
  {
    error = Cannot("write", placement.To, problem);
    return false;
  }
  if (replacing)
  {
    // The replaced file stays reachable under a second name (a second link
    // where the file system has them, so that its own name never goes
    // missing) until the commit ends.
    int problem = EEXIST;
    for (int attempt = 0; attempt < Attempts && problem == EEXIST; ++attempt)
    {
      // A name someone else holds is passed over, never renamed over.
      placement.Aside = NewTemporaryName(FolderOf(placement.To));
      placement.Placed = RecordUndo(UndoKind::PutBack, placement.Aside, placement.To);
      // A hard link is tried first, so the target name never goes missing. If link fails with
      // anything but EEXIST, renameat2 with RENAME_NOREPLACE moves the target aside instead, never
      // over a file already at Aside. In that case the name stays empty until the rename below
      // fills it.
      problem = link(placement.To.c_str(), placement.Aside.c_str()) == 0 ? 0 : errno;
      if (problem != 0 && problem != EEXIST &&
        renameat2(
          AT_FDCWD, placement.To.c_str(), AT_FDCWD, placement.Aside.c_str(), RENAME_NOREPLACE) == 0)
      {
        problem = 0;
      }
      else if (problem != 0)
      {
        // Here errno is either link's EEXIST or renameat2's own error. Only EEXIST makes the loop
        // try another name.
        problem = errno;
      }
      if (problem != 0)
      {
        ForgetUndo(placement.Placed);
        placement.Placed = nullptr;
      }
    }
    if (problem != 0)
    {
      error = Cannot("write", placement.To, problem);
      return false;
    }
  }
  else
  {
    // A new target's undo step removes the file that the rename below is about to make.
    placement.Placed = RecordUndo(UndoKind::RemoveFile, placement.To);
  }
  // The rename swaps in the new file under the target name in one step. The old contents stay
  // reachable at Aside.
  if (std::rename(placement.From.c_str(), placement.To.c_str()) != 0)
  {
    const int problem = errno;
    // Only a replaced file is put back: a file that appeared meanwhile at
    // the name is someone else's.
    if (replacing)
    {
      RunUndo(placement.Placed);
    }
    else
    {
      ForgetUndo(placement.Placed);
    }
    placement.Placed = nullptr;
    error = Cannot("write", placement.To, problem);
    return false;
  }
  if (placement.Temporary)
  {
    // The temporary is now the target, so its remove step is forgotten and cleared. Otherwise
    // Finish, which runs every Output's step, would act on it.
    ForgetUndo(*placement.Temporary);
    *placement.Temporary = nullptr;
  }
  // Bytes is set to zero at the start of each Commit and sums the sizes of the files placed.
  this->Bytes += size;
  return true;
}

//------------------------------------------------------------------------------
bool OutputFiles::Commit(std::string& error)
{
  // The results of an earlier commit are cleared, so KeptBackup and the committed list describe
  // this commit only.
  this->Bytes = 0;
  this->Committed.clear();
  this->BackedUp.clear();
  error.clear();
  std::vector<Placement> placements = this->Placements(error);
  std::vector<Placement> placed;
  bool whole = error.empty();
  // Placing stops at the first failure. Placed holds exactly the placements that succeeded, so
  // only those are reverted.
  for (std::size_t i = 0; whole && i < placements.size(); ++i)
  {
    whole = this->Place(placements[i], error);
    if (whole)
    {
      placed.push_back(placements[i]);
    }
  }
  if (!whole)
  {
    // Placements are reverted newest first. Discard then removes the temporaries and the folders
    // this object made.
    for (auto step = placed.rbegin(); step != placed.rend(); ++step)
    {
      RunUndo(step->Placed);
    }
    this->Discard();
    return false;
  }
  // Finish is noexcept and returns nothing. Once every file is in place, the commit counts as
  // done.
  this->Finish(placed);
  return true;
}

//------------------------------------------------------------------------------
void OutputFiles::Finish(std::vector<Placement>& placed) noexcept
{
  std::set<std::string> folders;
  for (Placement& placement : placed)
  {
    // Aside is set only when an existing file was replaced.
    if (!placement.Aside.empty())
    {
      // The backup replaces an older one in one rename.
      if (placement.KeepBackup &&
        std::rename(placement.Aside.c_str(), (placement.To + ".bak").c_str()) == 0)
      {
        this->BackedUp.push_back(placement.To);
      }
      // After a successful rename to ".bak" this unlink finds nothing. Otherwise it removes the
      // aside copy.
      unlink(placement.Aside.c_str());
    }
    // Forgetting the step makes the placement permanent.
    ForgetUndo(placement.Placed);
    this->Committed.push_back(placement.To);
    folders.insert(FolderOf(placement.To));
  }
  // Single-file outputs had their steps cleared in Place. What runs here is each staging folder's
  // remove step.
  for (const Output& output : this->Outputs)
  {
    // A folder of files is empty now.
    RunUndo(output.Undo);
  }
  this->Outputs.clear();
  // Forgetting their steps keeps the folders made by MakeFolder.
  for (UndoStep* folder : this->MadeFolders)
  {
    ForgetUndo(folder);
  }
  this->MadeFolders.clear();
  for (const std::string& folder : folders)
  {
    // Each target's folder is flushed, and so is that folder's parent, so the renames and any
    // newly made folder's entry reach the disk.
    FlushFolder(folder);
    FlushFolder(FolderOf(folder));
  }
}

//------------------------------------------------------------------------------
void OutputFiles::Discard() noexcept
{
  // Outputs go first and folders last, each newest first, because temporaries may lie inside made
  // folders. Folders made one inside another are then removed innermost first.
  for (auto output = this->Outputs.rbegin(); output != this->Outputs.rend(); ++output)
  {
    RunUndo(output->Undo);
  }
  this->Outputs.clear();
  for (auto folder = this->MadeFolders.rbegin(); folder != this->MadeFolders.rend(); ++folder)
  {
    RunUndo(*folder);
  }
  this->MadeFolders.clear();
}

//------------------------------------------------------------------------------
bool OutputFiles::KeptBackup(const std::string& target) const
{
  // This is true only for targets whose ".bak" the last successful Commit wrote. A failed Commit
  // leaves it false for all.
  return std::find(this->BackedUp.begin(), this->BackedUp.end(), target) != this->BackedUp.end();
}

//------------------------------------------------------------------------------
bool OutputFolderIsWritable(const std::string& output, std::string& error)
{
  // FolderOf gives "." for a bare name, so the current folder is checked. Making an entry in a
  // folder needs both write and search permission.
  const std::string folder = FolderOf(output);
  struct stat info;
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
  {
    error = "the folder '" + folder + "' of '" + output + "' does not exist";
    return false;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0)
  {
    error = "the folder '" + folder + "' of '" + output + "' cannot be written";
    return false;
  }
  return true;
}

//------------------------------------------------------------------------------
bool OutputFileIsWritable(const std::string& fileName, std::string& error)
{
  struct stat info;
  // An empty base name means the path ends in '/', as in "out/". An existing folder at the name is
  // refused too.
  if (BaseNameOf(fileName).empty() || (stat(fileName.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
  {
    error = "'" + fileName + "' is a folder, not a file name";
    return false;
  }
  return OutputFolderIsWritable(fileName, error);
}

//------------------------------------------------------------------------------
bool WriteNewFile(const std::string& path, const std::string& contents, std::string& error)
{
  // Unlike Write, this writes straight to path, with no temporary and no undo step. O_EXCL makes
  // it fail on any existing name.
  const int descriptor =
    open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  const int problem = descriptor < 0 ? errno : WriteAndClose(descriptor, contents);
  if (problem != 0)
  {
    error = Cannot("write", path, problem);
    return false;
  }
  return true;
}

//------------------------------------------------------------------------------
void RemoveUnfinishedOutputs() noexcept
{
  // This runs every recorded undo step, including those of OutputFiles objects still alive.
  RunAllUndos();
}
