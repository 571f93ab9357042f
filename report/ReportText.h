/*=========================================================================

  Program:   Fish animation programs
  Module:    ReportText.h

=========================================================================*/
/**
 * The report's words: its JSON ("report.json"), its page ("index.html",
 * which shows the plots and the path picture written beside it) and the
 * short summary on standard output.
 */

#ifndef ReportText_h
#define ReportText_h

#include <string>
#include <vector>

class PathAnalysis;

/**
 * What the report tells of one path.
 */
struct ReportSubject
{
  std::string FileName;
  bool SwumTwice = false;
  int FileKeyFrames = 0;
  // The fish's length on the path as pelagrin-swim draws it (0: its own).
  double FishLength = 0;
};

// The pictures written beside the page, by name.
extern const char* const SpeedChartName;
extern const char* const TurningChartName;
extern const char* const PathPictureName;

/**
 * {"file", "period", "swum_twice", "fish_length", "segments", "warnings"},
 * indented; a heading lag where the fish never moves is null.
 */
std::string ReportJson(const ReportSubject& subject, const PathAnalysis& analysis);

/**
 * One HTML page: the summary, the warnings, the pictures and the segments.
 */
std::string ReportPage(const ReportSubject& subject, const PathAnalysis& analysis);

/**
 * One line per segment, then one per warning.
 */
std::vector<std::string> ReportSummary(const PathAnalysis& analysis);

#endif
