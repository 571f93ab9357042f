/*=========================================================================

  Program:   Fish animation programs
  Module:    ExitCleanup.h

=========================================================================*/
/**
 * What a run undoes when it has to end at once, without returning through
 * its callers: when its X display goes away in the middle of a drawing, the
 * process cannot go on (every X call would fail again), and the objects that
 * would remove a half-written output on their way out never get the chance.
 *
 * What still writes registers how to stop for as long as it writes;
 * RunExitCleanups, called on that way out before the unfinished outputs are
 * removed (RemoveUnfinishedOutputs, the room for files), runs every
 * registered cleanup, the newest first: ffmpeg, say, is stopped before the
 * folder it writes frames into is removed, so that it cannot add a frame
 * after it.
 *
 *   ExitCleanup stop([this] { this->Abort(); });
 */

#ifndef ExitCleanup_h
#define ExitCleanup_h

#include <functional>

class ExitCleanup
{
public:
  /**
   * Registers cleanup until this object goes.
   */
  explicit ExitCleanup(std::function<void()> cleanup);
  ~ExitCleanup();
  ExitCleanup(const ExitCleanup&) = delete;
  ExitCleanup& operator=(const ExitCleanup&) = delete;

private:
  friend void RunExitCleanups();
  std::function<void()> Cleanup;
};

/**
 * Runs every registered cleanup, the newest first, each once; a cleanup
 * registered again afterwards runs on the next call.
 */
void RunExitCleanups();

#endif
