/*=========================================================================

  Program:   Fish animation programs
  Module:    PathAnalysis.h

=========================================================================*/
/**
 * What a keyframe path does between its keyframes, as the programs swim it:
 * for every segment (the closing one last) its arc length, its mean and
 * greatest speed, how fast the fish turns and how far it points off its way;
 * and the warnings a path's author wants to see before watching it:
 *
 *   speed-jump     a segment's mean speed differs from a neighbour's by more
 *                  than SpeedJumpFactor (on a closed path the last and the
 *                  first are neighbours); at a closing segment of one time
 *                  unit it names the closing row and --even-speed as mends
 *   long-way-turn  neighbouring rotations whose quaternions have a negative
 *                  dot product: the fish spins more than half a turn there
 *   heading-lag    the fish points more than HeadingLagLimit off the way it
 *                  swims
 *   swum-twice     the path is swum twice per cycle (the reader doubled it)
 *
 *   PathAnalysis analysis(path);  // a path as ReadKeyFrameFile gives it
 *   for (const PathSegment& s : analysis.GetSegments()) ...
 *
 * Positions follow the same Kochanek splines as the trajectory's,
 * evaluated in double precision: each segment is one cubic in time, so its
 * velocity is exact and its length is integrated to far better than 0.1%.
 * Rotations come from the trajectory's own rotation spline. The fish's
 * forward axis is +x of the pose's rotation: the model's snout points along
 * -x and the fixed model turns (180 degrees about y, then 90 about x) bring
 * it to +x before the pose turns it.
 */

#ifndef PathAnalysis_h
#define PathAnalysis_h

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct KeyFramePath;
class PathCurve;

/**
 * One segment of the path as swum, from a keyframe to the next (on a closed
 * path without a closing row, the closing one from the last back to the
 * first, one time unit long).
 */
struct PathSegment
{
  // The file's lines of its two keyframes.
  int FromLine = 0;
  int ToLine = 0;
  double T0 = 0;
  double T1 = 0;
  // Arc length of the position spline over the segment.
  double Length = 0;
  double MeanSpeed = 0;
  double MaxSpeed = 0;
  // Radians per time unit of the fish's rotation.
  double MaxTurnRate = 0;
  // Radians between the fish's forward axis and its direction of travel;
  // NaN where the fish does not move.
  double MaxHeadingLag = 0;
};

enum class PathWarningKind
{
  SpeedJump,
  LongWayTurn,
  HeadingLag,
  SwumTwice
};

struct PathWarning
{
  PathWarningKind Kind;
  // The file's lines of the keyframes concerned, in path order.
  std::vector<int> Lines;
  std::string Message;
};

/**
 * The warning's kind as the report names it: "speed-jump", "long-way-turn",
 * "heading-lag", "swum-twice".
 */
const char* PathWarningName(PathWarningKind kind);

/**
 * The path at one time, for plots: speed, turn rate and heading lag (NaN
 * where the fish does not move), and the position.
 */
struct PathSample
{
  double Time = 0;
  double Speed = 0;
  double TurnRate = 0;
  double HeadingLag = 0;
  std::array<double, 3> Position{};
  int Segment = 0;
};

class PathAnalysis
{
public:
  // Neighbouring segments whose mean speeds differ by more than this factor
  // give a speed-jump.
  static constexpr double SpeedJumpFactor = 3.0;
  // A fish that points more than this many radians (45 degrees) off its way
  // gives a heading-lag.
  static constexpr double HeadingLagLimit = 0.7853981633974483;

  /**
   * Analyses the path as swum (its KeyFrames, with their file Lines).
   * samplesPerSegment samples of each segment are kept for plots, and
   * more are looked at for the greatest speed, turn rate and lag; the
   * samples where a segment is fastest and turns fastest are kept too.
   * Where that would keep more than mostSamples (0: no limit), only the
   * segments of every so many keyframes keep theirs, evenly spread, and
   * only those keyframes are marked for plots.
   */
  explicit PathAnalysis(const KeyFramePath& path, int samplesPerSegment = 32, int mostSamples = 0);

  const std::vector<PathSegment>& GetSegments() const { return this->Segments; }
  const std::vector<PathWarning>& GetWarnings() const { return this->Warnings; }
  // In time order over one cycle, from the first keyframe's time to one
  // period later.
  const std::vector<PathSample>& GetSamples() const { return this->Samples; }
  // One cycle: a pass from the first keyframe's time to the last's (the
  // closing row's), or to one time unit past it on a closed path without a
  // closing row.
  double GetPeriod() const { return this->Period; }
  // The marked keyframes' times and lines, in path order, for marking
  // plots: every keyframe, or those whose segments keep samples, and the
  // last of an open path or a closing row.
  const std::vector<double>& GetKeyTimes() const { return this->KeyTimes; }
  const std::vector<int>& GetKeyLines() const { return this->KeyLines; }
  // The sample at each marked keyframe's time.
  const std::vector<int>& GetKeySamples() const { return this->KeySamples; }

private:
  void KeepSamples(
    const PathCurve& curve, std::vector<PathSample>& looked, int end, double time, int line);
  void WarnOfSpeedJumps();
  void WarnOfLongWayTurns(const KeyFramePath& path);
  void WarnOfHeadingLags();
  void Warn(PathWarningKind kind, const std::vector<int>& lines, const std::string& message);
  // Whether the segment is a closing segment of one time unit.
  bool LastsOneUnit(int segment) const;
  void MarkKeyFrame(double time, int line);

  std::vector<PathSegment> Segments;
  std::vector<PathWarning> Warnings;
  // What has been warned of, so that a path swum twice tells it once.
  std::set<std::pair<PathWarningKind, std::vector<int>>> Told;
  std::vector<PathSample> Samples;
  std::vector<double> KeyTimes;
  std::vector<int> KeyLines;
  std::vector<int> KeySamples;
  double Period = 1;
  bool Open = false;
  // Closed, with a closing segment of one time unit back to the first
  // keyframe (no closing row).
  bool UnitClosing = true;
  // The file's rows (the keyframes before any doubling).
  int Rows = 0;
};

#endif
