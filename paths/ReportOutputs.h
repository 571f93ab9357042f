/*=========================================================================

  Program:   Fish animation programs
  Module:    ReportOutputs.h

=========================================================================*/
/**
 * Where the report goes: the files of an output folder, and a file
 * elsewhere (the retimed keyframe file). Everything is written under a
 * temporary name and takes its own name only when all of it is written,
 * so that a failure or an interruption leaves no half-written report:
 *
 * - the folder's files are written into a hidden folder of their own, beside
 *   the output folder when it does not exist yet (and renamed to it at the
 *   end), inside it when it does (each file then moved into place);
 * - a file elsewhere is written beside it under a hidden name.
 *
 * Whatever has not been committed is removed when the outputs go, and when
 * the run ends at once (RunExitCleanups: its display gone).
 */

#ifndef ReportOutputs_h
#define ReportOutputs_h

#include <memory>
#include <string>
#include <vector>

class ExitCleanup;

class ReportOutputs
{
public:
  ReportOutputs();
  ~ReportOutputs();
  ReportOutputs(const ReportOutputs&) = delete;
  ReportOutputs& operator=(const ReportOutputs&) = delete;

  /**
   * The output folder: one that exists and can be written, or one that can
   * be made in a folder that exists; false with the reason otherwise.
   * Nothing is written yet.
   */
  bool SetFolder(const std::string& folder, std::string& error);

  /**
   * A file outside the folder: a file name whose folder exists and can be
   * written, and that is no folder itself; false with the reason.
   */
  bool AddFile(const std::string& fileName, std::string& error);

  /**
   * Makes the hidden folder the folder's files are written into; false
   * with the reason.
   */
  bool Prepare(std::string& error);

  /**
   * Where to write the folder's file name, or the file fileName given to
   * AddFile, before they are committed.
   */
  std::string InFolder(const std::string& name) const;
  std::string ForFile(const std::string& fileName) const;

  /**
   * Gives everything its own name; false with the reason.
   */
  bool Commit(std::string& error);

private:
  void Discard();

  std::string Folder;
  bool FolderExists = false;
  std::string Staging;
  std::vector<std::string> Files;
  bool Prepared = false;
  std::unique_ptr<ExitCleanup> DiscardOnExit;
};

#endif
