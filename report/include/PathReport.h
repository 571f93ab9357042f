/*=========================================================================

  Program:   Fish animation programs
  Module:    PathReport.h

=========================================================================*/
/**
 * pelagrin-report: what a keyframe file's path does, shown before it is
 * swum.
 *
 *   pelagrin-report KEYFRAMES.csv OUTDIR [--even-speed RETIMED.csv]
 *                   [--fish-length L]
 *
 * Reads the file exactly as pelagrin-swim does (the same notes and errors,
 * the path as swum, doubled when it is swum twice) and writes into OUTDIR
 * "report.json", the plots "speed.png"/"speed.svg" and
 * "turning.png"/"turning.svg", the path's picture "path.png" and the page
 * "index.html"; on standard output one line per segment and one per
 * warning (PathAnalysis.h tells what they mean). --even-speed also writes
 * the file retimed to an even speed (PathRetiming.h); --fish-length L is
 * pelagrin-swim's, and the report records the fish's length.
 *
 * It draws off screen but needs an X display (a virtual one will do).
 * Exit status: 0 when written; 2, with one line on standard error and
 * nothing written, for a wrong command line, a keyframe file that
 * pelagrin-swim refuses, an OUTDIR that exists as a file or cannot be made
 * or written, an unusable --even-speed file or a path that cannot be
 * evened out; 1 when no X display can be reached or the report cannot be
 * written.
 */

#ifndef PathReport_h
#define PathReport_h

/**
 * The whole command: arguments as main receives them, and the exit status.
 */
int ReportPath(int argc, char* argv[]);

#endif
