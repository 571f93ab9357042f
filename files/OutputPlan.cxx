/*=========================================================================

  Program:   Fish animation programs
  Module:    OutputPlan.cxx

=========================================================================*/
#include "OutputPlan.h"

#include "FileNames.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Where a file is, or would be: the device and inode of the file, or of
// the nearest folder above it that exists, with the names below that
// folder.
struct Identity
{
  dev_t Device = 0;
  ino_t Inode = 0;
  std::string Below;

  bool operator==(const Identity& other) const
  {
    // Below is compared too, so two names that do not exist yet under the same existing folder are
    // told apart.
    return this->Device == other.Device && this->Inode == other.Inode && this->Below == other.Below;
  }
};

// Climbs until stat succeeds, adding each missing name to Below: for "out/new/a.json" with only
// "out" existing, the result is out's device and inode with Below "/new/a.json". stat follows
// links, so a link to a kept file gets that file's identity.
Identity IdentityOf(const std::string& path)
{
  // Without this, "dir/" would have an empty base name and end the climb at once.
  const std::string name = WithoutTrailingSlashes(path);
  struct stat info;
  if (stat(name.c_str(), &info) == 0)
  {
    return { info.st_dev, info.st_ino, {} };
  }
  const std::string folder = FolderOf(name);
  // No existing folder was reached: the whole name becomes Below, with a zero device and inode.
  if (folder == name || BaseNameOf(name).empty())
  {
    return { 0, 0, name };
  }
  Identity identity = IdentityOf(folder);
  identity.Below += "/" + BaseNameOf(name);
  return identity;
}

// The longest name the file system of path's folder (or of the nearest
// folder above it that exists) allows.
long NameMax(const std::string& path)
{
  std::string folder = FolderOf(WithoutTrailingSlashes(path));
  for (;;)
  {
    // pathconf fails, or gives no limit, for a folder that does not exist yet, so the search moves
    // up one folder at a time; 255 is used when even the top gives no answer.
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest > 0)
    {
      return longest;
    }
    const std::string above = FolderOf(folder);
    if (above == folder)
    {
      return 255;
    }
    folder = above;
  }
}

std::string Quoted(const std::string& what, const std::string& path)
{
  return what + " '" + path + "'";
}
} // namespace

//------------------------------------------------------------------------------
void OutputPlan::Keeps(const std::string& path, const std::string& what)
{
  this->Kept.push_back({ path, what });
}

//------------------------------------------------------------------------------
void OutputPlan::Writes(const std::string& path, const std::string& what)
{
  this->Outputs.push_back({ path, what });
}

//------------------------------------------------------------------------------
bool OutputPlan::Check(std::string& error) const
{
  std::vector<Identity> kept;
  for (const File& file : this->Kept)
  {
    kept.push_back(IdentityOf(file.Path));
  }
  std::vector<Identity> outputs;
  for (const File& output : this->Outputs)
  {
    // The limit is on one folder entry in bytes, so only the last name is measured.
    const std::string name = BaseNameOf(WithoutTrailingSlashes(output.Path));
    const long longest = NameMax(output.Path);
    if (static_cast<long>(name.size()) > longest)
    {
      error = Quoted(output.What, output.Path) + " has a name of " + std::to_string(name.size()) +
        " bytes; the file system allows " + std::to_string(longest);
      return false;
    }
    const std::string kind = NotAFile(output.Path);
    if (!kind.empty())
    {
      error = Quoted(output.What, output.Path) + " exists and is " + kind +
        ", which no file of the run may replace";
      return false;
    }
    const Identity identity = IdentityOf(output.Path);
    // kept was built in the order of Kept, so index i names the kept file that matched.
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
      if (identity == kept[i])
      {
        error = Quoted(output.What, output.Path) + " would write over " +
          Quoted(this->Kept[i].What, this->Kept[i].Path);
        return false;
      }
    }
    // outputs holds only the outputs already checked, in order, so a name given twice is reported
    // at its second use as writing over the first.
    for (std::size_t i = 0; i < outputs.size(); ++i)
    {
      if (identity == outputs[i])
      {
        error = Quoted(output.What, output.Path) + " would write over " +
          Quoted(this->Outputs[i].What, this->Outputs[i].Path);
        return false;
      }
    }
    outputs.push_back(identity);
  }
  return true;
}

//------------------------------------------------------------------------------
std::string NotAFile(const std::string& path)
{
  struct stat info;
  // A path that does not exist, or a link to nothing, gives "" and so passes.
  if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
  {
    return {};
  }
  if (S_ISDIR(info.st_mode))
  {
    return "a folder";
  }
  if (S_ISFIFO(info.st_mode))
  {
    return "a FIFO";
  }
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
  {
    return "a device";
  }
  return S_ISSOCK(info.st_mode) ? "a socket" : "no regular file";
}

//------------------------------------------------------------------------------
bool IsDanglingLink(const std::string& path)
{
  struct stat info;
  // lstat sees the link itself; stat through it then fails only when the link leads nowhere.
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && stat(path.c_str(), &info) != 0;
}
