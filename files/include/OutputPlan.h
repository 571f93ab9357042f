/*=========================================================================

  Program:   Fish animation programs
  Module:    OutputPlan.h

=========================================================================*/
/**
 * What one run of a tool will read and write, checked before anything is
 * read at length or written, so that a request that would destroy a file
 * is refused at once, in one line:
 *
 *   OutputPlan plan;
 *   plan.Keeps("in.csv", "the keyframe file");
 *   plan.Writes("out/report.json", "the report's file");
 *   plan.Writes("even.csv", "the retimed file");
 *   if (!plan.Check(error)) ...   // nothing written
 *
 * An output must not be a file the run reads (or the folder its outputs go
 * into), nor another of its outputs:
 * files are compared by device and inode (so a second name, a link or
 * "./" does not hide one), and a name that does not exist yet by its
 * folder's device and inode and its own name. An output that exists must
 * be a regular file (never a folder, a device, a FIFO or a socket, which a
 * rename would replace or could not), and its name must fit the file
 * system.
 */

#ifndef OutputPlan_h
#define OutputPlan_h

#include <string>
#include <vector>

class OutputPlan
{
public:
  /**
   * A file (or folder) no output may write over: one the run reads, or
   * the folder its outputs go into; what names it in a message ("the
   * keyframe file").
   */
  void Keeps(const std::string& path, const std::string& what);

  /**
   * A file the run writes; what names it in a message.
   */
  void Writes(const std::string& path, const std::string& what);

  /**
   * False, with one line in error, when an output is a kept file or
   * another output, exists as something other than a regular file, or has a name
   * longer than its folder allows.
   */
  bool Check(std::string& error) const;

private:
  struct File
  {
    std::string Path;
    std::string What;
  };
  std::vector<File> Kept;
  std::vector<File> Outputs;
};

/**
 * What kind of thing path is when it is no regular file ("a folder", "a
 * FIFO", "a device", "a socket"), or "" for a regular file or nothing.
 * Follows links.
 */
std::string NotAFile(const std::string& path);

/**
 * Whether path is a symbolic link to nothing.
 */
bool IsDanglingLink(const std::string& path);

#endif
