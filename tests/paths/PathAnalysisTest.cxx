// Tests of the path analysis, the retiming to an even speed and the fish's
// size on a path: a table of small paths with known answers, their arc
// lengths against lengths the test measures itself (dense chords of VTK's
// own splines), the warnings each must give and no others, and the
// retimed file read again and analysed again.
#include "PathAnalysis.h"
#include "FishSize.h"
#include "KeyFrameFile.h"
#include "ParsedPath.h"
#include "PathRetiming.h"

#include "vtkKochanekSpline.h"
#include "vtkNew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr double Pi = 3.14159265358979323846;


// The arc length of each segment, measured apart from the analysis: the
// closed position splines set up as the trajectory sets up its own, walked
// in many short chords.
std::vector<double> ChordLengths(const KeyFramePath& path)
{
  vtkNew<vtkKochanekSpline> splines[3];
  for (const FishKeyFrame& k : path.KeyFrames)
  {
    splines[0]->AddPoint(k.Time, k.X);
    splines[1]->AddPoint(k.Time, k.Y);
    splines[2]->AddPoint(k.Time, k.Z);
  }
  for (auto& spline : splines)
  {
    spline->ClosedOn();
  }
  constexpr int Chords = 20000;
  std::vector<double> lengths;
  const std::size_t n = path.KeyFrames.size();
  for (std::size_t i = 0; i < n; ++i)
  {
    const double t0 = path.KeyFrames[i].Time;
    const double t1 = i + 1 < n ? path.KeyFrames[i + 1].Time : t0 + 1.0;
    double length = 0;
    double previous[3];
    for (int j = 0; j <= Chords; ++j)
    {
      const double t = t0 + (t1 - t0) * j / Chords;
      double p[3];
      for (int c = 0; c < 3; ++c)
      {
        p[c] = splines[c]->Evaluate(t);
      }
      if (j > 0)
      {
        length += std::sqrt((p[0] - previous[0]) * (p[0] - previous[0]) +
          (p[1] - previous[1]) * (p[1] - previous[1]) +
          (p[2] - previous[2]) * (p[2] - previous[2]));
      }
      std::copy(p, p + 3, previous);
    }
    lengths.push_back(length);
  }
  return lengths;
}

std::vector<std::vector<int>> LinesOf(const PathAnalysis& analysis, PathWarningKind kind)
{
  std::vector<std::vector<int>> lines;
  for (const PathWarning& warning : analysis.GetWarnings())
  {
    if (warning.Kind == kind)
    {
      lines.push_back(warning.Lines);
    }
  }
  return lines;
}

std::string CirclePath(double radius, int keys)
{
  std::string text = "# a circle at constant speed\ntime,x,y,z\n";
  for (int i = 0; i < keys; ++i)
  {
    char row[128];
    const double a = 2.0 * Pi * i / keys;
    std::snprintf(
      row, sizeof(row), "%d,%.9g,%.9g,0\n", i, radius * std::cos(a), radius * std::sin(a));
    text += row;
  }
  return text;
}

// Lines 3 to 15: one long stretch out along y = 0, and back along y = 1 in
// steps of one unit.
const char* const OneLongSegment = "# one segment ten times longer\n"
                                   "time,x,y,z\n"
                                   "0,0,0,0\n"
                                   "1,10,0,0\n"
                                   "2,10,1,0\n"
                                   "3,9,1,0\n"
                                   "4,8,1,0\n"
                                   "5,7,1,0\n"
                                   "6,6,1,0\n"
                                   "7,5,1,0\n"
                                   "8,4,1,0\n"
                                   "9,3,1,0\n"
                                   "10,2,1,0\n"
                                   "11,1,1,0\n"
                                   "12,0,1,0\n";

// Own angles about +z round a square: lines 4 and 5 turn by 3.5 radians,
// and the closing pair (lines 6 and 3) back by 3.5.
const char* const LongWayPair = "time,x,y,z,angle,ax,ay,az\n"
                                "# the fish turns the long way twice\n"
                                "0,0,0,0,0,0,0,1\n"
                                "1,1,0,0,0,0,0,1\n"
                                "2,1,1,0,3.5,0,0,1\n"
                                "3,0,1,0,3.5,0,0,1\n";

