/*=========================================================================

  Program:   Fish animation programs
  Module:    ReportText.cxx

=========================================================================*/
#include "ReportText.h"

#include "HtmlText.h"
#include "NameText.h"
#include "PathAnalysis.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <sstream>

// Turns a PathAnalysis and the details of its file into the report's three texts: indented JSON,
// one HTML page and plain summary lines. Each builder walks the analysis' segments and warnings in
// their own order. Numbers that may be NaN or infinite pass through Value or Number, becoming null
// in JSON and "-" in text. The page links to pictures and files by the names below, so those files
// must be written beside it under these names. Segment rows on the page are matched to warnings by
// the keyframe lines each warning names.
const char* const SpeedChartName = "speed";
const char* const TurningChartName = "turning";
const char* const PathPictureName = "path.png";

namespace
{
// Heading lags are stored in radians and shown in degrees, as on the charts.
constexpr double DegreesPerRadian = 57.29577951308232;

// A number for JSON: a lag where the fish never moves has no value.
nlohmann::ordered_json Value(double number)
{
  // A non-finite number becomes JSON null rather than an invalid number.
  return std::isfinite(number) ? nlohmann::ordered_json(number) : nlohmann::ordered_json();
}

std::string Number(const char* format, double value)
{
  if (!std::isfinite(value))
  {
    // Non-finite values print as "-", so a lag where the fish never moves shows as a dash.
    return "-";
  }
  char text[64];
  // The 64-character buffer is ample for the short formats used here; snprintf truncates anything
  // longer.
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

std::string LinesText(const std::vector<int>& lines)
{
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i)
  {
    // Lines are joined with commas: {3, 7, 12} gives "3, 7, 12", and an empty list gives an empty
    // string.
    text += (i ? ", " : "") + std::to_string(lines[i]);
  }
  return text;
}

double TotalLength(const PathAnalysis& analysis)
{
  double length = 0;
  for (const PathSegment& segment : analysis.GetSegments())
  {
    // The length as swum is the sum of every segment, so a path swum twice counts each part twice.
    length += segment.Length;
  }
  return length;
}

// Rows of class "warned" are shaded so the segments that have warnings stand out in the table.
const char* const PageStyle = R"(<style>
body { font-family: sans-serif; margin: 2em; color: #102030; background: #f4f8fb; }
h1 { font-size: 1.5em; } h2 { font-size: 1.2em; margin-top: 1.5em; }
table { border-collapse: collapse; font-size: 0.9em; }
th, td { border: 1px solid #b8c8d8; padding: 0.2em 0.6em; text-align: right; }
th { background: #dde8f0; } td.warnings { text-align: left; }
tr.warned td { background: #fff0d8; }
img { max-width: 100%; border: 1px solid #b8c8d8; margin: 0.5em 0; display: block; }
ul.warnings li { margin: 0.3em 0; } code { font-size: 1.05em; }
</style>
)";

void PageSummary(std::ostringstream& page, const ReportSubject& subject, const PathAnalysis& a)
{
  page << "<table class=\"summary\">\n"
       << "<tr><th>keyframes in the file</th><td>" << subject.FileKeyFrames << "</td></tr>\n"
       << "<tr><th>segments as swum</th><td>" << a.GetSegments().size() << "</td></tr>\n"
       << "<tr><th>swum twice per cycle</th><td>" << (subject.SwumTwice ? "yes" : "no")
       << "</td></tr>\n"
       << "<tr><th>period (time units per cycle)</th><td>" << Number("%.6g", a.GetPeriod())
       << "</td></tr>\n"
       << "<tr><th>length of the path as swum</th><td>" << Number("%.6g", TotalLength(a))
       << "</td></tr>\n"
       << "<tr><th>fish length</th><td>"
       << (subject.FishLength > 0 ? Number("%.4g", subject.FishLength) : "its own size")
       << "</td></tr>\n"
       << "</table>\n";
}

void PageWarnings(std::ostringstream& page, const PathAnalysis& a)
{
  page << "<h2>Warnings</h2>\n";
  // With no warnings the list is replaced by a sentence saying so.
  if (a.GetWarnings().empty())
  {
    page << "<p>None: the speed changes smoothly, the fish turns the short way and faces the "
            "way it swims.</p>\n";
    return;
  }
  page << "<ul class=\"warnings\">\n";
  for (const PathWarning& warning : a.GetWarnings())
  {
    page << "<li><code>" << PathWarningName(warning.Kind) << "</code>"
         << (warning.Lines.empty() ? std::string() : " (lines " + LinesText(warning.Lines) + ")")
         << ": " << EscapeHtml(warning.Message) << "</li>\n";
  }
  page << "</ul>\n";
}

// Whether a warning concerns the segment: its keyframes' lines follow each
// other in the warning's (a speed-jump names the three keyframes of its two
// segments, a long-way-turn and a heading-lag the two of theirs).
bool Concerns(const PathWarning& warning, const PathSegment& segment)
{
  const std::vector<int>& lines = warning.Lines;
  // A warning names keyframe lines in path order. The segment matches when its from and to lines
  // appear as a consecutive pair: lines {4, 9, 15} concern segments 4 to 9 and 9 to 15, but not 4
  // to 15. A warning with fewer than two lines concerns no segment.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
  {
    if (lines[i] == segment.FromLine && lines[i + 1] == segment.ToLine)
    {
      return true;
    }
  }
  return false;
}

// The warnings of a segment's row, each kind with its message.
std::string SegmentWarnings(const PathAnalysis& a, const PathSegment& segment)
{
  std::string cell;
  for (const PathWarning& warning : a.GetWarnings())
  {
    if (Concerns(warning, segment))
    {
      // Several warnings in one cell are separated by line breaks.
      cell += std::string(cell.empty() ? "" : "<br>") + "<code>" + PathWarningName(warning.Kind) +
        "</code>: " + EscapeHtml(warning.Message);
    }
  }
  return cell;
}

void PageSegments(std::ostringstream& page, const PathAnalysis& a)
{
  page << "<h2>Segments</h2>\n<table>\n<tr><th>from line</th><th>to line</th><th>t0</th>"
          "<th>t1</th><th>length</th><th>mean speed</th><th>max speed</th>"
          "<th>max turn rate (rad/t)</th><th>max heading lag (&deg;)</th><th>warnings</th></tr>\n";
  for (const PathSegment& s : a.GetSegments())
  {
    const std::string warnings = SegmentWarnings(a, s);
    // A row gets class "warned", and so its shading, only when some warning concerns its segment.
    page << "<tr" << (warnings.empty() ? "" : " class=\"warned\"") << "><td>" << s.FromLine
         << "</td><td>" << s.ToLine << "</td><td>" << Number("%.6g", s.T0) << "</td><td>"
         << Number("%.6g", s.T1) << "</td><td>" << Number("%.6g", s.Length) << "</td><td>"
         << Number("%.6g", s.MeanSpeed) << "</td><td>" << Number("%.6g", s.MaxSpeed) << "</td><td>"
         << Number("%.4g", s.MaxTurnRate) << "</td><td>"
         << Number("%.1f", s.MaxHeadingLag * DegreesPerRadian) << "</td><td class=\"warnings\">"
         << warnings << "</td></tr>\n";
  }
  page << "</table>\n";
}
} // namespace

//------------------------------------------------------------------------------
std::string ReportJson(const ReportSubject& subject, const PathAnalysis& analysis)
{
  nlohmann::ordered_json report;
  report["file"] = ValidUtf8(subject.FileName);
  report["period"] = analysis.GetPeriod();
  report["swum_twice"] = subject.SwumTwice;
  // A fish length of 0 becomes NaN here so Value writes it as null.
  report["fish_length"] = Value(subject.FishLength > 0 ? subject.FishLength : NAN);
  nlohmann::ordered_json segments = nlohmann::ordered_json::array();
  for (const PathSegment& s : analysis.GetSegments())
  {
    segments.push_back(
      { { "from_line", s.FromLine }, { "to_line", s.ToLine }, { "t0", s.T0 }, { "t1", s.T1 },
        { "length", s.Length }, { "mean_speed", s.MeanSpeed }, { "max_speed", s.MaxSpeed },
        { "max_turn_rate", s.MaxTurnRate }, { "max_heading_lag", Value(s.MaxHeadingLag) } });
  }
  report["segments"] = segments;
  nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
  for (const PathWarning& w : analysis.GetWarnings())
  {
    warnings.push_back(
      { { "kind", PathWarningName(w.Kind) }, { "lines", w.Lines }, { "message", w.Message } });
  }
  report["warnings"] = warnings;
  // Every text in it is valid UTF-8 already; a byte that is not would be
  // replaced rather than throw.
  return report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

//------------------------------------------------------------------------------
std::string ReportPage(const ReportSubject& subject, const PathAnalysis& analysis)
{
  std::ostringstream page;
  // The file name is made valid UTF-8 first, then escaped, since it appears in both the title and
  // the heading.
  const std::string name = EscapeHtml(ValidUtf8(subject.FileName));
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<title>Path report: " << name << "</title>\n"
       << PageStyle << "</head>\n<body>\n<h1>Path report: <code>" << name << "</code></h1>\n";
  PageSummary(page, subject, analysis);
  PageWarnings(page, analysis);
  // The picture and link names are relative, so the page works only beside the files written with
  // it; the chart names get ".png" or ".svg" added, while PathPictureName has its extension
  // already.
  page << "<h2>The path</h2>\n<p>Coloured by the fish's speed; the keyframes are labelled with "
          "their lines in the file.</p>\n<img src=\""
       << PathPictureName << "\" alt=\"the path, coloured by speed\">\n"
       << "<h2>Speed</h2>\n<img src=\"" << SpeedChartName << ".png\" alt=\"speed against time\">\n"
       << "<h2>Turning</h2>\n<p>The heading lag is the angle between the way the fish points "
          "and the way it swims; above the dashed line ("
       << Number("%.0f", PathAnalysis::HeadingLagLimit * DegreesPerRadian)
       << " degrees) the report warns.</p>\n<img src=\"" << TurningChartName
       << ".png\" alt=\"turn rate and heading lag against time\">\n"
       << "<p>The plots as SVG: <a href=\"" << SpeedChartName << ".svg\">speed</a>, <a href=\""
       << TurningChartName << ".svg\">turning</a>; the numbers: <a href=\"report.json\">"
       << "report.json</a>.</p>\n";
  PageSegments(page, analysis);
  page << "</body>\n</html>\n";
  return page.str();
}

//------------------------------------------------------------------------------
std::vector<std::string> ReportSummary(const PathAnalysis& analysis)
{
  std::vector<std::string> lines;
  for (const PathSegment& s : analysis.GetSegments())
  {
    // Each line is cut off at 319 characters by snprintf.
    char line[320];
    std::snprintf(line, sizeof(line),
      "segment line %d to line %d, t %.6g to %.6g: length %.6g, mean speed %.6g, max speed "
      "%.6g, max turn rate %.4g rad/t, max heading lag %s degrees",
      s.FromLine, s.ToLine, s.T0, s.T1, s.Length, s.MeanSpeed, s.MaxSpeed, s.MaxTurnRate,
      Number("%.1f", s.MaxHeadingLag * DegreesPerRadian).c_str());
    lines.push_back(line);
  }
  for (const PathWarning& w : analysis.GetWarnings())
  {
    // Summary lines are plain text for standard output, so messages are not escaped here.
    lines.push_back(std::string("warning: ") + PathWarningName(w.Kind) +
      (w.Lines.empty() ? std::string() : " (lines " + LinesText(w.Lines) + ")") + ": " + w.Message);
  }
  return lines;
}
