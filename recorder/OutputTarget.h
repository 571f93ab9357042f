/*=========================================================================

  Program:   Fish animation programs
  Module:    OutputTarget.h

=========================================================================*/
/**
 * Where a recording is written: a temporary name beside the output, renamed
 * to the output's name at the end, so that a failure, an interruption or a
 * killed encoder leaves no half-written file under that name. An output of
 * several files (PNG frames; a .gltf with the files beside it) goes to a
 * hidden folder of its own beside the output, under the final names, and is
 * moved into place one file at a time, in the order of their names (a
 * .gltf after the .bin and the picture it names). Whatever has not been
 * committed is removed when the target goes, and when the run ends at once
 * (RunExitCleanups: its display gone).
 */

#ifndef OutputTarget_h
#define OutputTarget_h

#include <memory>
#include <string>
#include <vector>

class ExitCleanup;

class OutputTarget
{
public:
  /**
   * The target of output: one file, or (severalFiles) the first of several
   * written beside each other, such as a %d-style pattern of PNG file
   * names.
   */
  OutputTarget(const std::string& output, bool severalFiles);
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;
  ~OutputTarget();

  /**
   * Makes the room the encoder writes into; false with the reason.
   */
  bool Prepare(std::string& error);

  /**
   * Where the encoder writes.
   */
  const std::string& Path() const { return this->Temporary; }

  /**
   * Gives the output its final name and its size in bytes; false with the
   * reason.
   */
  bool Commit(long long& bytes, std::string& error);

  /**
   * Removes whatever was written and not committed.
   */
  void Discard();

private:
  std::vector<std::string> ScratchFiles() const;

  std::string Final;
  bool SeveralFiles;
  std::string Temporary;
  std::string Scratch;
  bool Prepared = false;
  std::unique_ptr<ExitCleanup> DiscardOnExit;
};

#endif
