// Tests of the keyframe file reader: headings of positions-only paths and
// the doubling of a path whose heading turns once around, files with their
// own angles and the long-way warning, broken files, files on disk and the
// example paths.
#include "KeyFrameFile.h"

#include "CaseNames.h"
#include "FishPaths.h"
#include "Quaternion.h"
#include "vtkNew.h"
#include "vtkTrajectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr double Pi = 3.14159265358979323846;

// Beyond success, the error must stay empty: a file that reads well writes nothing into it.
KeyFramePath Parse(const std::string& text)
{
  KeyFramePath path;
  std::string error;
  EXPECT_TRUE(ParseKeyFrameText("path.csv", text, path, error)) << error;
  EXPECT_EQ(error, "");
  return path;
}

// The closed trajectory the programs build from the keyframes.
vtkNew<vtkTrajectory> BuildTrajectory(const KeyFramePath& path)
{
  vtkNew<vtkTrajectory> trajectory;
  // The last keyframe leads back to the first, so times past the last key sample the closing
  // segment. The doubled copies of a path swum twice are added as keys as well.
  trajectory->ClosedOn();
  for (const FishKeyFrame& k : path.KeyFrames)
  {
    trajectory->AddKeyFrame(k.Time, k.X, k.Y, k.Z, k.Angle, k.Axis);
  }
  return trajectory;
}

struct Pose
{
  double Position[3];
  Quaternion Rotation;
};

Pose PoseAt(vtkTrajectory* trajectory, double t)
{
  Pose pose;
  float x, y, z, angle, axis[3];
  // The trajectory is evaluated in float. The angle and axis become a quaternion so that rotations
  // can be compared by dot product.
  trajectory->Evaluate(static_cast<float>(t), x, y, z, angle, axis);
  pose.Position[0] = x;
  pose.Position[1] = y;
  pose.Position[2] = z;
  pose.Rotation.SetAngleAxis(angle, axis);
  return pose;
}

// The fish's forward direction (+x in its own frame) under a rotation.
void Forward(const Quaternion& q, double forward[3])
{
  // These are the first column of the rotation matrix of a unit quaternion. For example, a quarter
  // turn about z has w = z = √½, giving forward (0, 1, 0).
  const double w = q.W, x = q.X, y = q.Y, z = q.Z;
  forward[0] = 1.0 - 2.0 * (y * y + z * z);
  forward[1] = 2.0 * (x * y + w * z);
  forward[2] = 2.0 * (x * z - w * y);
}

// Angle (radians) the spline turns from p to q: it never flips a sign, so a
// negative dot product is more than a half turn.
double SplineTurn(const Quaternion& p, const Quaternion& q)
{
  // The clamp keeps acos from returning NaN when float rounding puts the dot product just past ±1.
  // A dot product of 0 gives π, a half turn.
  return 2.0 * std::acos(std::max(-1.0, std::min(1.0, static_cast<double>(p.Dot(q)))));
}

// Angle between the fish's forward direction and the path's xy direction
// at time t.
double HeadingError(vtkTrajectory* trajectory, double t, double period)
{
  // The path's direction is a central difference over ±dt around t.
  const double dt = 1e-3;
  const double start = trajectory->GetKeyFrameTime(0);
  // A sample before the first key is moved one period later, so near t = 0 the difference spans
  // the closing segment.
  auto wrapped = [&](double s) { return s < start ? s + period : s; };
  const Pose before = PoseAt(trajectory, wrapped(t - dt));
  const Pose after = PoseAt(trajectory, t + dt);
  const double dx = after.Position[0] - before.Position[0];
  const double dy = after.Position[1] - before.Position[1];
  double forward[3];
  Forward(PoseAt(trajectory, t).Rotation, forward);
  // Only the xy parts count, each divided by its own length, so a fish tilted up or down still
  // scores by its heading.
  const double cosine =
    (forward[0] * dx + forward[1] * dy) / std::hypot(dx, dy) / std::hypot(forward[0], forward[1]);
  return std::acos(std::max(-1.0, std::min(1.0, cosine)));
}

// Between keys the rotation spline lags the path's direction a little; a
// turn the long way round faces the fish across the path or backwards.
constexpr double HeadingTolerance = 0.6;

