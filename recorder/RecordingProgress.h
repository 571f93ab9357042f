/*=========================================================================

  Program:   Fish animation programs
  Module:    RecordingProgress.h

=========================================================================*/
/**
 * The progress of a recording on standard error: on a terminal one line
 * kept up to date (a bar, the frames done, the frames per second and the
 * time left); otherwise a plain line every tenth of the way.
 */

#ifndef RecordingProgress_h
#define RecordingProgress_h

#include <string>

class RecordingProgress
{
public:
  /**
   * what names the recording at the start of every line.
   */
  explicit RecordingProgress(const std::string& what);

  /**
   * done of total frames have been recorded.
   */
  void Frame(int done, int total);

  /**
   * Ends a line left open on a terminal by a recording cut short.
   */
  void Stop(int done, int total);

  /**
   * Seconds on a steady clock.
   */
  static double Now();

private:
  std::string What;
  bool Terminal;
  double Started = 0;
  double Shown = 0;
};

#endif
