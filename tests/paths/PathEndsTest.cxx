// Tests of a path's ends: a closed path with and without its closing row,
// open paths (positions only and with their own angles), a survey in
// seconds and metres, and the trajectory the programs swim (SwumPath.h)
// against the motion library's own closed trajectory.
#include "FishPaths.h"
#include "KeyFrameFile.h"
#include "PathAnalysis.h"
#include "ParsedPath.h"
#include "PathRetiming.h"
#include "Quaternion.h"
#include "SwumPath.h"

#include "vtkNew.h"
#include "vtkTrajectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr double Pi = 3.14159265358979323846;


struct Pose
{
  double Position[3];
  Quaternion Rotation;
};

Pose PoseAt(const FishPathPass& pass, double t)
{
  float x, y, z, angle, axis[3];
  pass.Trajectory->Evaluate(static_cast<float>(t), x, y, z, angle, axis);
  Pose pose{ { x, y, z }, Quaternion() };
  pose.Rotation.SetAngleAxis(angle, axis);
  return pose;
}

double Distance(const Pose& a, const Pose& b)
{
  return std::hypot(
    a.Position[0] - b.Position[0], a.Position[1] - b.Position[1], a.Position[2] - b.Position[2]);
}

// The angle between two rotations, whichever of its two quaternions each is.
double RotationBetween(const Quaternion& p, const Quaternion& q)
{
  return 2.0 * std::acos(std::min(1.0, std::fabs(double{ p.Dot(q) })));
}

bool Warns(const PathAnalysis& analysis, PathWarningKind kind)
{
  const auto& warnings = analysis.GetWarnings();
  return std::any_of(warnings.begin(), warnings.end(),
    [kind](const PathWarning& warning) { return warning.Kind == kind; });
}

double TotalLength(const PathAnalysis& analysis)
{
  double length = 0;
  for (const PathSegment& segment : analysis.GetSegments())
  {
    length += segment.Length;
  }
  return length;
}

const std::string Square = "0,0,0,0,0,0,0,1\n1,1,0,0,0,0,0,1\n2,1,1,0,0,0,0,1\n3,0,1,0,0,0,0,1\n";
const std::string Full = "time,x,y,z,angle,ax,ay,az\n";

// A lawnmower survey of 400 m by 300 m at 20 m depth, swum at 0.9 m/s:
// times in seconds, the closing row back at the start after 2,444 s.
const std::string Survey = "# a survey in seconds and metres\n"
                           "time,x,y,z\n"
                           "0,0,0,-20\n"
                           "444.4,400,0,-20\n"
                           "555.6,400,100,-20\n"
                           "1000,0,100,-20\n"
                           "1111.1,0,200,-20\n"
                           "1555.6,400,200,-20\n"
                           "1666.7,400,300,-20\n"
                           "2111.1,0,300,-20\n";
const std::string SurveyClosingRow = "2444.4,0,0,-20\n";
} // namespace

TEST(ClosingRow, SquareWithItsClosingRowIsTheSameSquare)
{
  const KeyFramePath without = Parse(Full + Square);
  const KeyFramePath with = Parse(Full + Square + "4,0,0,0,0,0,0,1\n");
  EXPECT_FALSE(without.ClosingRow);
  ASSERT_TRUE(with.ClosingRow);
  const FishPathPass a = BuildSwumPath(without.KeyFrames, false);
  const FishPathPass b = BuildSwumPath(with.KeyFrames, false);
  EXPECT_EQ(a.Duration, 4.0f);
  EXPECT_EQ(b.Duration, 4.0f);
  EXPECT_EQ(b.Segments, 4);
  EXPECT_EQ(b.NumberOfKeyFrames, 4);
  double farthest = 0;
  for (int i = 0; i <= 400; ++i)
  {
    const double t = 4.0 * i / 400;
    farthest = std::max(farthest, Distance(PoseAt(a, t), PoseAt(b, t)));
    EXPECT_LT(RotationBetween(PoseAt(a, t).Rotation, PoseAt(b, t).Rotation), 1e-5) << t;
  }
  EXPECT_LT(farthest, 1e-5);
  // No extra loop: the closing row adds no length.
  const PathAnalysis withoutAnalysis(without), withAnalysis(with);
  EXPECT_EQ(withAnalysis.GetSegments().size(), 4u);
  EXPECT_EQ(withAnalysis.GetPeriod(), withoutAnalysis.GetPeriod());
  EXPECT_NEAR(TotalLength(withAnalysis), TotalLength(withoutAnalysis), 1e-5);
  EXPECT_EQ(withAnalysis.GetSegments().back().ToLine, 6);
}

