/*=========================================================================

  Program:   Fish animation programs
  Module:    FishProgramHelp.cxx

=========================================================================*/
#include "FishProgramHelp.h"

#include <cstdio>
#include <cstring>

//------------------------------------------------------------------------------
int AnswerFishProgramArguments(
  const char* name, const char* summary, const char* version, int argc, char** argv)
{
  // A bare command line is the only case that returns -1, which sets it apart from the 0 of an
  // answered option and the 2 of a wrong argument.
  if (argc < 2)
  {
    return -1;
  }
  // Each option is recognised only as the sole argument, so a line such as "--version --help"
  // falls through to the error below and returns 2.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
  {
    // The program's name and its version go on one line to standard output.
    std::printf("%s %s\n", name, version);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
  {
    // The format takes the name first and the summary second, and a period is printed after the
    // summary.
    std::printf("Usage: %s [--help] [--version]\n"
                "%s.\n\n"
                "Opens a window in which a textured fish swims over an underwater picture,\n"
                "flexing its body, for ten animation cycles; then the mouse turns and zooms\n"
                "the view until the window is closed (or e or q is pressed). The window's\n"
                "title shows the frame number within the cycle.\n\n"
                "It reads underwater.bmp, fish.vtk, fish.bmp and fish.trc from the working\n"
                "directory and, where a file is not there, from share/pelagrin beside the\n"
                "folder of the program (/usr/share/pelagrin when installed in /usr/bin),\n"
                "with a note on standard error.\n\n"
                "Exit status: 0 once the window is closed; 1 when the fish's mesh is found\n"
                "nowhere or cannot be used, or no X display can be reached; 255 for a\n"
                "malformed fish.trc; 2 for any argument other than these:\n\n"
                "  --help     print this help and exit\n"
                "  --version  print the version and exit\n",
      name, summary);
    return 0;
  }
  // Only argv[1] is named in the message, even when several arguments were given.
  std::fprintf(
    stderr, "%s: takes no arguments, '%s' is not one (--help tells more)\n", name, argv[1]);
  return 2;
}