std::string Row(float t, float x, float y, float z)
{
  char text[128];
  // Nine significant digits are enough for any float to read back as the same float. Each float is
  // promoted to double for the varargs.
  std::snprintf(text, sizeof(text), "%.9g,%.9g,%.9g,%.9g\n", t, x, y, z);
  return text;
}

std::string FullRow(const FishKeyFrame& k)
{
  char text[256];
  std::snprintf(text, sizeof(text), "%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g\n", k.Time, k.X, k.Y,
    k.Z, k.Angle, k.Axis[0], k.Axis[1], k.Axis[2]);
  return text;
}

// The four corners run counterclockwise, one time unit apart, so the heading rises by one full
// turn over the loop.
const char* const Square = "time,x,y,z\n"
                           "0,-2,-2,0\n"
                           "1,2,-2,0\n"
                           "2,2,2,0\n"
                           "3,-2,2,0\n";

TEST(KeyFrameFilePositionsOnly, SquareTurningOnceIsSwumTwice)
{
  const KeyFramePath path = Parse(Square);
  EXPECT_TRUE(path.PositionsOnly);
  EXPECT_TRUE(path.SwumTwice);
  EXPECT_EQ(path.FileKeyFrames, 4);
  // The eight keyframes are the four rows plus a copy of them one period later.
  ASSERT_EQ(path.KeyFrames.size(), 8u);
  ASSERT_EQ(path.Notes.size(), 1u);
  EXPECT_EQ(path.Notes[0].rfind("path.csv: ", 0), 0u) << path.Notes[0];
  EXPECT_NE(path.Notes[0].find("twice"), std::string::npos) << path.Notes[0];
  // The second copy: the same places, one period later.
  for (int i = 0; i < 4; ++i)
  {
    // The period is 4: three gaps between rows plus one unit back to the start. Angles are not
    // compared, since the copy's headings continue the turn.
    EXPECT_FLOAT_EQ(path.KeyFrames[i + 4].Time, path.KeyFrames[i].Time + 4.0f);
    EXPECT_EQ(path.KeyFrames[i + 4].X, path.KeyFrames[i].X);
    EXPECT_EQ(path.KeyFrames[i + 4].Y, path.KeyFrames[i].Y);
  }
  // Each keyframe keeps its row's line, the copy too.
  EXPECT_EQ(path.Lines, (std::vector<int>{ 2, 3, 4, 5, 2, 3, 4, 5 }));
}

TEST(KeyFrameFilePositionsOnly, SquareTurnsTheShortWayThroughoutItsCycle)
{
  vtkNew<vtkTrajectory> trajectory = BuildTrajectory(Parse(Square));
  const int keys = trajectory->GetNumberOfKeyFrames();
  for (int i = 0; i < keys; ++i)
  {
    // The modulo pairs the last key with the first, checking the closing turn too. A square's
    // corners change heading by a quarter turn, hence π/2 plus a small allowance.
    const Pose from = PoseAt(trajectory, trajectory->GetKeyFrameTime(i));
    const Pose to = PoseAt(trajectory, trajectory->GetKeyFrameTime((i + 1) % keys));
    EXPECT_LE(SplineTurn(from.Rotation, to.Rotation), Pi / 2 + 0.01) << "after key " << i;
  }

  // Over the whole cycle the fish faces along the path and turns smoothly,
  // also through the closing segment.
  const double period = trajectory->GetKeyFrameTime(keys - 1) + 1.0;
  const int samples = 1800;
  Quaternion previous = PoseAt(trajectory, 0.0).Rotation;
  for (int s = 1; s <= samples; ++s)
  {
    const double t = period * s / samples;
    const Quaternion rotation = PoseAt(trajectory, t).Rotation;
    // fabs treats q and -q as the same rotation, so only the real change in orientation between
    // samples counts. At 1800 samples each sample is 8/1800 time units apart.
    const double step =
      2.0 * std::acos(std::min(1.0, std::fabs(static_cast<double>(previous.Dot(rotation)))));
    EXPECT_LT(step, 0.02) << "at t = " << t;
    EXPECT_LT(HeadingError(trajectory, t, period), HeadingTolerance) << "at t = " << t;
    previous = rotation;
  }
}