// Out along x, straight up two units, back, and straight down: the fish
// stays level while it climbs (lines 4 to 5) and dives (lines 6 to 3). It
// faces +x on the way out and -x on the way back, once round: swum twice.
const char* const VerticalClimb = "time,x,y,z\n"
                                  "\n"
                                  "0,0,0,0\n"
                                  "1,2,0,0\n"
                                  "2,2,0,2\n"
                                  "3,0,0,2\n";

struct KnownPath
{
  const char* Name;
  std::string Text;
  int Segments;
  std::vector<std::vector<int>> SpeedJumps;
  std::vector<std::vector<int>> LongWayTurns;
  bool SwumTwice;
};

class KnownPaths : public ::testing::TestWithParam<KnownPath>
{
};

TEST_P(KnownPaths, LengthsSpeedsAndWarnings)
{
  const KnownPath& known = GetParam();
  const KeyFramePath path = Parse(known.Text);
  const PathAnalysis analysis(path);
  const std::vector<PathSegment>& segments = analysis.GetSegments();
  ASSERT_EQ(static_cast<int>(segments.size()), known.Segments);
  const std::vector<double> chords = ChordLengths(path);
  for (std::size_t s = 0; s < segments.size(); ++s)
  {
    SCOPED_TRACE("segment " + std::to_string(s));
    const PathSegment& segment = segments[s];
    EXPECT_EQ(segment.FromLine, path.Lines[s]);
    EXPECT_EQ(segment.ToLine, path.Lines[(s + 1) % path.Lines.size()]);
    EXPECT_EQ(segment.T0, path.KeyFrames[s].Time);
    // The closing segment lasts one time unit.
    EXPECT_EQ(segment.T1,
      s + 1 < segments.size() ? double{ path.KeyFrames[s + 1].Time } : segment.T0 + 1.0);
    EXPECT_NEAR(segment.Length, chords[s], 1e-3 * chords[s]);
    EXPECT_DOUBLE_EQ(segment.MeanSpeed, segment.Length / (segment.T1 - segment.T0));
    EXPECT_GE(segment.MaxSpeed, segment.MeanSpeed * (1 - 1e-9));
  }
  EXPECT_EQ(LinesOf(analysis, PathWarningKind::SpeedJump), known.SpeedJumps);
  EXPECT_EQ(LinesOf(analysis, PathWarningKind::LongWayTurn), known.LongWayTurns);
  EXPECT_EQ(LinesOf(analysis, PathWarningKind::SwumTwice).size(), known.SwumTwice ? 1u : 0u);
  EXPECT_DOUBLE_EQ(analysis.GetPeriod(), segments.back().T1 - segments.front().T0);
}

INSTANTIATE_TEST_SUITE_P(PathAnalysis, KnownPaths,
  ::testing::Values(
    // Positions only, heading once round: swum twice, 2 x 16 segments.
    KnownPath{ "circle", CirclePath(2.0, 16), 32, {}, {}, true },
    // The long stretch is ten times as fast as the segments on both sides
    // of it, the closing one among them.
    KnownPath{ "one_long_segment", OneLongSegment, 26, { { 3, 4, 5 }, { 15, 3, 4 } }, {}, true },
    KnownPath{ "long_way_pair", LongWayPair, 4, {}, { { 4, 5 }, { 6, 3 } }, false },
    KnownPath{ "vertical_climb", VerticalClimb, 8, {}, {}, true }),
  [](const ::testing::TestParamInfo<KnownPath>& info) { return std::string(info.param.Name); });

TEST(PathAnalysis, CircleHasTheCirclesLengthAtOneSpeedFacingItsWay)
{
  const PathAnalysis analysis(Parse(CirclePath(2.0, 16)));
  double lap = 0;
  for (int s = 0; s < 16; ++s)
  {
    lap += analysis.GetSegments()[s].Length;
  }
  // The spline through 16 points of the circle runs a little outside it.
  EXPECT_NEAR(lap, 4.0 * Pi, 0.005 * 4.0 * Pi);
  for (const PathSegment& segment : analysis.GetSegments())
  {
    EXPECT_NEAR(segment.MeanSpeed, analysis.GetSegments()[0].MeanSpeed, 1e-6);
    EXPECT_NEAR(segment.MaxSpeed, segment.MeanSpeed, 0.02 * segment.MeanSpeed);
    // A sixteenth of a turn per time unit.
    EXPECT_NEAR(segment.MaxTurnRate, 2.0 * Pi / 16, 0.05 * 2.0 * Pi / 16);
    EXPECT_LT(segment.MaxHeadingLag, 2.0 * Pi / 180);
  }
  EXPECT_EQ(LinesOf(analysis, PathWarningKind::HeadingLag).size(), 0u);
}

