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
 * A writer registers how to remove what it has not finished for as long as
 * it writes; RunExitCleanups, called on that way out, runs every registered
 * cleanup, the newest first (an encoder started after its output file is
 * stopped before the file is removed).
 *
 *   ExitCleanup removal([this] { this->Discard(); });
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