TEST(KeyFrameFilePositionsOnly, FigureEightIsSwumOnceFacingAlongThePath)
{
  std::string text = "# the programs' figure eight\ntime,x,y,z\n";
  for (const FishKeyFrame& k : FigureEightKeyFrames)
  {
    text += Row(k.Time, k.X, k.Y, k.Z);
  }
  const KeyFramePath path = Parse(text);
  EXPECT_TRUE(path.PositionsOnly);
  // The heading turns one way and then back again, so there is no net turn: no copy and no note.
  EXPECT_FALSE(path.SwumTwice);
  EXPECT_TRUE(path.Notes.empty());
  ASSERT_EQ(path.KeyFrames.size(), 8u);
  // With keys one time unit apart, the closed spline's tangent at a key is
  // along the chord between its neighbours; unwrapped, no net turn.
  const double degrees[] = { 0, 45, 0, -90, -180, -225, -180, -90 };
  for (int i = 0; i < 8; ++i)
  {
    const FishKeyFrame& k = path.KeyFrames[i];
    EXPECT_NEAR(k.Angle, degrees[i] * Pi / 180.0, 0.01) << "key " << i;
    EXPECT_EQ(k.Axis[0], 0.0f);
    EXPECT_EQ(k.Axis[1], 0.0f);
    EXPECT_EQ(k.Axis[2], 1.0f);
  }
  vtkNew<vtkTrajectory> trajectory = BuildTrajectory(path);
  for (int s = 0; s < 160; ++s)
  {
    // 160 samples over times 0 to 8 cover the whole closed cycle, including the segment back to
    // the first key.
    const double t = 8.0 * s / 160;
    EXPECT_LT(HeadingError(trajectory, t, 8.0), HeadingTolerance) << "at t = " << t;
  }
}

TEST(KeyFrameFilePositionsOnly, CircleClockwiseUnorderedAndVerticalKeys)
{
  // A clockwise circle, rows out of order, swum twice with the heading
  // falling; keys 1 apart so the heading at (2, 0) is straight down.
  const KeyFramePath circle = Parse("time,x,y,z\n2,0,-2,0\n0,0,2,0\n3,-2,0,0\n1,2,0,0\n");
  ASSERT_TRUE(circle.SwumTwice);
  ASSERT_EQ(circle.KeyFrames.size(), 8u);
  EXPECT_NEAR(circle.KeyFrames[0].Angle, 0.0, 1e-3);
  EXPECT_NEAR(circle.KeyFrames[1].Angle, -Pi / 2, 1e-3);
  // Key 4 is key 0's copy, one turn lower at -2π. Key 7 copies key 3, whose angle is -3π/2, giving
  // -3.5π.
  EXPECT_NEAR(circle.KeyFrames[4].Angle, -2 * Pi, 1e-3);
  EXPECT_NEAR(circle.KeyFrames[7].Angle, -3.5 * Pi, 1e-3);
  EXPECT_NE(circle.Notes[0].find("turns 1 time around"), std::string::npos) << circle.Notes[0];

  // A key where the path runs straight up keeps the previous heading.
  const KeyFramePath lift = Parse("time,x,y,z\n0,0,0,0\n1,1,0,0\n2,1,0,1\n3,1,0,2\n4,0,0,2\n");
  // At least five, since the check only needs key 2 and its predecessor, whether or not copies are
  // added.
  ASSERT_GE(lift.KeyFrames.size(), 5u);
  EXPECT_NEAR(lift.KeyFrames[2].Angle, lift.KeyFrames[1].Angle, 1e-6);

  // One row holds its place facing +x; three at one place (the last a
  // closing row) have no heading.
  for (const char* text : { "time,x,y,z\n5,1,2,3\n", "time,x,y,z\n0,1,1,0\n1,1,1,0\n2,1,1,0\n" })
  {
    const KeyFramePath still = Parse(text);
    EXPECT_FALSE(still.SwumTwice) << text;
    for (const FishKeyFrame& k : still.KeyFrames)
    {
      EXPECT_EQ(k.Angle, 0.0f) << text;
      EXPECT_EQ(k.Axis[2], 1.0f) << text;
    }
  }
}