TEST(PathAnalysis, AFishThatStaysLevelLagsWhereThePathClimbs)
{
  const PathAnalysis analysis(Parse(VerticalClimb));
  const std::vector<PathSegment>& segments = analysis.GetSegments();
  // Straight up and straight down, the fish level: a right angle off.
  EXPECT_NEAR(segments[1].MaxHeadingLag, Pi / 2, 0.02);
  EXPECT_NEAR(segments[3].MaxHeadingLag, Pi / 2, 0.02);
  const std::vector<std::vector<int>> lags = LinesOf(analysis, PathWarningKind::HeadingLag);
  EXPECT_NE(std::find(lags.begin(), lags.end(), std::vector<int>{ 4, 5 }), lags.end());
  EXPECT_NE(std::find(lags.begin(), lags.end(), std::vector<int>{ 6, 3 }), lags.end());
  for (const PathWarning& warning : analysis.GetWarnings())
  {
    if (warning.Kind == PathWarningKind::HeadingLag)
    {
      EXPECT_NE(warning.Message.find("degrees off the way it swims"), std::string::npos);
    }
  }
}

TEST(PathAnalysis, OneKeyframeStandsStillForOneTimeUnit)
{
  const PathAnalysis analysis(Parse("time,x,y,z\n5,1,2,3\n"));
  ASSERT_EQ(analysis.GetSegments().size(), 1u);
  const PathSegment& segment = analysis.GetSegments()[0];
  EXPECT_EQ(segment.FromLine, 2);
  EXPECT_EQ(segment.ToLine, 2);
  EXPECT_EQ(segment.T1 - segment.T0, 1.0);
  EXPECT_EQ(segment.Length, 0.0);
  EXPECT_EQ(segment.MaxTurnRate, 0.0);
  EXPECT_TRUE(std::isnan(segment.MaxHeadingLag));
  EXPECT_TRUE(analysis.GetWarnings().empty());
}

// The file's text less its time fields: what the retiming must keep.
std::string WithoutTimes(const std::string& text)
{
  std::string kept;
  std::size_t start = 0;
  while (start < text.size())
  {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end;
    const std::string line = text.substr(start, end - start);
    const bool row = !line.empty() && line[0] != '#' && line.rfind("time", 0) != 0;
    kept += (row ? line.substr(line.find(',')) : line) + "\n";
    start = end + 1;
  }
  return kept;
}

class EvenSpeed : public ::testing::TestWithParam<const char*>
{
};

TEST_P(EvenSpeed, RetimedFileReadAgainHasOneSpeedAndNoJump)
{
  const std::string text = GetParam();
  const KeyFramePath path = Parse(text);
  RetimedPath retimed;
  std::string error;
  ASSERT_TRUE(EvenOutSpeed("path.csv", text, path, retimed, error)) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(WithoutTimes(retimed.Text), WithoutTimes(text));

  const KeyFramePath again = Parse(retimed.Text);
  EXPECT_EQ(again.Lines, path.Lines);
  EXPECT_EQ(again.SwumTwice, path.SwumTwice);
  EXPECT_EQ(again.KeyFrames.front().Time, path.KeyFrames.front().Time);
  const PathAnalysis analysis(again);
  double slowest = HUGE_VAL, fastest = 0;
  for (const PathSegment& segment : analysis.GetSegments())
  {
    slowest = std::min(slowest, segment.MeanSpeed);
    fastest = std::max(fastest, segment.MeanSpeed);
  }
  EXPECT_LT(fastest / slowest - 1.0, 0.01);
  EXPECT_NEAR(retimed.Speed, analysis.GetSegments().back().MeanSpeed, 0.01 * retimed.Speed);
  EXPECT_EQ(analysis.GetSegments().back().T1 - analysis.GetSegments().back().T0, 1.0);
  EXPECT_TRUE(LinesOf(analysis, PathWarningKind::SpeedJump).empty());
}

INSTANTIATE_TEST_SUITE_P(PathRetiming, EvenSpeed,
  ::testing::Values(OneLongSegment, LongWayPair, VerticalClimb,
    "time,x,y,z\n0,0,0,0\n0.1,3,0,0\n5,3,4,0\n5.5,0,4,1\n"));

