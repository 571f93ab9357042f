/*=========================================================================

  Program:   Fish animation programs
  Module:    FishDisplay.h

=========================================================================*/
/**
 * Whether the X display the programs draw on can be reached. VTK's X
 * window aborts the process (SIGABRT, a core file) when it cannot connect
 * to its display, so the programs ask Xlib first, before any window is
 * made, and end with a line that says what to do instead.
 */

#ifndef FishDisplay_h
#define FishDisplay_h

#include <string>

/**
 * True when DISPLAY names an X display that accepts a connection; false
 * otherwise, with why in a few words ("DISPLAY is not set", "the display
 * ':9' cannot be opened").
 */
bool XDisplayIsReachable(std::string& why);

#endif