// Rows out of time order, between comments and blank lines; the keys on
// lines 5 and 8 turn by 3.5 radians, the long way round.
const char* const FullFile = "\xEF\xBB\xBF# a path with its own angles\r\n"
                             "  time , x , y , z , angle , ax , ay , az  \r\n"
                             "\r\n"
                             "2, 1,0,0, 3.0, 0,0,1  # third\r\n"
                             "0, 0,0,0, 0.0, 0,0,1\r\n"
                             "3, 1,1,1, 0.5, 1,1,0\r\n"
                             "   # a comment line\r\n"
                             "1, 0,1,0, 3.5, 0,0,2\r\n"
                             "4, 0,1,1, 0.25, 0,1,0";

TEST(KeyFrameFileFull, AnglesAsGivenSortedWithTheLongWayPairNamed)
{
  const KeyFramePath path = Parse(FullFile);
  EXPECT_FALSE(path.PositionsOnly);
  EXPECT_FALSE(path.SwumTwice);
  EXPECT_EQ(path.FileKeyFrames, 5);
  ASSERT_EQ(path.KeyFrames.size(), 5u);
  // Sorted by time, each with the line it came from.
  EXPECT_EQ(path.Lines, (std::vector<int>{ 5, 8, 4, 6, 9 }));
  const float angles[] = { 0.0f, 3.5f, 3.0f, 0.5f, 0.25f };
  for (int i = 0; i < 5; ++i)
  {
    EXPECT_EQ(path.KeyFrames[i].Time, static_cast<float>(i));
    EXPECT_EQ(path.KeyFrames[i].Angle, angles[i]);
  }
  // The axis (0,0,2) is kept as written, not scaled to unit length.
  EXPECT_EQ(path.KeyFrames[1].Axis[2], 2.0f);

  vtkNew<vtkTrajectory> trajectory = BuildTrajectory(path);
  for (const FishKeyFrame& k : path.KeyFrames)
  {
    Quaternion expected;
    expected.SetAngleAxis(k.Angle, k.Axis);
    const Pose pose = PoseAt(trajectory, k.Time);
    // fabs lets the trajectory hold either sign of the quaternion. Positions must match at each
    // key to 1e-5.
    EXPECT_GT(std::fabs(pose.Rotation.Dot(expected)), 1.0f - 1e-5f) << "time " << k.Time;
    EXPECT_NEAR(pose.Position[0], k.X, 1e-5);
    EXPECT_NEAR(pose.Position[1], k.Y, 1e-5);
    EXPECT_NEAR(pose.Position[2], k.Z, 1e-5);
  }
  ASSERT_EQ(path.Notes.size(), 1u);
  EXPECT_EQ(path.Notes[0],
    "path.csv: warning: the keyframes on line 5 (time 0) and line 8 (time 1) turn the long way "
    "round (their rotations' quaternions have a negative dot product)");
}

TEST(KeyFrameFileFull, ClosingPairTurningTheLongWayIsNamed)
{
  const KeyFramePath path = Parse("time,x,y,z,angle,ax,ay,az\n0,0,0,0,0,0,0,1\n1,1,0,0,2,0,0,1\n"
                                  "2,2,0,0,4,0,0,1\n");
  ASSERT_EQ(path.Notes.size(), 1u);
  // 0 to 2 and 2 to 4 give dot products cos 1, which is positive. Closing from 4 back to 0 gives
  // cos 2, which is negative, so only the closing pair is named.
  EXPECT_EQ(path.Notes[0],
    "path.csv: warning: the keyframes on line 4 (time 2) and line 2 (time 0), closing the path, "
    "turn the long way round (their rotations' quaternions have a negative dot product)");
}

