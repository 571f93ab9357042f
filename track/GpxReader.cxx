/*=========================================================================

  Program:   Fish animation programs
  Module:    GpxReader.cxx

=========================================================================*/
// GPX 1.0 and 1.1 through pugixml: trk/trkseg/trkpt with lat, lon, ele and
// time. pugixml skips a document type declaration and expands only XML's
// own character references, so an entity bomb stays unexpanded text.
#include "TrackReaders.h"
#include "TrackTime.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The element's name without a namespace prefix.
const char* LocalName(const pugi::xml_node& node)
{
  // Uses the last colon, so 'gpx:trk' gives 'trk' and a name without a colon comes back whole; the
  // namespace URI itself is never checked.
  const char* name = node.name();
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

bool Named(const pugi::xml_node& node, const char* name)
{
  // Only element nodes match, so text, comments and processing instructions never pass for a GPX
  // element of the same name.
  return node.type() == pugi::node_element && std::strcmp(LocalName(node), name) == 0;
}

pugi::xml_node Child(const pugi::xml_node& node, const char* name)
{
  // Returns the first matching direct child, so later duplicates such as a second ele are passed
  // over.
  for (pugi::xml_node child : node.children())
  {
    if (Named(child, name))
    {
      return child;
    }
  }
  // An empty node converts to false, which is how callers test for a missing child.
  return pugi::xml_node();
}

std::string Trimmed(const char* text)
{
  // Strips spaces, tabs and line ends at both ends: '  12.5\n' gives '12.5', and text of
  // whitespace alone gives an empty string.
  std::string value = text;
  const char* space = " \t\r\n";
  const std::size_t first = value.find_first_not_of(space);
  if (first == std::string::npos)
  {
    return std::string();
  }
  return value.substr(first, value.find_last_not_of(space) - first + 1);
}

// Line numbers from byte offsets: where each line starts.
class LineIndex
{
public:
  // Starts holds the offset of every line's first byte, beginning with 0; for 'a\nb' it is {0, 2}.
  explicit LineIndex(const std::string& text)
  {
    this->Starts.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
      if (text[i] == '\n')
      {
        this->Starts.push_back(i + 1);
      }
    }
  }
  int LineOf(std::ptrdiff_t offset) const
  {
    if (offset < 0)
    {
      return 0;
    }
    const auto after =
      std::upper_bound(this->Starts.begin(), this->Starts.end(), static_cast<std::size_t>(offset));
    return static_cast<int>(after - this->Starts.begin());
  }

private:
  std::vector<std::size_t> Starts;
};

// Bundles references to the caller's file name, line index and track for ReadPoint, so it must not
// outlive them; ReadGpxText builds it on the stack.
struct GpxContext
{
  const std::string& FileName;
  const LineIndex& Lines;
  RecordedTrack& Track;
};

// Reads a lat or lon attribute as a number, with surrounding whitespace trimmed. A missing
// attribute, or one that is not a number, goes to FailTrack with the point's line.
double Coordinate(
  const GpxContext& context, const pugi::xml_node& point, const char* name, int line)
{
  const pugi::xml_attribute attribute = point.attribute(name);
  double value = 0.0;
  if (!attribute)
  {
    FailTrack(context.FileName, line, std::string("a track point without '") + name + "'");
  }
  if (!ParseNumber(Trimmed(attribute.value()), value))
  {
    FailTrack(context.FileName, line,
      std::string("'") + name + "' " + QuotedText(attribute.value()) + " is not a number");
  }
  return value;
}

void ReadPoint(const GpxContext& context, const pugi::xml_node& point)
{
  const int line = context.Lines.LineOf(point.offset_debug());
  // Counted before any check, so points later dropped for a missing time still count as read.
  ++context.Track.FixesRead;
  TrackFix fix;
  fix.Line = line;
  fix.Latitude = Coordinate(context, point, "lat", line);
  fix.Longitude = Coordinate(context, point, "lon", line);
  CheckLatitudeLongitude(context.FileName, line, fix.Latitude, fix.Longitude);
  // NaN marks a point without an ele element; an ele that is present must parse as a number.
  fix.Height = std::numeric_limits<double>::quiet_NaN();
  if (const pugi::xml_node elevation = Child(point, "ele"))
  {
    const std::string text = Trimmed(elevation.child_value());
    if (!ParseNumber(text, fix.Height))
    {
      FailTrack(context.FileName, context.Lines.LineOf(elevation.offset_debug()),
        "ele " + QuotedText(text) + " is not a number");
    }
  }
  const pugi::xml_node time = Child(point, "time");
  if (!time)
  {
    // A point without a time is dropped rather than fatal, but only after its coordinates passed,
    // so bad coordinates fail even on an untimed point.
    context.Track.Drop("without a time");
    return;
  }
  const std::string text = Trimmed(time.child_value());
  if (!ParseIsoTime(text, fix.Time))
  {
    FailTrack(context.FileName, context.Lines.LineOf(time.offset_debug()),
      QuotedText(text) + " is not a time (tried: ISO 8601, such as 2024-05-01T09:30:00Z)");
  }
  // Points are appended in document order; ordering and duplicate times are left to later
  // cleaning.
  context.Track.Fixes.push_back(fix);
}

