// The times, the readers, the cleaning and the projection of a recorded
// track: ISO 8601 and strptime times, the same fixes read back from GPX,
// IGC and CSV, a track across the date line, a flight past midnight, and a
// table of files refused.
#include "CaseNames.h"
#include "LocalTrack.h"
#include "TrackExamples.h"
#include "TrackFile.h"
#include "TrackSamples.h"
#include "TrackTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace
{
// 2024-05-01T09:30:00Z
constexpr double May1 = 1714555800.0;

// One row of the ISO 8601 table: Text goes to ParseIsoTime, Valid is the result it must return,
// and Seconds (Unix seconds, UTC) is compared only when Valid is true. Name labels the case
// through CaseName.
struct TimeCase
{
  const char* Name;
  const char* Text;
  bool Valid;
  double Seconds;
};

class IsoTimeTest : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(IsoTimeTest, ReadsStrictly)
{
  const TimeCase& c = GetParam();
  double seconds = -1.0;
  // ASSERT rather than EXPECT, so that a case whose validity comes out wrong stops before its
  // seconds are compared.
  ASSERT_EQ(ParseIsoTime(c.Text, seconds), c.Valid) << c.Text;
  if (c.Valid)
  {
    EXPECT_NEAR(seconds, c.Seconds, 1e-6) << c.Text;
  }
}

// Every valid row names the same instant in another spelling: 11:30+02:00 less two hours,
// 04:00-0530 plus five and a half hours, and 10:30+01 less one hour all give 09:30Z, which is
// May1. The refused rows cover impossible calendar values (29 February 2023, month 13, hour 24,
// second 60), missing parts, trailing text and a zone beyond 14 hours.
INSTANTIATE_TEST_SUITE_P(Table, IsoTimeTest,
  ::testing::Values(TimeCase{ "utc", "2024-05-01T09:30:00Z", true, May1 },
    TimeCase{ "no zone is utc", "2024-05-01T09:30:00", true, May1 },
    TimeCase{ "space", "2024-05-01 09:30:00Z", true, May1 },
    TimeCase{ "fraction", "2024-05-01T09:30:00.25Z", true, May1 + 0.25 },
    TimeCase{ "comma fraction", "2024-05-01T09:30:00,5Z", true, May1 + 0.5 },
    TimeCase{ "offset", "2024-05-01T11:30:00+02:00", true, May1 },
    TimeCase{ "offset no colon", "2024-05-01T04:00:00-0530", true, May1 },
    TimeCase{ "offset hours", "2024-05-01T10:30:00+01", true, May1 },
    TimeCase{ "leap day", "2024-02-29T00:00:00Z", true, 1709164800.0 },
    TimeCase{ "epoch", "1970-01-01T00:00:00Z", true, 0.0 },
    TimeCase{ "before epoch", "1969-12-31T23:59:59Z", true, -1.0 },
    TimeCase{ "no leap day", "2023-02-29T00:00:00Z", false, 0 },
    TimeCase{ "month 13", "2024-13-01T00:00:00Z", false, 0 },
    TimeCase{ "hour 24", "2024-05-01T24:00:00Z", false, 0 },
    TimeCase{ "second 60", "2024-05-01T09:30:60Z", false, 0 },
    TimeCase{ "short year", "24-05-01T09:30:00Z", false, 0 },
    TimeCase{ "no seconds", "2024-05-01T09:30Z", false, 0 },
    TimeCase{ "trailing", "2024-05-01T09:30:00Zx", false, 0 },
    TimeCase{ "empty fraction", "2024-05-01T09:30:00.Z", false, 0 },
    TimeCase{ "zone beyond 14 h", "2024-05-01T09:30:00+15:00", false, 0 },
    TimeCase{ "date only", "2024-05-01", false, 0 }, TimeCase{ "empty", "", false, 0 }),
  CaseName<TimeCase>);

TEST(TrackTimeTest, PatternsAndFormatting)
{
  double seconds = 0.0;
  // The pattern has no fraction, yet the next check expects a fraction after %S to be read and
  // added (.5 gives May1 + 0.5).
  ASSERT_TRUE(ParseTimeWithFormat("01/05/2024 09:30:00", "%d/%m/%Y %H:%M:%S", seconds));
  EXPECT_DOUBLE_EQ(seconds, May1);
  ASSERT_TRUE(ParseTimeWithFormat("01/05/2024 09:30:00.5", "%d/%m/%Y %H:%M:%S", seconds));
  EXPECT_DOUBLE_EQ(seconds, May1 + 0.5);
  // The 31st of February is refused, a missing second field is refused, and trailing text is
  // refused.
  EXPECT_FALSE(ParseTimeWithFormat("31/02/2024 09:30:00", "%d/%m/%Y %H:%M:%S", seconds));
  EXPECT_FALSE(ParseTimeWithFormat("01/05/2024 09:30", "%d/%m/%Y %H:%M:%S", seconds));
  EXPECT_FALSE(ParseTimeWithFormat("01/05/2024 09:30:00 junk", "%d/%m/%Y %H:%M:%S", seconds));
  // A pattern without a date reads times of one day.
  ASSERT_TRUE(ParseTimeWithFormat("00:01:40", "%H:%M:%S", seconds));
  // 00:01:40 is 1 * 60 + 40 = 100 seconds.
  EXPECT_DOUBLE_EQ(seconds, 100.0);
  EXPECT_EQ(FormatIsoTime(May1), "2024-05-01T09:30:00Z");
  // Whole seconds are written without a fraction; otherwise the fraction has three digits, as in
  // .250.
  EXPECT_EQ(FormatIsoTime(May1 + 0.25), "2024-05-01T09:30:00.250Z");
}

// The three formats read through the whole road to local metres.
LocalTrack ReadLocal(const std::string& name, const std::string& text,
  const TrackReadOptions& options = TrackReadOptions())
{
  // Reader, cleaning with default time limits, and projection at a tolerance of 1 m. EXPECT is
  // used rather than ASSERT, so a failing stage still returns whatever local holds, and the size
  // check in ExpectSamePlaces then reports it.
  RecordedTrack track;
  LocalTrack local;
  std::string error;
  EXPECT_TRUE(ReadTrackText(name, text, options, track, error)) << error;
  EXPECT_TRUE(CleanTrack(name, TrackTimeLimit(), TrackTimeLimit(), track, error)) << error;
  EXPECT_TRUE(ProjectTrack(name, track, 1.0, local, error)) << error;
  return local;
}

// Checks a projected track against the fixes it was written from. Times must equal the float
// seconds after the first fix exactly. Positions are compared per axis with LocalPositions, and
// the single worst difference must stay under a millimetre.
void ExpectSamePlaces(
  const LocalTrack& local, const std::vector<SampleFix>& fixes, const std::string& what)
{
  const std::vector<std::array<double, 3>> expected = LocalPositions(fixes);
  ASSERT_EQ(local.Times.size(), fixes.size()) << what;
  double worst = 0.0;
  for (std::size_t i = 0; i < fixes.size(); ++i)
  {
    // The expected time is cast to float as local.Times holds it, so the equality is exact and not
    // within a tolerance.
    EXPECT_DOUBLE_EQ(local.Times[i], static_cast<float>(fixes[i].Time - fixes[0].Time)) << what;
    for (int c = 0; c < 3; ++c)
    {
      // Only the worst difference is kept, so a bad track gives one failure message and not one
      // per coordinate.
      worst = std::max(worst, std::fabs(local.Positions[i][c] - expected[i][c]));
    }
  }
  EXPECT_LT(worst, 1e-3) << what << ": metres off";
}

TEST(TrackReadingTest, SameFixesReadBackFromEveryFormat)
{
  // Two curves, each written five ways, must read back as the same places. With 400 fixes to a
  // segment, the "segments" variant splits the track, so the default options have to join every
  // segment for the counts to match.
  const std::vector<SampleFix> helix = SampleTrack(HelixCurve, 1500, 1.0, 2.0, 7);
  const std::vector<SampleFix> eight = SampleTrack(FigureEightCurve, 1000, 2.0, 1.0, 8);
  for (const auto* fixes : { &helix, &eight })
  {
    ExpectSamePlaces(ReadLocal("a.gpx", GpxText(*fixes, "1.1")), *fixes, "GPX 1.1");
    ExpectSamePlaces(ReadLocal("a.gpx", GpxText(*fixes, "1.0", 400)), *fixes, "GPX 1.0, segments");
    ExpectSamePlaces(ReadLocal("a.igc", IgcText(*fixes, true)), *fixes, "IGC");
    ExpectSamePlaces(ReadLocal("a.igc", IgcText(*fixes, false)), *fixes, "IGC, short date");
    ExpectSamePlaces(ReadLocal("a.csv", CsvText(*fixes)), *fixes, "CSV");
  }
}

TEST(TrackReadingTest, GpxSegmentsNotesAndFormat)
{
  const std::vector<SampleFix> fixes = SampleTrack(HelixCurve, 30, 1.0, 0.0, 1);
  RecordedTrack track;
  std::string error;
  TrackReadOptions options;
  options.Segment = 2;
  // With 30 fixes and 10 to a segment there are 3 segments. Segment 2 is counted from one, so it
  // starts at fixes[10].
  ASSERT_TRUE(ReadTrackText("s.gpx", GpxText(fixes, "1.1", 10), options, track, error)) << error;
  EXPECT_EQ(track.Format, "GPX 1.1");
  ASSERT_EQ(track.Fixes.size(), 10u);
  EXPECT_DOUBLE_EQ(track.Fixes.front().Time, fixes[10].Time);
  ASSERT_EQ(track.Notes.size(), 2u);
  // The two notes come in this order: first the ignored waypoint and route point, then which
  // segment was read.
  EXPECT_EQ(
    track.Notes[0], "s.gpx: 1 waypoints and 1 route points ignored: only track points are read");
  EXPECT_EQ(track.Notes[1], "s.gpx: track segment 2 of 3 read");
  options.Segment = 4;
  // A segment beyond the file's three is refused, and the error names both numbers.
  EXPECT_FALSE(ReadTrackText("s.gpx", GpxText(fixes, "1.1", 10), options, track, error));
  EXPECT_EQ(error, "s.gpx: --segment 4, but the file has 3 track segments");
}

TEST(TrackReadingTest, TrackAcrossTheDateLineStaysWhole)
{
  SampleOrigin origin;
  origin.Latitude = -16.5;
  origin.Longitude = 179.99;
  // Eastwards at 5 m/s: past 180 degrees into negative longitudes.
  const auto east = [](double t) { return std::array<double, 3>{ 5.0 * t, 0.0, 0.0 }; };
  // 600 fixes one second apart at 5 m/s cover 3000 m east of longitude 179.99, so the track passes
  // 180 degrees. The two ASSERTs confirm that it really does before the projection is checked.
  const std::vector<SampleFix> fixes = SampleTrack(east, 600, 1.0, 0.0, 1, origin);
  ASSERT_GT(fixes.front().Longitude, 179.0);
  ASSERT_LT(fixes.back().Longitude, -179.0);
  const LocalTrack local = ReadLocal("d.gpx", GpxText(fixes, "1.1"));
  ExpectSamePlaces(local, fixes, "across the date line");
  // If a longitude jumped by 360 degrees, one step would be off by about the Earth's
  // circumference, not by 5 m.
  for (std::size_t i = 1; i < local.Positions.size(); ++i)
  {
    // Steps of 5 m, on IGC's grid of 1.8 m in longitude there.
    EXPECT_NEAR(local.Positions[i][0] - local.Positions[i - 1][0], 5.0, 2.0) << i;
  }
}

TEST(TrackReadingTest, IgcFlightPastMidnight)
{
  SampleOrigin origin;
  origin.Time = 1714607400.0; // 2024-05-01T23:50:00Z
  // 1200 fixes one second apart from 23:50:00 run to 00:09:59 the next day. The two finds prove
  // that the written B records wrap through midnight.
  const std::vector<SampleFix> fixes = SampleTrack(FigureEightCurve, 1200, 1.0, 0.0, 1, origin);
  const std::string text = IgcText(fixes);
  ASSERT_NE(text.find("B235959"), std::string::npos);
  ASSERT_NE(text.find("B000000"), std::string::npos);
  RecordedTrack track;
  std::string error;
  ASSERT_TRUE(ReadTrackText("m.igc", text, TrackReadOptions(), track, error)) << error;
  ASSERT_EQ(track.Fixes.size(), fixes.size());
  // B records carry only HHMMSS, so the last fix reaches origin + 1199 only if the reader adds a
  // day when the clock wraps.
  EXPECT_DOUBLE_EQ(track.Fixes.front().Time, origin.Time);
  EXPECT_DOUBLE_EQ(track.Fixes.back().Time, origin.Time + 1199.0);
}

TEST(TrackReadingTest, IgcInvalidFixesAndPressureAltitude)
{
  const std::string text = "AXXX\nHFDTE010524\n"
                           "B0930004700000N00800000EA0050000000\n"
                           "B0930014700010N00800010EV0050100000\n"
                           "B0930024700020N00800020EA0050200000\n";
  RecordedTrack track;
  std::string error;
  ASSERT_TRUE(ReadTrackText("p.igc", text, TrackReadOptions(), track, error)) << error;
  ASSERT_EQ(track.Fixes.size(), 2u);
  // All three records count as read, but the V fix is left out, under one dropped entry counting
  // one fix.
  EXPECT_EQ(track.FixesRead, 3);
  ASSERT_EQ(track.Dropped.size(), 1u);
  EXPECT_EQ(track.Dropped[0].second, 1);
  EXPECT_DOUBLE_EQ(track.Fixes[1].Height, 502.0);
  EXPECT_EQ(track.Fixes[1].Line, 5);
  EXPECT_DOUBLE_EQ(track.Fixes[0].Time, May1);
  ASSERT_EQ(track.Notes.size(), 1u);
}

TEST(TrackReadingTest, CsvColumnsTimesAndCleaning)
{
  // Seconds, x/y/z, a repeated time, a time going back, a row without a
  // position, extra columns.
  const std::string text = "# a comment\nid;T;X;Y;Z;note\n"
                           "1;10;100;200;5;a\n2;11;101;200;5;b\n3;11;102;200;5;c\n"
                           "4;10.5;103;200;5;d\n5;12;;;5;e\n6;13;104;201;5;f\n";
  RecordedTrack track;
  std::string error;
  ASSERT_TRUE(ReadTrackText("c.csv", text, TrackReadOptions(), track, error)) << error;
  // No lat/lon columns, so the positions are metres. The first time is a plain number, so the
  // times are seconds and not calendar times.
  EXPECT_FALSE(track.Geographic);
  EXPECT_FALSE(track.CalendarTime);
  // Six rows are read, including the row with empty x and y, which is dropped while reading rather
  // than refused.
  EXPECT_EQ(track.FixesRead, 6);
  ASSERT_TRUE(CleanTrack("c.csv", TrackTimeLimit(), TrackTimeLimit(), track, error)) << error;
  // Times 10, 11, 11, 10.5, (none), 13: the repeated 11 and the 10.5 going back are dropped, along
  // with the row without a position. Three fixes are left, at 10, 11 and 13.
  ASSERT_EQ(track.Fixes.size(), 3u);
  EXPECT_EQ(track.DroppedCount(), 3);
  LocalTrack local;
  ASSERT_TRUE(ProjectTrack("c.csv", track, 1.0, local, error)) << error;
  EXPECT_DOUBLE_EQ(local.Positions[2][0], 4.0);
  EXPECT_DOUBLE_EQ(local.Positions[2][1], 1.0);
  EXPECT_DOUBLE_EQ(local.Times[2], 3.0);
  EXPECT_EQ(local.Lines[2], 8);

  // Depth taken downwards, a strptime pattern, a time column by name, and
  // --from/--to in seconds after the first fix.
  const std::string dive = "when,latitude,lng,depth\n"
                           "01/05/2024 09:30:00,47,8,0\n01/05/2024 09:30:10,47.001,8,10\n"
                           "01/05/2024 09:30:20,47.002,8,20\n01/05/2024 09:30:30,47.003,8,30\n";
  TrackReadOptions options;
  // Given in capitals and still found, because the header is lowered before matching.
  options.TimeColumn = "When";
  options.TimeFormat = "%d/%m/%Y %H:%M:%S";
  ASSERT_TRUE(ReadTrackText("d.csv", dive, options, track, error)) << error;
  EXPECT_DOUBLE_EQ(track.Fixes[0].Time, May1);
  // The depth column counts downwards, so a depth of 30 becomes a height of -30.
  EXPECT_DOUBLE_EQ(track.Fixes[3].Height, -30.0);
  TrackTimeLimit from, to;
  // "10" is read as seconds after the first fix (09:30:10), and the ISO time as an absolute bound.
  // That keeps 09:30:10 and 09:30:20, and the fixes at :00 and :30 fall under one dropped entry
  // counting two.
  ASSERT_TRUE(ParseTimeLimit("10", from));
  ASSERT_TRUE(ParseTimeLimit("2024-05-01T09:30:20Z", to));
  ASSERT_TRUE(CleanTrack("d.csv", from, to, track, error)) << error;
  ASSERT_EQ(track.Fixes.size(), 2u);
  EXPECT_EQ(track.Dropped[0].second, 2);
}

// Text is a std::string, not a char pointer, so it can hold a NUL byte and strings built at run
// time. Error must match the whole message exactly.
struct BadCase
{
  const char* Name;
  const char* FileName;
  std::string Text;
  const char* Error;
};

class BadTrackTest : public ::testing::TestWithParam<BadCase>
{
};

// Refused by the reader, the cleaning or the projection, with one line.
TEST_P(BadTrackTest, RefusedWithOneLine)
{
  const BadCase& c = GetParam();
  RecordedTrack track;
  LocalTrack local;
  std::string error;
  // && stops at the first stage that refuses, so error holds that stage's message only. The
  // tolerance of 5 m is what the "never moves" message quotes.
  const bool used = ReadTrackText(c.FileName, c.Text, TrackReadOptions(), track, error) &&
    CleanTrack(c.FileName, TrackTimeLimit(), TrackTimeLimit(), track, error) &&
    ProjectTrack(c.FileName, track, 5.0, local, error);
  EXPECT_FALSE(used);
  EXPECT_EQ(error, c.Error);
}

// A GPX whose entity k would grow to 10 * 8^10 (about 10.7 thousand million) characters if
// expanded, since each of b to k repeats the one before eight times. The table expects the single
// track point to be read all the same, with the name left unexpanded.
std::string Bomb()
{
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n<!ENTITY a \"aaaaaaaaaa\">\n";
  for (char c = 'b'; c <= 'k'; ++c)
  {
    const char before = static_cast<char>(c - 1);
    text += std::string("<!ENTITY ") + c + " \"&" + before + ";&" + before + ";&" + before + ";&" +
      before + ";&" + before + ";&" + before + ";&" + before + ";&" + before + ";\">\n";
  }
  return text +
    "]>\n<gpx version=\"1.1\"><trk><trkseg><trkpt lat=\"1\" lon=\"1\"><name>&k;</name>"
    "<time>2024-05-01T09:30:00Z</time></trkpt></trkseg></trk></gpx>\n";
}

const std::string Igc = "AXXX\nHFDTE010524\n";
const std::string Gpx = "<gpx version=\"1.1\"><trk><trkseg>\n";

// The expected messages are the user-facing text. A line number appears only where a line is to
// blame; file-wide refusals, such as "empty" or "never moves", carry none. In "never moves",
// (1,2), (2,2) and (4,3) lie within 1.58 m of one place. In "binary junk", the explicit length of
// 8 keeps the NUL and the byte after it in the string.
INSTANTIATE_TEST_SUITE_P(Table, BadTrackTest,
  ::testing::Values(
    BadCase{ "not xml", "a.gpx", "time,x,y\n", "a.gpx:1: not XML: No document element found" },
    BadCase{
      "unclosed xml", "a.gpx", "<gpx>\n<trk>\n", "a.gpx:2: not XML: Start-end tags mismatch" },
    BadCase{ "not gpx", "a.gpx", "<?xml version=\"1.0\"?>\n<kml/>",
      "a.gpx:2: XML but not GPX: the root element is 'kml', not 'gpx'" },
    BadCase{ "no track points", "a.gpx", "<gpx><rte><rtept lat=\"1\" lon=\"2\"/></rte></gpx>",
      "a.gpx: a GPX without track points (trk/trkseg/trkpt)" },
    BadCase{ "latitude beyond 90", "a.gpx",
      Gpx + "<trkpt lat=\"91.5\" lon=\"2\"/></trkseg></trk></gpx>",
      "a.gpx:2: latitude 91.5 is beyond +-90" },
    BadCase{ "gpx bad time", "a.gpx",
      Gpx + "<trkpt lat=\"1\" lon=\"2\">\n<time>yesterday</time></trkpt></trkseg></trk></gpx>",
      "a.gpx:3: 'yesterday' is not a time (tried: ISO 8601, such as 2024-05-01T09:30:00Z)" },
    BadCase{ "entity bomb, read unexpanded", "a.gpx", Bomb(),
      "a.gpx: fewer than two usable fixes (1 read, 0 left out)" },
    BadCase{
      "igc without b records", "a.igc", Igc, "a.igc: an IGC file without B records (fixes)" },
    BadCase{ "igc without a date", "a.igc", "AXXX\nB0930004700000N00800000EA0050000500\n",
      "a.igc: an IGC file without a date (no HFDTE record)" },
    BadCase{ "igc malformed b record", "a.igc", Igc + "B0930004700000X00800000EA0050000500\n",
      "a.igc:3: a B record must read BHHMMSSDDMMmmmNDDDMMmmmEAPPPPPGGGGG, not "
      "'B0930004700000X00800000EA0050000500'" },
    BadCase{ "igc latitude beyond 90", "a.igc", Igc + "B0930009500000N00800000EA0050000500\n",
      "a.igc:3: latitude 95 is beyond +-90" },
    BadCase{ "csv without time column", "a.csv", "lat,lon\n1,2\n",
      "a.csv:1: no time column: the header names none of time, t, timestamp, datetime or a "
      "name with 'time' or 'date' in it (--time-column NAME names another)" },
    BadCase{ "csv without position", "a.csv", "time,speed\n0,2\n",
      "a.csv:1: no position columns: the header names neither lat and lon (latitude, lng, "
      "longitude) nor x and y" },
    BadCase{ "csv unparseable time", "a.csv",
      "time,lat,lon\n2024-05-01T09:30:00Z,1,2\n2024-05-01 9:31,1,2\n",
      "a.csv:3: '2024-05-01 9:31' is not a time (tried: ISO 8601, as on the first row; "
      "--time-format FORMAT reads others)" },
    BadCase{ "csv bad number", "a.csv", "t,x,y\n0,1,2\n1,1,two\n",
      "a.csv:3: 'two' in column 'y' is not a number" },
    BadCase{ "one usable fix", "a.csv", "t,x,y\n0,1,2\n0,1,3\n",
      "a.csv: fewer than two usable fixes (2 read, 1 left out)" },
    BadCase{ "never moves", "a.csv", "t,x,y\n0,1,2\n1,2,2\n2,4,3\n",
      "a.csv: the track never moves: all 3 fixes lie within 1.58 m of one place, inside the "
      "tolerance of 5 m" },
    BadCase{ "beyond a million metres", "a.csv", "t,x,y\n0,0,0\n1,2000000,0\n",
      "a.csv:3: the fix lies 2e+06 m from the first along x, beyond the keyframe file's bound of "
      "1,000,000 m" },
    BadCase{ "binary junk", "a.bin", std::string("t,x\n\x01\x02\0\xff", 8),
      "a.bin:2: binary data (a NUL byte), not a track" },
    BadCase{ "empty", "a.csv", "", "a.csv: an empty CSV file: no header" }),
  CaseName<BadCase>);
}

namespace
{
// The files in examples/tracks are the project's own: exactly what
// make_track_examples writes.
TEST(TrackReadingTest, ExamplesAreTheProjectsOwn)
{
  for (const TrackExample& example : TrackExamples())
  {
    // Opened in binary mode, so line endings are compared byte for byte. A missing file reads as
    // empty text and fails the comparison unless the example's text is empty too.
    std::ifstream file(
      std::string(PELAGRIN_EXAMPLE_TRACKS) + "/" + example.FileName, std::ios::binary);
    // The extra parentheses round the first iterator keep this a variable definition rather than a
    // function declaration.
    const std::string text(
      (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(text == example.Text) << example.FileName << " differs from what the samples make";
  }
}
}