TEST(KeyFrameFileFull, ProgramsPathsGiveTheirKeyFramesWithoutWarning)
{
  struct Table
  {
    const FishKeyFrame* Rows;
    int Count;
  };
  // FullRow's nine digits let every field read back exactly, so the keyframes compare equal.
  for (const Table& table : { Table{ FigureEightKeyFrames, CountOf(FigureEightKeyFrames) },
         Table{ RingKeyFrames, CountOf(RingKeyFrames) } })
  {
    std::string text = "time,x,y,z,angle,ax,ay,az\n";
    for (int i = 0; i < table.Count; ++i)
    {
      text += FullRow(table.Rows[i]);
    }
    const KeyFramePath path = Parse(text);
    // gtest builds the message only when the check fails, so front() is reached only with a note
    // present.
    EXPECT_TRUE(path.Notes.empty()) << path.Notes.front();
    ASSERT_EQ(path.KeyFrames.size(), static_cast<std::size_t>(table.Count));
    for (int i = 0; i < table.Count; ++i)
    {
      // The comparison is in table order, so it relies on the tables already being sorted by time.
      EXPECT_EQ(path.KeyFrames[i].Time, table.Rows[i].Time);
      EXPECT_EQ(path.KeyFrames[i].X, table.Rows[i].X);
      EXPECT_EQ(path.KeyFrames[i].Y, table.Rows[i].Y);
      EXPECT_EQ(path.KeyFrames[i].Angle, table.Rows[i].Angle);
    }
  }
}

struct BrokenCase
{
  const char* Name;
  std::string Text;
  std::string Error;
};

// gtest prints a parameter through this overload, so only the name appears and not the text, which
// is as large as 16 MiB in one case.
void PrintTo(const BrokenCase& c, std::ostream* os)
{
  *os << c.Name;
}

class KeyFrameFileBroken : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(KeyFrameFileBroken, IsRefusedWithItsMessage)
{
  KeyFramePath path;
  // 99 is a marker: a refusal must reset FileKeyFrames to 0 and leave KeyFrames empty.
  path.FileKeyFrames = 99;
  std::string error;
  EXPECT_FALSE(ParseKeyFrameText("path.csv", GetParam().Text, path, error));
  EXPECT_EQ(error, GetParam().Error);
  EXPECT_TRUE(path.KeyFrames.empty());
  EXPECT_EQ(path.FileKeyFrames, 0);
}

const std::string P = "time,x,y,z\n";
const std::string F = "time,x,y,z,angle,ax,ay,az\n";
const char* const Expected = "expected 'time,x,y,z' or 'time,x,y,z,angle,ax,ay,az'";