// What the reader passes over: waypoints, routes and their points.
void NoteIgnored(const std::string& fileName, const pugi::xml_node& root, RecordedTrack& track)
{
  // Counts only wpt elements directly under the root and rtept elements directly inside each rte;
  // the note appears only when either count is nonzero.
  int waypoints = 0;
  int routePoints = 0;
  for (pugi::xml_node child : root.children())
  {
    if (Named(child, "wpt"))
    {
      ++waypoints;
    }
    else if (Named(child, "rte"))
    {
      for (pugi::xml_node point : child.children())
      {
        routePoints += Named(point, "rtept") ? 1 : 0;
      }
    }
  }
  if (waypoints > 0 || routePoints > 0)
  {
    track.Notes.push_back(fileName + ": " + std::to_string(waypoints) + " waypoints and " +
      std::to_string(routePoints) + " route points ignored: only track points are read");
  }
}
}

//------------------------------------------------------------------------------
void ReadGpxText(const std::string& fileName, const std::string& text,
  const TrackReadOptions& options, RecordedTrack& track)
{
  const LineIndex lines(text);
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
    document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed)
  {
    // An error at the very end belongs to the last line, not past it.
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(text.size()) - 1;
    FailTrack(fileName, lines.LineOf(std::min(parsed.offset, last)),
      std::string("not XML: ") + parsed.description());
  }
  const pugi::xml_node root = document.document_element();
  if (!Named(root, "gpx"))
  {
    FailTrack(fileName, lines.LineOf(root.offset_debug()),
      "XML but not GPX: the root element is " + QuotedText(root.name()) + ", not 'gpx'");
  }
  const std::string version = Trimmed(root.attribute("version").value());
  // With version='1.1' the format reads 'GPX 1.1'; no version attribute gives plain 'GPX'.
  track.Format = version.empty() ? "GPX" : "GPX " + version;
  NoteIgnored(fileName, root, track);

  const GpxContext context{ fileName, lines, track };
  // Segments are numbered from 1 across all trk elements in document order: with tracks of two and
  // one segments, --segment 3 selects the second track's only segment. A Segment of 0 reads every
  // segment.
  int segment = 0;
  for (pugi::xml_node trk : root.children())
  {
    if (!Named(trk, "trk"))
    {
      continue;
    }
    for (pugi::xml_node trkseg : trk.children())
    {
      if (!Named(trkseg, "trkseg"))
      {
        continue;
      }
      // Counted even when the segment is skipped, so after the loop this is the file's full
      // segment count.
      ++segment;
      if (options.Segment != 0 && segment != options.Segment)
      {
        continue;
      }
      for (pugi::xml_node point : trkseg.children())
      {
        if (Named(point, "trkpt"))
        {
          ReadPoint(context, point);
        }
      }
    }
  }
  // Checked after the loop because only then is the full count known.
  if (options.Segment > segment)
  {
    FailTrack(fileName, 0,
      "--segment " + std::to_string(options.Segment) + ", but the file has " +
        std::to_string(segment) + (segment == 1 ? " track segment" : " track segments"));
  }
  // This also catches a chosen segment that holds no trkpt.
  if (track.FixesRead == 0)
  {
    FailTrack(fileName, 0, "a GPX without track points (trk/trkseg/trkpt)");
  }
  if (segment > 1)
  {
    // Only files with several segments get this note, telling whether one was picked or all were
    // joined.
    track.Notes.push_back(fileName + ": " +
      (options.Segment ? "track segment " + std::to_string(options.Segment) + " of " +
            std::to_string(segment) + " read"
                       : std::to_string(segment) + " track segments joined in order"));
  }
}
