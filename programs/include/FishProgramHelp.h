/*=========================================================================

  Program:   Fish animation programs
  Module:    FishProgramHelp.h

=========================================================================*/
/**
 * The command line of the five programs, which take no arguments: --help
 * and --version answer (the manual pages are made from --help), anything
 * else is refused in one line.
 */

#ifndef FishProgramHelp_h
#define FishProgramHelp_h

/**
 * What the program named answers to its arguments: status 0 after its help
 * or its version, 2 after one line for anything else; -1 for no arguments,
 * when the program runs.
 */
int AnswerFishProgramArguments(
  const char* name, const char* summary, const char* version, int argc, char** argv);

#endif
