// The fit of a recorded track: known curves with noise, read from GPX, IGC
// and CSV, fitted and written as a keyframe file; the file's rows swum by a
// trajectory the test builds itself pass within the tolerance of every fix
// at the fix's own time.
#include "TrackFit.h"
#include "LocalTrack.h"
#include "TrackFile.h"
#include "TrackOutput.h"
#include "TrackSamples.h"

#include "KeyFrameFile.h"
#include "SwumPath.h"
#include "vtkTrajectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace
{
struct Fitted
{
  RecordedTrack Track;
  LocalTrack Local;
  TrackFitResult Fit;
  std::string Text;
};

Fitted FitText(const std::string& name, const std::string& text, const TrackFitOptions& options)
{
  Fitted fitted;
  std::string error;
  EXPECT_TRUE(ReadTrackText(name, text, TrackReadOptions(), fitted.Track, error)) << error;
  EXPECT_TRUE(CleanTrack(name, TrackTimeLimit(), TrackTimeLimit(), fitted.Track, error)) << error;
  EXPECT_TRUE(ProjectTrack(name, fitted.Track, options.Tolerance, fitted.Local, error)) << error;
  EXPECT_TRUE(FitTrack(name, fitted.Local, options, fitted.Fit, error)) << error;
  TrackSource source;
  source.FileName = name;
  source.Track = &fitted.Track;
  source.Local = &fitted.Local;
  source.Tolerance = options.Tolerance;
  source.MaxKeyFrames = options.MaxKeyFrames;
  fitted.Text = TrackKeyFrameText(source, fitted.Fit);
  return fitted;
}

struct Rows
{
  bool Open = false;
  std::vector<std::array<float, 4>> Keys;
};

// The keyframe file's rows and its path line, read as text.
Rows ReadRows(const std::string& text)
{
  Rows rows;
  std::istringstream lines(text);
  std::string line;
  bool header = false;
  while (std::getline(lines, line))
  {
    if (line == "# path: open")
    {
      rows.Open = true;
    }
    if (line.empty() || line[0] == '#')
    {
      continue;
    }
    if (!header)
    {
      EXPECT_EQ(line, "time,x,y,z");
      header = true;
      continue;
    }
    std::array<float, 4> key;
    std::istringstream fields(line);
    char comma;
    fields >> key[0] >> comma >> key[1] >> comma >> key[2] >> comma >> key[3];
    rows.Keys.push_back(key);
  }
  return rows;
}

// The largest distance between the fixes and the path the programs swim
// through the written file: read by the keyframe files' own reader and
// built by BuildSwumPath, as pelagrin-swim builds it.
double LargestError(const std::string& text, const std::vector<SampleFix>& fixes)
{
  KeyFramePath path;
  std::string error;
  EXPECT_TRUE(ParseKeyFrameText("fitted.csv", text, path, error)) << error;
  if (path.KeyFrames.empty())
  {
    return std::numeric_limits<double>::infinity();
  }
  const FishPathPass pass = BuildSwumPath(path.KeyFrames, path.Open);
  const std::vector<std::array<double, 3>> expected = LocalPositions(fixes);
  double worst = 0.0;
  for (std::size_t i = 0; i < fixes.size(); ++i)
  {
    float p[3], angle, axis[3];
    pass.Trajectory->Evaluate(
      static_cast<float>(fixes[i].Time - fixes[0].Time), p[0], p[1], p[2], angle, axis);
    worst = std::max(worst,
      std::sqrt(std::pow(p[0] - expected[i][0], 2) + std::pow(p[1] - expected[i][1], 2) +
        std::pow(p[2] - expected[i][2], 2)));
  }
  return worst;
}

TEST(TrackFitTest, EveryFixWithinTheToleranceInEveryFormat)
{
  // A helix ends far from its start: open. The figure eight, sampled over
  // one whole period, ends where it begins: closed by a closing row.
  // Noise well inside the tolerance (with IGC's grid of about 1.8 m):
  // noise beyond it would make every fix it moves out a keyframe.
  const std::vector<SampleFix> helix = SampleTrack(HelixCurve, 1500, 1.0, 0.5, 3);
  const std::vector<SampleFix> eight = SampleTrack(FigureEightCurve, 943, 1.0, 0.5, 4);
  for (const double tolerance : { 5.0, 2.5 })
  {
    TrackFitOptions options;
    options.Tolerance = tolerance;
    for (const auto* fixes : { &helix, &eight })
    {
      const bool closed = fixes == &eight;
      const std::pair<const char*, std::string> files[] = { { "t.gpx", GpxText(*fixes, "1.1") },
        { "t.igc", IgcText(*fixes) }, { "t.csv", CsvText(*fixes) } };
      for (const auto& file : files)
      {
        SCOPED_TRACE(std::string(file.first) + (closed ? " eight" : " helix") + " at " +
          std::to_string(tolerance));
        const Fitted fitted = FitText(file.first, file.second, options);
        const Rows rows = ReadRows(fitted.Text);
        EXPECT_EQ(rows.Open, !closed);
        EXPECT_EQ(fitted.Fit.Closed, closed);
        ASSERT_EQ(rows.Keys.size(), fitted.Fit.KeyFrames.size());
        // With the noise well inside the tolerance, fewer keyframes than a
        // polyline needs (whose error is checked only across the path, not
        // along it at each fix's time), yet every fix within the tolerance.
        // Nearer the noise, every fix the noise takes out is a keyframe.
        const std::size_t polyline = DouglasPeuckerCount(LocalPositions(*fixes), tolerance);
        EXPECT_LE(rows.Keys.size(), (tolerance < 5.0 ? 1.5 : 1.0) * polyline)
          << polyline << " kept by Douglas-Peucker";
        const double error = LargestError(fitted.Text, *fixes);
        EXPECT_LE(error, tolerance);
        EXPECT_NEAR(error, fitted.Fit.Errors.Maximum, 2e-3);
        // The fit's own evaluator agrees with the swum path, ends included:
        // no fix had to become a keyframe again after it.
        EXPECT_EQ(fitted.Fit.Remeasured, 0);
        EXPECT_GT(fitted.Fit.Errors.RootMeanSquare, 0.0);
        EXPECT_LT(fitted.Fit.Errors.RootMeanSquare, fitted.Fit.Errors.Maximum);
      }
    }
  }
}

TEST(TrackFitTest, ShapesLimitsAndComments)
{
  const std::vector<SampleFix> eight = SampleTrack(FigureEightCurve, 943, 1.0, 1.0, 4);
  const std::string gpx = GpxText(eight, "1.0");
  TrackFitOptions options;
  options.Shape = TrackPathShape::Open;
  const Fitted open = FitText("e.gpx", gpx, options);
  EXPECT_FALSE(open.Fit.Closed);
  EXPECT_LE(LargestError(open.Text, eight), 5.0);

  // A track that ends far from its start, closed all the same: the closing
  // row comes after its last fix, which is a keyframe.
  const std::vector<SampleFix> helix = SampleTrack(HelixCurve, 800, 1.0, 1.0, 5);
  options.Shape = TrackPathShape::Closed;
  const Fitted closed = FitText("h.csv", CsvText(helix), options);
  ASSERT_TRUE(closed.Fit.Closed);
  const Rows rows = ReadRows(closed.Text);
  EXPECT_GT(rows.Keys.back()[0], helix.back().Time - helix.front().Time);
  EXPECT_LE(LargestError(closed.Text, helix), 5.0);

  // At most ten keyframes: the smallest error they reach, reported as the
  // trajectory measures it.
  options.Shape = TrackPathShape::Auto;
  options.MaxKeyFrames = 10;
  const Fitted limited = FitText("h.csv", CsvText(helix), options);
  EXPECT_EQ(limited.Fit.KeyFrames.size(), 10u);
  EXPECT_GT(limited.Fit.Errors.Maximum, 5.0);
  EXPECT_NEAR(LargestError(limited.Text, helix), limited.Fit.Errors.Maximum, 2e-3);

  // The comments say where the file came from and what the fit reached.
  const std::string& text = open.Text;
  EXPECT_NE(
    text.find("# pelagrin-track: keyframes fitted to e.gpx (GPX 1.0)\n"), std::string::npos);
  EXPECT_NE(text.find("# origin: the first fix, latitude 47.0000"), std::string::npos);
  EXPECT_NE(text.find(", longitude 8.0000"), std::string::npos);
  EXPECT_NE(text.find(" m (WGS84); x east, y north, z up"), std::string::npos);
  EXPECT_NE(text.find("at 2024-05-01T09:30:00Z (UTC)\n"), std::string::npos);
  EXPECT_NE(text.find("# fixes: 943 read, none left out, 943 used\n"), std::string::npos);
  EXPECT_NE(text.find("# tolerance: 5 m\n"), std::string::npos);
  EXPECT_NE(text.find("# keyframes: " + std::to_string(open.Fit.KeyFrames.size()) + ";"),
    std::string::npos);
}

TEST(TrackFitTest, AnOpenStraightLineAtAnEvenSpeedIsItsTwoEnds)
{
  // The swum path mirrors the keyframes next to an open path's ends beyond
  // them, so a line swum at an even speed keeps its speed to both ends:
  // its two ends are all the keyframes it needs, if the fit's evaluator
  // shapes the ends as the swum path does.
  std::string csv = "t,x,y,z\n";
  for (int i = 0; i < 200; ++i)
  {
    csv += std::to_string(i) + "," + std::to_string(3 * i) + "," + std::to_string(2 * i) + "," +
      std::to_string(i / 2.0) + "\n";
  }
  TrackFitOptions options;
  options.Tolerance = 0.5;
  const Fitted fitted = FitText("line.csv", csv, options);
  EXPECT_FALSE(fitted.Fit.Closed);
  EXPECT_EQ(fitted.Fit.KeyFrames.size(), 2u);
  EXPECT_EQ(fitted.Fit.Remeasured, 0);
  EXPECT_LT(fitted.Fit.Errors.Maximum, 1e-3);
}

TEST(TrackFitTest, ManyKeyFramesWithinTheToleranceOfTheSwumPath)
{
  // A tight tolerance: well over a thousand keyframes, the fitter's own
  // check and the swum path's agreeing at every fix.
  const std::vector<SampleFix> eight = SampleTrack(FigureEightCurve, 3000, 1.0, 3.0, 6);
  TrackFitOptions options;
  options.Tolerance = 0.5;
  const Fitted fitted = FitText("p.csv", CsvText(eight), options);
  ASSERT_GT(fitted.Fit.KeyFrames.size(), 1200u);
  const double error = LargestError(fitted.Text, eight);
  EXPECT_EQ(fitted.Fit.Remeasured, 0);
  EXPECT_NEAR(error, fitted.Fit.Errors.Maximum, 2e-3);
  EXPECT_LE(error, 0.5);
}
}