// Rows at times 0 to count-1, all at the origin. Times never repeat, so only the row count is
// under test.
std::string ManyRows(int count)
{
  std::string text = P;
  for (int i = 0; i < count; ++i)
  {
    text += std::to_string(i) + ",0,0,0\n";
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyFrameFileBroken,
  ::testing::Values(BrokenCase{ "empty", "", "path.csv: missing header: " + std::string(Expected) },
    BrokenCase{
      "only comments", "# nothing\n\n  \n", "path.csv: missing header: " + std::string(Expected) },
    BrokenCase{
      "numbers first", "\n0,1,2,3\n", "path.csv:2: missing header: " + std::string(Expected) },
    BrokenCase{ "unknown header", "time,x,y\n0,1,2\n",
      "path.csv:1: unknown header 'time,x,y': " + std::string(Expected) },
    BrokenCase{ "header in another order", "time,y,x,z\n",
      "path.csv:1: unknown header 'time,y,x,z': " + std::string(Expected) },
    BrokenCase{ "header only", P + "# no rows\n", "path.csv: no keyframes after the header" },
    BrokenCase{
      "too few fields", P + "0,1,2,3\n1,1,2\n", "path.csv:3: 3 fields where the header has 4" },
    BrokenCase{
      "trailing comma", F + "0,1,2,3,0,0,0,1,\n", "path.csv:2: 9 fields where the header has 8" },
    BrokenCase{ "empty field", P + "0, ,2,3\n", "path.csv:2: field 2 (x) is empty" },
    BrokenCase{ "not a number", P + "\n\n\n\n0,1,2,3\n1,1,abc,3\n",
      "path.csv:7: 'abc' in field 3 (y) is not a number" },
    BrokenCase{
      "number with a tail", P + "0,1,2,3z\n", "path.csv:2: '3z' in field 4 (z) is not a number" },
    BrokenCase{
      "hexadecimal", P + "0x10,1,2,3\n", "path.csv:2: '0x10' in field 1 (time) is not a number" },
    BrokenCase{
      "nan", P + "0,nan,2,3\n", "path.csv:2: 'nan' in field 2 (x) is not a finite number" },
    BrokenCase{ "infinity", F + "0,1,2,3,-inf,0,0,1\n",
      "path.csv:2: '-inf' in field 5 (angle) is not a finite number" },
    BrokenCase{ "past double", P + "0,1,1e400,3\n",
      "path.csv:2: '1e400' in field 3 (y) is not a finite number" },
    BrokenCase{ "past float", P + "0,1,2,1e39\n",
      "path.csv:2: '1e39' in field 4 (z) is not a finite number in single precision" },
    BrokenCase{ "coordinate out of range", P + "0,1000000.5,2,3\n",
      "path.csv:2: '1000000.5' in field 2 (x) is out of range: at most 1000000 in size" },
    BrokenCase{ "time out of range", P + "-1e6,0,0,0\n1.5e6,0,0,0\n",
      "path.csv:3: '1.5e6' in field 1 (time) is out of range: at most 1000000 in size" },
    BrokenCase{ "angle out of range", F + "0,1,2,3,-1001,0,0,1\n",
      "path.csv:2: '-1001' in field 5 (angle) is out of range: at most 1000 in size" },
    BrokenCase{ "same time", P + "1,0,0,0\n0,1,0,0\n# x\n1.00000001,2,0,0\n",
      "path.csv:5: time 1 is the same as on line 2" },
    BrokenCase{ "zero axis with an angle", F + "0,0,0,0,0,0,0,0\n1,1,0,0,0.5,0,0,0\n",
      "path.csv:3: the axis has zero length but the angle is 0.5" },
    BrokenCase{ "axis too short for single precision", F + "0,0,0,0,1,1e-30,0,0\n",
      "path.csv:2: the axis has zero length but the angle is 1" },
    BrokenCase{ "too many rows", ManyRows(100001), "path.csv:100002: more than 100000 keyframes" },
    BrokenCase{ "path line with another word", "# path: sideways\n" + P + "0,1,2,3\n",
      "path.csv:1: '# path:' takes 'open' or 'closed', not 'sideways'" },
    BrokenCase{ "path line without a word", P + "#path:\n0,1,2,3\n",
      "path.csv:2: '# path:' takes 'open' or 'closed', not nothing" },
    BrokenCase{ "two path lines", "# path: open\n# path: open\n" + P + "0,1,2,3\n",
      "path.csv:2: a second '# path:' line (the first is line 1): give it once" },
    BrokenCase{ "path line after the first row", P + "0,1,2,3\n# path: open\n1,2,2,3\n",
      "path.csv:3: '# path:' comes after the first row (line 2): put it before" },
    BrokenCase{ "closing row right after the first", P + "0,1,2,3\n5,1,2,3\n",
      "path.csv:3: the closing row (back at the first row's place) is the only row after the "
      "first: a closed path needs a keyframe between them" },
    BrokenCase{ "open path of one keyframe", "# path: open\n" + P + "0,1,2,3\n",
      "path.csv:3: an open path needs two keyframes at least, to swim from the first to the "
      "last" },
    BrokenCase{ "long line", P + "0,1,2,3 #" + std::string(1100, 'x') + "\n",
      "path.csv:2: line longer than 1024 characters" },
    BrokenCase{ "NUL byte", P + "0,1,2,3\n1,1" + std::string(1, '\0') + ",2,3\n",
      "path.csv:3: NUL byte in the line" },
    BrokenCase{ "control character quoted safely", P + "0,1\x1b[2J,2,3\n",
      "path.csv:2: '1?[2J' in field 2 (x) is not a number" },
    BrokenCase{ "larger than the bound", std::string(KeyFrameFileMaxBytes + 1, '#'),
      "path.csv: larger than 16777216 bytes" }),
  CaseName<BrokenCase>);

TEST(KeyFrameFileBounds, LargestAcceptedFile)
{
  // Exactly the bound is accepted, while ManyRows(100001) is refused above.
  const KeyFramePath path = Parse(ManyRows(KeyFrameFileMaxRows));
  EXPECT_EQ(path.FileKeyFrames, KeyFrameFileMaxRows);
}

// A temporary directory, removed with what is in it.
class KeyFrameFileOnDisk : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // mkdtemp replaces the X's in place, so name must be a writable array.
    char name[] = "/tmp/keyframe-file-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    this->Directory = name;
  }
  void TearDown() override
  {
    for (const std::string& file : this->Files)
    {
      std::remove(file.c_str());
    }
    // rmdir succeeds only if every file in the directory was listed in Files.
    rmdir(this->Directory.c_str());
  }
  std::string Write(const std::string& name, const std::string& text)
  {
    const std::string file = this->Directory + "/" + name;
    // Binary mode keeps CRLF ends byte for byte. The temporary stream closes at the end of the
    // statement, so the file is complete before it is read.
    std::ofstream(file, std::ios::binary) << text;
    this->Files.push_back(file);
    return file;
  }
  std::string Directory;
  std::vector<std::string> Files;
};