TEST(PathRetiming, AStandStillCannotBeEvenedOut)
{
  // Three keyframes at one place: the spline stops there, and the two
  // segments between them have no length.
  const std::string text = "time,x,y,z\n0,0,0,0\n1,1,0,0\n2,1,0,0\n3,1,0,0\n4,0,1,0\n";
  RetimedPath retimed;
  std::string error;
  EXPECT_FALSE(EvenOutSpeed("path.csv", text, Parse(text), retimed, error));
  EXPECT_EQ(error,
    "path.csv: the fish stands still, or nearly, from line 3 to line 4: at an even speed that "
    "segment would take no time, so no times give the path an even speed");
}

TEST(PathRetiming, TimesBeyondTheBoundsAreRefused)
{
  // A closing segment a millionth of the others: their times would run
  // far past the bound.
  const std::string text = "time,x,y,z\n0,0,0,0\n1,5000,0,0\n2,5000,0.001,0\n3,0,0.001,0\n";
  RetimedPath retimed;
  std::string error;
  EXPECT_FALSE(EvenOutSpeed("path.csv", text, Parse(text), retimed, error));
  EXPECT_NE(error.find("beyond the keyframe file's bound"), std::string::npos) << error;
}

struct SizeCase
{
  double Scale;
  double Requested;
  double Length;
  bool Note;
};

class FishSizes : public ::testing::TestWithParam<SizeCase>
{
};

// The programs' figure eight, 8 units across, scaled.
KeyFramePath ScaledEight(double scale)
{
  std::string text = "time,x,y,z\n";
  const double eight[8][2] = { { -2, -2 }, { 0, 0 }, { 2, 2 }, { 4, 0 }, { 2, -2 }, { 0, 0 },
    { -2, 2 }, { -4, 0 } };
  for (int i = 0; i < 8; ++i)
  {
    char row[96];
    std::snprintf(
      row, sizeof(row), "%d,%.9g,%.9g,0\n", i, eight[i][0] * scale, eight[i][1] * scale);
    text += row;
  }
  return Parse(text);
}

TEST_P(FishSizes, OwnSizeInTheFishsUnitsInProportionElsewhere)
{
  const SizeCase& c = GetParam();
  const KeyFramePath path = ScaledEight(c.Scale);
  EXPECT_NEAR(PathExtent(path), 8.0 * c.Scale, 1e-6 * c.Scale);
  const FishSize size = ChooseFishSize(path, "eight.csv", c.Requested);
  EXPECT_NEAR(size.Length, c.Length, 1e-6 * std::max(c.Length, 1e-9));
  EXPECT_EQ(!size.Note.empty(), c.Note) << size.Note;
  if (c.Note)
  {
    EXPECT_EQ(size.Note.rfind("eight.csv: ", 0), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(FishSize, FishSizes,
  ::testing::Values(SizeCase{ 1, 0, 0, false }, SizeCase{ 0.5, 0, 0, false },
    SizeCase{ 1.2, 0, 0, false }, SizeCase{ 0.000125, 0, 0.0004, true },
    SizeCase{ 1250, 0, 1500, true }, SizeCase{ 1, 5, 5, true }, SizeCase{ 1250, 0.5, 0.5, true }));

// The note measures the path by the fish's own length, small or large.
TEST(FishSize, TheNoteComparesThePathWithTheFishsLength)
{
  const std::string rest =
    " units long, with the path's tube and markers in proportion (--fish-length L sets another "
    "length)";
  EXPECT_EQ(ChooseFishSize(ScaledEight(0.3), "small.csv", 0).Note,
    "small.csv: the path is 2.4 units across, only 1.6 times the fish's length of 1.495, so "
    "the fish is drawn 0.96" +
      rest);
  EXPECT_EQ(ChooseFishSize(ScaledEight(1000), "big.csv", 0).Note,
    "big.csv: the path is 8000 units across, 5351 times the fish's length of 1.495, so the fish is "
    "drawn 1200" +
      rest);
}

TEST(FishSize, TheExamplesKeepTheFishsOwnSize)
{
  for (const char* name : { "trefoil.csv", "zigzag.csv" })
  {
    const std::string fileName = std::string(PELAGRIN_EXAMPLE_PATHS) + "/" + name;
    KeyFramePath path;
    std::string error;
    ASSERT_TRUE(ReadKeyFrameFile(fileName, path, error)) << error;
    const FishSize size = ChooseFishSize(path, fileName, 0);
    EXPECT_EQ(size.Length, 0.0) << name;
    EXPECT_EQ(size.Note, "") << name;
  }
}
} // namespace
