// A folder of a test's own in /tmp, and what the tests that write files read of it.

#ifndef ScratchFolder_h
#define ScratchFolder_h

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>

/**
 * A folder of the test's own, removed with what it holds (whatever
 * permissions the test took away).
 */
class Scratch
{
public:
  explicit Scratch(const std::string& prefix = "pelagrin-test")
  {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    this->Path = mkdtemp(&pattern[0]);
    chmod(this->Path.c_str(), 0755);
  }
  ~Scratch()
  {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(this->Path, ignored))
    {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
        std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(this->Path, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::string operator/(const std::string& name) const { return this->Path + "/" + name; }
  std::string Path;
};

inline std::string Contents(const std::string& fileName)
{
  std::ifstream file(fileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& fileName, const std::string& text)
{
  std::ofstream(fileName, std::ios::binary) << text;
}

/**
 * The names in a folder, without "." and "..".
 */
inline std::set<std::string> NamesIn(const std::string& folder)
{
  std::set<std::string> names;
  if (DIR* listing = opendir(folder.c_str()))
  {
    while (dirent* entry = readdir(listing))
    {
      const std::string name = entry->d_name;
      if (name != "." && name != "..")
      {
        names.insert(name);
      }
    }
    closedir(listing);
  }
  return names;
}

#endif
