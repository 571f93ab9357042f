/*=========================================================================

  Program:   Fish animation programs
  Module:    OutputFiles.h

=========================================================================*/
/**
 * The files one run of a tool writes, committed together or not at all.
 *
 * Every output is first written under a temporary name of its own, made
 * exclusively (never through a link someone placed) in the folder of the
 * file it becomes, so that no other file is touched while it is written:
 *
 *   OutputFiles outputs;
 *   outputs.Write("out/report.json", json, error);   // written, checked, flushed
 *   outputs.Add("out/movie.mp4", temporary, error);  // for a writer that takes a name
 *   outputs.AddFiles("frames", staging, error);      // a folder for a run of files
 *   ...
 *   outputs.Commit(error);
 *
 * Commit flushes each output to the disk and renames it into place, in the
 * order given (a run of files in the order of their names), then flushes
 * the folders. A file that it replaces is kept aside until the commit ends:
 * when one output cannot be put in place, every one already placed is taken
 * away again and every replaced file put back, so that a failure anywhere
 * leaves every existing file as it was. A replaced file's permissions go to
 * the file that replaces it; asked to, the replaced file is kept as
 * NAME.bak. What is not committed is removed when the outputs go.
 *
 * The first time a process writes into a folder, it removes the
 * temporaries that earlier runs of the same tool left there when they
 * ended early (those whose process is gone, never a live one's), and says
 * so in one line on standard error.
 */

#ifndef OutputFiles_h
#define OutputFiles_h

#include <string>
#include <vector>

struct UndoStep;

class OutputFiles
{
public:
  OutputFiles() = default;
  ~OutputFiles();
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  /**
   * The folder where outputs go, made if it does not exist (its parent
   * must); a folder the run makes is removed again unless it commits.
   * False, with one line in error.
   */
  bool MakeFolder(const std::string& folder, std::string& error);

  /**
   * An output at target that another writer fills: an empty temporary,
   * whose name goes to temporary. With keepBackup the file it replaces is
   * kept as target + ".bak". With open, the temporary stays open for
   * writing and its descriptor goes there, for the caller to close: a
   * writer handed the descriptor (another process, through
   * /proc/self/fd/N) never opens the name, so nothing put in its place
   * meanwhile is written. False, with one line in error.
   */
  bool Add(const std::string& target, std::string& temporary, std::string& error,
    bool keepBackup = false, int* open = nullptr);

  /**
   * An output at target with these contents, written whole and flushed
   * now; a short write or a failed flush is a failure. False, with one
   * line in error.
   */
  bool Write(const std::string& target, const std::string& contents, std::string& error,
    bool keepBackup = false);

  /**
   * Outputs that another writer makes in a folder of their own (a run of
   * frames, a glTF with the files beside it): an empty hidden folder in
   * folder, whose name goes to staging. Every file found in it at Commit
   * goes into folder under its own name. False, with one line in error.
   */
  bool AddFiles(const std::string& folder, std::string& staging, std::string& error);

  /**
   * Puts every output in place, or none. False, with one line in error,
   * after every existing file has been put back as it was.
   */
  bool Commit(std::string& error);

  /**
   * Removes everything not committed (as the destructor does).
   */
  void Discard() noexcept;

  /**
   * After Commit: the bytes put in place, and the files committed.
   */
  long long GetBytes() const { return this->Bytes; }
  const std::vector<std::string>& GetCommitted() const { return this->Committed; }

  /**
   * After Commit: whether the file target replaced was kept as .bak.
   */
  bool KeptBackup(const std::string& target) const;

private:
  struct Output
  {
    std::string Target;
    std::string Temporary;
    bool Folder = false;
    bool KeepBackup = false;
    UndoStep* Undo = nullptr;
  };
  struct Placement;

  std::vector<Placement> Placements(std::string& error) const;
  bool Place(Placement& placement, std::string& error);
  void Finish(std::vector<Placement>& placed) noexcept;

  std::vector<Output> Outputs;
  std::vector<UndoStep*> MadeFolders;
  std::vector<std::string> Committed;
  std::vector<std::string> BackedUp;
  long long Bytes = 0;
};

/**
 * Whether output's folder exists and can be written: false, with one line
 * naming both, when not. For a refusal before anything is written.
 */
bool OutputFolderIsWritable(const std::string& output, std::string& error);

/**
 * Whether fileName names a file that can be written: no folder itself, in
 * a folder that exists and can be written; false, with one line, when
 * not. For a refusal before anything is written.
 */
bool OutputFileIsWritable(const std::string& fileName, std::string& error);

/**
 * Writes a new file of the run's own (inside a folder from AddFiles)
 * whole, flushed and checked. False, with one line in error.
 */
bool WriteNewFile(const std::string& path, const std::string& contents, std::string& error);

/**
 * Removes every temporary of every unfinished output of this process and
 * puts back every file a commit under way had replaced: for a fatal path
 * (the display gone, a signal) where the process ends at once. Safe in a
 * signal handler.
 */
void RemoveUnfinishedOutputs() noexcept;

#endif