TEST(ClosingRow, PositionsOnlyTurnOnceWithoutBeingSwumTwice)
{
  const KeyFramePath without = Parse("time,x,y,z\n0,0,0,0\n1,1,0,0\n2,1,1,0\n3,0,1,0\n");
  const KeyFramePath with = Parse("time,x,y,z\n0,0,0,0\n1,1,0,0\n2,1,1,0\n3,0,1,0\n4,0,0,0\n");
  EXPECT_TRUE(without.SwumTwice);
  EXPECT_FALSE(with.SwumTwice);
  EXPECT_TRUE(with.Notes.empty());
  ASSERT_EQ(with.KeyFrames.size(), 5u);
  // Facing as at the first row, a whole turn on.
  EXPECT_NEAR(with.KeyFrames[4].Angle - with.KeyFrames[0].Angle, 2 * Pi, 1e-5);

  // The fish never turns more than a frame's share at a time, the seam
  // included: a frame a fortieth of a segment turns a quarter turn's
  // fortieth on a square, give or take the spline's easing.
  const FishPathPass pass = BuildSwumPath(with.KeyFrames, false);
  const int frames = 40 * pass.Segments;
  double largestTurn = 0;
  Pose previous = PoseAt(pass, pass.Start);
  for (int i = 1; i <= frames; ++i)
  {
    const Pose pose = PoseAt(pass, pass.Start + pass.Duration * i / frames);
    largestTurn = std::max(largestTurn, RotationBetween(previous.Rotation, pose.Rotation));
    previous = pose;
  }
  EXPECT_LT(largestTurn, 0.1);
  EXPECT_LT(RotationBetween(PoseAt(pass, 0).Rotation, PoseAt(pass, 4).Rotation), 1e-5);
  EXPECT_LT(Distance(PoseAt(pass, 0), PoseAt(pass, 4)), 1e-6);
}

TEST(OpenPath, StraightLineAtConstantSpeedFromStartToEnd)
{
  const KeyFramePath path =
    Parse("# path: open\ntime,x,y,z\n0,0,0,0\n1,1,0,0\n2,2,0,0\n3,3,0,0\n4,4,0,0\n");
  ASSERT_TRUE(path.Open);
  EXPECT_FALSE(path.ClosingRow);
  EXPECT_FALSE(path.SwumTwice);
  for (const FishKeyFrame& key : path.KeyFrames)
  {
    EXPECT_EQ(key.Angle, 0.0f) << key.Time;
  }
  const FishPathPass pass = BuildSwumPath(path.KeyFrames, true);
  EXPECT_EQ(pass.Start, 0.0f);
  EXPECT_EQ(pass.Duration, 4.0f);
  EXPECT_EQ(pass.Segments, 4);
  EXPECT_EQ(pass.NumberOfKeyFrames, 5);
  EXPECT_LT(Distance(PoseAt(pass, 0), Pose{ { 0, 0, 0 }, Quaternion() }), 1e-6);
  EXPECT_LT(Distance(PoseAt(pass, 4), Pose{ { 4, 0, 0 }, Quaternion() }), 1e-6);
  EXPECT_LT(Distance(PoseAt(pass, 0.25), Pose{ { 0.25, 0, 0 }, Quaternion() }), 1e-6);

  const PathAnalysis analysis(path);
  EXPECT_EQ(analysis.GetPeriod(), 4.0);
  EXPECT_EQ(analysis.GetSegments().size(), 4u);
  for (const PathSample& sample : analysis.GetSamples())
  {
    EXPECT_NEAR(sample.Speed, 1.0, 1e-9) << sample.Time;
  }
  EXPECT_TRUE(analysis.GetWarnings().empty());
}