TEST_F(KeyFrameFileOnDisk, ReadsAFileAsItsText)
{
  const std::string file = this->Write("full.csv", FullFile);
  KeyFramePath path;
  std::string error;
  ASSERT_TRUE(ReadKeyFrameFile(file, path, error)) << error;
  ASSERT_EQ(path.KeyFrames.size(), 5u);
  EXPECT_EQ(path.KeyFrames[4].Angle, 0.25f);
  ASSERT_EQ(path.Notes.size(), 1u);
  // Notes from a file on disk start with the file's own path, not "path.csv".
  EXPECT_EQ(path.Notes[0].rfind(file + ": warning: ", 0), 0u) << path.Notes[0];
}

TEST_F(KeyFrameFileOnDisk, RefusesWhatIsNoKeyFrameFile)
{
  const std::string large = this->Write("large.csv", "");
  // Sparse: refused from its size, never read.
  ASSERT_EQ(truncate(large.c_str(), 1 << 30), 0);
  const std::string broken = this->Write("broken.csv", P + "0,1,2\n");
  // A FIFO with no writer: refused at once, never waited on.
  const std::string fifo = this->Directory + "/fifo.csv";
  // Opening a FIFO for reading blocks until a writer appears, so the reader must refuse it from
  // its type.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  this->Files.push_back(fifo);
  const std::pair<std::string, std::string> cases[] = {
    { this->Directory + "/missing.csv",
      this->Directory + "/missing.csv: cannot be read: No such file or directory" },
    { this->Directory, this->Directory + ": is a folder, not a keyframe file" },
    { fifo, fifo + ": is a FIFO, not a keyframe file" },
    { "/dev/zero", "/dev/zero: is a device, not a keyframe file" },
    { large, large + ": larger than 16777216 bytes" },
    { broken, broken + ":2: 3 fields where the header has 4" },
  };
  for (const auto& c : cases)
  {
    KeyFramePath path;
    std::string error;
    EXPECT_FALSE(ReadKeyFrameFile(c.first, path, error));
    EXPECT_EQ(error, c.second);
  }
}

TEST(KeyFrameFileExamples, ReadWithoutWarningAndTurnTheShortWay)
{
  for (const char* name : { "trefoil.csv", "zigzag.csv" })
  {
    // PELAGRIN_EXAMPLE_PATHS names the folder of example files.
    const std::string file = std::string(PELAGRIN_EXAMPLE_PATHS) + "/" + name;
    KeyFramePath path;
    std::string error;
    ASSERT_TRUE(ReadKeyFrameFile(file, path, error)) << error;
    EXPECT_GE(path.FileKeyFrames, 8) << name;
    for (const std::string& note : path.Notes)
    {
      EXPECT_EQ(note.find("long way"), std::string::npos) << note;
    }
    vtkNew<vtkTrajectory> trajectory = BuildTrajectory(path);
    const int keys = trajectory->GetNumberOfKeyFrames();
    for (int i = 0; i < keys; ++i)
    {
      const Pose from = PoseAt(trajectory, trajectory->GetKeyFrameTime(i));
      const Pose to = PoseAt(trajectory, trajectory->GetKeyFrameTime((i + 1) % keys));
      // Each pair of consecutive keys, the last with the first included, must turn less than a
      // half turn, the short way.
      EXPECT_LT(SplineTurn(from.Rotation, to.Rotation), Pi) << name << " after key " << i;
    }
  }
  KeyFramePath trefoil;
  std::string error;
  ASSERT_TRUE(
    ReadKeyFrameFile(std::string(PELAGRIN_EXAMPLE_PATHS) + "/trefoil.csv", trefoil, error));
  // The example trefoil is read once more to check that it gives positions only.
  EXPECT_TRUE(trefoil.PositionsOnly);
}
}