TEST(OpenPath, OwnAnglesTurnEvenlyAndTheEndsAreNoPair)
{
  // Closed, the last rotation and the first would be more than half a turn
  // apart; open, they never meet.
  const KeyFramePath path =
    Parse("# path: open\n" + Full + "0,0,0,0,0,0,0,1\n1,1,0,0,1.6,0,0,1\n2,2,0,0,3.2,0,0,1\n");
  ASSERT_TRUE(path.Open);
  EXPECT_TRUE(path.Notes.empty());
  const FishPathPass pass = BuildSwumPath(path.KeyFrames, true);
  EXPECT_EQ(pass.Duration, 2.0f);
  Quaternion expected;
  const float axis[3] = { 0, 0, 1 };
  for (const double t : { 0.0, 0.5, 1.0, 1.5, 2.0 })
  {
    expected.SetAngleAxis(static_cast<float>(1.6 * t), axis);
    EXPECT_LT(RotationBetween(PoseAt(pass, t).Rotation, expected), 1e-3) << t;
  }
  const PathAnalysis analysis(path);
  EXPECT_EQ(analysis.GetSegments().size(), 2u);
  EXPECT_FALSE(Warns(analysis, PathWarningKind::LongWayTurn));
}

TEST(SecondsAndMetres, SurveyHasNoSpeedJumpOnceItHasItsClosingRow)
{
  const KeyFramePath without = Parse(Survey);
  const PathAnalysis withoutAnalysis(without);
  ASSERT_TRUE(Warns(withoutAnalysis, PathWarningKind::SpeedJump));
  for (const PathWarning& warning : withoutAnalysis.GetWarnings())
  {
    if (warning.Kind == PathWarningKind::SpeedJump)
    {
      EXPECT_NE(warning.Message.find("end the file with a closing row"), std::string::npos);
      EXPECT_NE(warning.Message.find("--even-speed"), std::string::npos);
    }
  }

  const std::string text = Survey + SurveyClosingRow;
  const KeyFramePath with = Parse(text);
  ASSERT_TRUE(with.ClosingRow);
  const PathAnalysis withAnalysis(with);
  EXPECT_FALSE(Warns(withAnalysis, PathWarningKind::SpeedJump));
  EXPECT_NEAR(withAnalysis.GetPeriod(), 2444.4, 1e-3);
  for (const PathSegment& segment : withAnalysis.GetSegments())
  {
    EXPECT_GT(segment.T1 - segment.T0, 100.0) << "no closing segment of one time unit";
  }

  // Retimed, the closing row stays one, and the pass its period.
  RetimedPath retimed;
  std::string error;
  ASSERT_TRUE(EvenOutSpeed("path.csv", text, with, retimed, error)) << error;
  const KeyFramePath again = Parse(retimed.Text);
  EXPECT_TRUE(again.ClosingRow);
  EXPECT_LT(retimed.Spread, EvenSpeedTolerance);
  EXPECT_NEAR(PathAnalysis(again).GetPeriod(), 2444.4, 0.01);
}

TEST(SwumPath, ClosedWithoutClosingRowIsTheLibrarysClosedTrajectory)
{
  // The programs' own figure eight, as they have always built it.
  vtkNew<vtkTrajectory> closed;
  for (const FishKeyFrame& k : FigureEightKeyFrames)
  {
    closed->AddKeyFrame(k.Time, k.X, k.Y, k.Z, k.Angle, k.Axis);
  }
  closed->ClosedOn();
  const std::vector<FishKeyFrame> keys(
    std::begin(FigureEightKeyFrames), std::end(FigureEightKeyFrames));
  const FishPathPass pass = BuildSwumPath(keys, false);
  EXPECT_EQ(pass.Start, 0.0f);
  EXPECT_EQ(pass.Duration, 8.0f);
  EXPECT_EQ(pass.Segments, 8);
  for (int i = -40; i <= 400; ++i)
  {
    const float t = 0.025f * static_cast<float>(i);
    float a[7], b[7];
    closed->Evaluate(t, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    pass.Trajectory->Evaluate(t, b[0], b[1], b[2], b[3], b[4], b[5], b[6]);
    for (int j = 0; j < 7; ++j)
    {
      ASSERT_EQ(a[j], b[j]) << "t " << t << ", output " << j;
    }
  }
}
