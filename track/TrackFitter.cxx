/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackFitter.cxx

=========================================================================*/
#include "TrackFit.h"

#include "KeyFrameFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

static_assert(TrackMaxKeyFrames == KeyFrameFileMaxRows,
  "the fit keeps no more keyframes than the reader takes");

namespace
{
struct Vector
{
  double X, Y, Z;
};

Vector operator-(const Vector& a, const Vector& b)
{
  return { a.X - b.X, a.Y - b.Y, a.Z - b.Z };
}
Vector operator*(const Vector& a, double s)
{
  return { a.X * s, a.Y * s, a.Z * s };
}

// A binary min-heap of keyframes by cost, with each keyframe's place kept
// so that its cost can change or it can leave.
class CostHeap
{
public:
  explicit CostHeap(std::size_t size)
    : Where(size, -1)
    , Cost(size, 0.0)
  {
  }
  bool Empty() const { return this->Heap.empty(); }
  int Top() const { return this->Heap.front(); }
  double TopCost() const { return this->Cost[this->Heap.front()]; }

  void Set(int key, double cost)
  {
    if (this->Where[key] < 0)
    {
      this->Where[key] = static_cast<int>(this->Heap.size());
      this->Heap.push_back(key);
      this->Cost[key] = cost;
      this->Up(this->Where[key]);
      return;
    }
    const double before = this->Cost[key];
    this->Cost[key] = cost;
    if (cost < before)
    {
      this->Up(this->Where[key]);
    }
    else
    {
      this->Down(this->Where[key]);
    }
  }

  void Remove(int key)
  {
    const int at = this->Where[key];
    if (at < 0)
    {
      return;
    }
    const int last = this->Heap.back();
    this->Heap[at] = last;
    this->Where[last] = at;
    this->Heap.pop_back();
    this->Where[key] = -1;
    if (last != key)
    {
      this->Up(at);
      this->Down(this->Where[last]);
    }
  }

private:
  void Swap(int a, int b)
  {
    std::swap(this->Heap[a], this->Heap[b]);
    this->Where[this->Heap[a]] = a;
    this->Where[this->Heap[b]] = b;
  }
  void Up(int at)
  {
    while (at > 0)
    {
      const int parent = (at - 1) / 2;
      if (!(this->Cost[this->Heap[at]] < this->Cost[this->Heap[parent]]))
      {
        return;
      }
      this->Swap(at, parent);
      at = parent;
    }
  }
  void Down(int at)
  {
    const int size = static_cast<int>(this->Heap.size());
    for (;;)
    {
      int least = at;
      for (int child = 2 * at + 1; child <= 2 * at + 2 && child < size; ++child)
      {
        if (this->Cost[this->Heap[child]] < this->Cost[this->Heap[least]])
        {
          least = child;
        }
      }
      if (least == at)
      {
        return;
      }
      this->Swap(at, least);
      at = least;
    }
  }

  std::vector<int> Heap;
  std::vector<int> Where;
  std::vector<double> Cost;
};

// The fit's points (the fixes, and for a closed path whose closing row
// comes after the last fix, that row) linked through their keyframes, and
// the swum cubics between them. A keyframe's position is the fix's rounded
// to single precision, as the keyframe file and the trajectory keep it.
class SplineFit
{
public:
  SplineFit(const LocalTrack& track, bool closed, double fitTolerance)
    : Closed(closed)
  {
    const std::size_t fixes = track.Times.size();
    this->Times = track.Times;
    for (std::size_t i = 0; i < fixes; ++i)
    {
      const auto& p = track.Positions[i];
      this->Fixes.push_back({ p[0], p[1], p[2] });
      this->Keys.push_back(
        { static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]) });
    }
    if (closed)
    {
      this->Close(fitTolerance);
    }
    const int count = static_cast<int>(this->Times.size());
    this->Last = count - 1;
    this->Period = this->Times[this->Last] - this->Times[0];
    this->Previous.resize(count);
    this->Next.resize(count);
    for (int i = 0; i < count; ++i)
    {
      this->Previous[i] = i - 1;
      this->Next[i] = i + 1 < count ? i + 1 : -1;
    }
    this->KeyCount = static_cast<std::size_t>(count);
  }

  int Size() const { return static_cast<int>(this->Times.size()); }
  bool IsEnd(int key) const { return key == 0 || key == this->Last; }
  std::size_t GetKeyCount() const { return this->KeyCount; }
  int GetNext(int key) const { return this->Next[key]; }
  int GetPrevious(int key) const { return this->Previous[key]; }
  const Vector& KeyPosition(int point) const { return this->Keys[point]; }
  double Time(int point) const { return this->Times[point]; }
  // Whether the closing row has a point of its own after the last fix.
  bool ClosingAfterLastFix() const { return this->SeparateClosing; }

  /**
   * The largest squared error, if key were taken out, at the fixes of the
   * segments whose cubics that changes.
   */
  double RemovalCost(int key) const
  {
    const int before = this->Previous[key];
    const int after = this->Next[key];
    int starts[4];
    int count = 0;
    const auto add = [&starts, &count](int start)
    {
      if (std::find(starts, starts + count, start) == starts + count)
      {
        starts[count++] = start;
      }
    };
    if (before != 0)
    {
      add(this->Previous[before]);
    }
    else if (this->Closed)
    {
      // The closing row's tangent runs on to the keyframe after the first.
      add(this->PreviousOf(this->Last, key));
    }
    add(before);
    if (after != this->Last)
    {
      add(after);
    }
    else if (this->Closed)
    {
      // The first keyframe's tangent comes from the one before the closing row.
      add(0);
    }
    double worst = 0.0;
    for (int i = 0; i < count; ++i)
    {
      worst = std::max(worst, this->SegmentError(starts[i], key).first);
    }
    return worst;
  }

  /**
   * Takes key out; the keyframes whose removal cost that changes go to
   * changed.
   */
  void Remove(int key, std::vector<int>& changed)
  {
    const int before = this->Previous[key];
    const int after = this->Next[key];
    this->Unlink(key);
    // A merge's cost reaches four keyframes each way (MergeCost's window).
    this->CollectAround(before, after, 4, changed);
  }

  /**
   * Makes a fix a keyframe again.
   */
  void Insert(int point)
  {
    if (this->Previous[point] >= 0 || this->Next[point] >= 0 || this->IsEnd(point))
    {
      return;
    }
    int after = point + 1;
    while (this->Previous[after] < 0 && after != this->Last)
    {
      ++after;
    }
    const int before = this->Previous[after];
    this->Previous[point] = before;
    this->Next[point] = after;
    this->Next[before] = point;
    this->Previous[after] = point;
    ++this->KeyCount;
  }

  /**
   * The largest squared error over the fixes strictly inside the segment
   * from the keyframe start to the next (excluded left out), and where.
   */
  std::pair<double, int> SegmentError(int start, int excluded) const
  {
    const int end = this->NextOf(start, excluded);
    const double duration = this->Times[end] - this->Times[start];
    return this->WorstOnCubic(start, end, this->Velocity(start, excluded) * duration,
      this->Velocity(end, excluded) * duration);
  }

  /**
   * What taking out key costs if its two neighbouring keyframes also move,
   * to the fixes nearest a third and two thirds of the time between the
   * keyframes beyond them: three keyframes become two, evenly spaced. A
   * removal alone cannot leave a regular spacing other than by doubling
   * it. The largest squared error of the five segments that changes, or
   * infinity where the keyframes round key are too few or reach an end.
   */
  double MergeCost(int key, int& first, int& second) const
  {
    constexpr double none = std::numeric_limits<double>::infinity();
    int window[8];
    // window: p4 p3 p2 [p1 key n1] n2 n3 n4, with p1 key n1 replaced by two.
    int k = this->Previous[key];
    for (int i = 2; i >= 0; --i)
    {
      if (k < 0 || this->IsEnd(k))
      {
        return none;
      }
      k = this->Previous[k];
      window[i] = k;
    }
    k = this->Next[key];
    for (int i = 5; i < 8; ++i)
    {
      if (k < 0 || this->IsEnd(k))
      {
        return none;
      }
      k = this->Next[k];
      window[i] = k;
    }
    if (window[0] < 0 || window[7] < 0 || this->IsEnd(window[2]) || this->IsEnd(window[5]))
    {
      return none;
    }
    const int from = window[2];
    const int to = window[5];
    const double span = this->Times[to] - this->Times[from];
    first = this->NearestPoint(this->Times[from] + span / 3.0, from + 1, to - 2);
    second = this->NearestPoint(this->Times[from] + 2.0 * span / 3.0, first + 1, to - 1);
    if (first <= from || second <= first || second >= to)
    {
      return none;
    }
    window[3] = first;
    window[4] = second;
    double worst = 0.0;
    for (int i = 1; i + 2 < 8; ++i)
    {
      const int a = window[i];
      const int b = window[i + 1];
      const double duration = this->Times[b] - this->Times[a];
      const Vector m0 = this->Chord(window[i - 1], window[i + 1]) * duration;
      const Vector m1 = this->Chord(window[i], window[i + 2]) * duration;
      worst = std::max(worst, this->WorstOnCubic(a, b, m0, m1).first);
    }
    return worst;
  }

  /**
   * Takes out the keyframes round key and key itself and puts in first and
   * second (from MergeCost); the keyframes whose costs that changes go to
   * changed.
   */
  void Merge(int key, int first, int second, std::vector<int>& changed)
  {
    const int before = this->Previous[key];
    const int after = this->Next[key];
    this->Unlink(before);
    this->Unlink(key);
    this->Unlink(after);
    this->Insert(first);
    this->Insert(second);
    this->CollectAround(this->Previous[first], this->Next[second], 4, changed);
    changed.push_back(first);
    changed.push_back(second);
  }

private:
  // The largest squared error over the fixes strictly between points a and
  // b on the cubic from a to b with those end tangents (per segment), and
  // where. The cubic of VTK's Kochanek spline with its default settings:
  // c0 = p0, c1 = m0, c2 = -3 p0 + 3 p1 - 2 m0 - m1, c3 = 2 p0 - 2 p1 + m0 + m1.
  std::pair<double, int> WorstOnCubic(int a, int b, const Vector& m0, const Vector& m1) const
  {
    const double t0 = this->Times[a];
    const double duration = this->Times[b] - t0;
    const Vector& p0 = this->Keys[a];
    const Vector& p1 = this->Keys[b];
    const double c2[3] = { -3 * p0.X + 3 * p1.X - 2 * m0.X - m1.X,
      -3 * p0.Y + 3 * p1.Y - 2 * m0.Y - m1.Y, -3 * p0.Z + 3 * p1.Z - 2 * m0.Z - m1.Z };
    const double c3[3] = { 2 * p0.X - 2 * p1.X + m0.X + m1.X, 2 * p0.Y - 2 * p1.Y + m0.Y + m1.Y,
      2 * p0.Z - 2 * p1.Z + m0.Z + m1.Z };
    double worst = 0.0;
    int where = -1;
    for (int i = a + 1; i < b; ++i)
    {
      const double u = (this->Times[i] - t0) / duration;
      const Vector& f = this->Fixes[i];
      const double dx = ((c3[0] * u + c2[0]) * u + m0.X) * u + p0.X - f.X;
      const double dy = ((c3[1] * u + c2[1]) * u + m0.Y) * u + p0.Y - f.Y;
      const double dz = ((c3[2] * u + c2[2]) * u + m0.Z) * u + p0.Z - f.Z;
      const double squared = dx * dx + dy * dy + dz * dz;
      if (squared > worst)
      {
        worst = squared;
        where = i;
      }
    }
    return { worst, where };
  }

  // The velocity the spline gives a keyframe between two others.
  Vector Chord(int before, int after) const
  {
    return (this->Keys[after] - this->Keys[before]) *
      (1.0 / (this->Times[after] - this->Times[before]));
  }

  // The point from low to high (inclusive) whose time is nearest time.
  int NearestPoint(double time, int low, int high) const
  {
    if (low > high)
    {
      return -1;
    }
    const auto begin = this->Times.begin();
    int at = static_cast<int>(std::lower_bound(begin + low, begin + high + 1, time) - begin);
    if (at > high || (at > low && time - this->Times[at - 1] < this->Times[at] - time))
    {
      --at;
    }
    return at;
  }

  void Unlink(int key)
  {
    const int before = this->Previous[key];
    const int after = this->Next[key];
    this->Next[before] = after;
    this->Previous[after] = before;
    this->Previous[key] = this->Next[key] = -1;
    --this->KeyCount;
  }

  // The keyframes from before back and from after on, reach of each (ends
  // aside; a closed path's keyframes by its ends too when one is reached).
  void CollectAround(int before, int after, int reach, std::vector<int>& changed) const
  {
    changed.clear();
    bool nearEnd = false;
    const auto walk = [&](int from, const std::vector<int>& step)
    {
      for (int k = from, n = 0; k >= 0 && n < reach; k = step[k], ++n)
      {
        if (this->IsEnd(k))
        {
          nearEnd = true;
          break;
        }
        changed.push_back(k);
      }
    };
    walk(before, this->Previous);
    walk(after, this->Next);
    if (nearEnd && this->Closed)
    {
      walk(this->Next[0], this->Next);
      walk(this->Previous[this->Last], this->Previous);
    }
  }

  int PreviousOf(int key, int excluded) const
  {
    const int before = this->Previous[key];
    return before == excluded ? this->Previous[before] : before;
  }
  int NextOf(int key, int excluded) const
  {
    const int after = this->Next[key];
    return after == excluded ? this->Next[after] : after;
  }

  // The spline's velocity at a keyframe (per second): the chord between its
  // neighbours over their time; across the closing row for a closed path.
  // An open path's end has its neighbour mirrored through it beyond
  // (BuildSwumPath), so its chord is the one to that neighbour.
  Vector Velocity(int key, int excluded) const
  {
    int before, after;
    double shiftBefore = 0.0, shiftAfter = 0.0;
    if (this->IsEnd(key))
    {
      if (!this->Closed)
      {
        before = key == 0 ? key : this->PreviousOf(key, excluded);
        after = key == 0 ? this->NextOf(key, excluded) : key;
        return (this->Keys[after] - this->Keys[before]) *
          (1.0 / (this->Times[after] - this->Times[before]));
      }
      before = this->PreviousOf(this->Last, excluded);
      after = this->NextOf(0, excluded);
      (key == 0 ? shiftBefore : shiftAfter) = key == 0 ? -this->Period : this->Period;
    }
    else
    {
      before = this->PreviousOf(key, excluded);
      after = this->NextOf(key, excluded);
    }
    const double span = (this->Times[after] + shiftAfter) - (this->Times[before] + shiftBefore);
    return (this->Keys[after] - this->Keys[before]) * (1.0 / span);
  }

  // The closing row: at the last fix's time when that fix lies within the
  // tolerance of the first; otherwise a point of its own, after the time
  // the mean speed takes to come back.
  void Close(double fitTolerance)
  {
    const std::size_t last = this->Times.size() - 1;
    const Vector gap = this->Fixes[last] - this->Fixes[0];
    const double distance = std::sqrt(gap.X * gap.X + gap.Y * gap.Y + gap.Z * gap.Z);
    if (distance <= fitTolerance)
    {
      this->Keys[last] = this->Keys[0];
      return;
    }
    double length = 0.0;
    for (std::size_t i = 1; i <= last; ++i)
    {
      const Vector step = this->Fixes[i] - this->Fixes[i - 1];
      length += std::sqrt(step.X * step.X + step.Y * step.Y + step.Z * step.Z);
    }
    const double duration = this->Times[last] - this->Times[0];
    const double back = std::max(distance * duration / length, duration / last);
    float closing = static_cast<float>(this->Times[last] + back);
    if (!(closing > this->Times[last]))
    {
      closing = std::nextafter(static_cast<float>(this->Times[last]), 2.0f * closing + 1.0f);
    }
    this->Times.push_back(closing);
    this->Keys.push_back(this->Keys[0]);
    this->Fixes.push_back(this->Fixes[0]);
    this->SeparateClosing = true;
  }

  bool Closed;
  bool SeparateClosing = false;
  std::vector<double> Times;
  std::vector<Vector> Fixes;
  std::vector<Vector> Keys;
  std::vector<int> Previous;
  std::vector<int> Next;
  int Last = 0;
  double Period = 0.0;
  std::size_t KeyCount = 0;
};

// How a keyframe is best taken out: alone, or with its neighbours moved
// (SplineFit::MergeCost).
struct RemovalPlan
{
  bool Merge = false;
  int First = -1;
  int Second = -1;
};

double PlanRemoval(const SplineFit& fit, int key, RemovalPlan& plan)
{
  const double alone = fit.RemovalCost(key);
  int first = -1, second = -1;
  const double merged = fit.MergeCost(key, first, second);
  plan.Merge = merged < alone;
  plan.First = first;
  plan.Second = second;
  return std::min(alone, merged);
}

// Takes out keyframes, cheapest first, while the cost stays within
// limit (squared) or, with a keyframe limit, until no more are left.
void RemoveKeyFrames(SplineFit& fit, double limit, std::size_t maxKeys,
  const std::function<void(std::size_t)>& progress)
{
  CostHeap heap(static_cast<std::size_t>(fit.Size()));
  std::vector<RemovalPlan> plans(static_cast<std::size_t>(fit.Size()));
  for (int k = 1; k < fit.Size() - 1; ++k)
  {
    heap.Set(k, PlanRemoval(fit, k, plans[k]));
  }
  std::vector<int> changed;
  std::size_t removed = 0;
  while (!heap.Empty() && fit.GetKeyCount() > 2)
  {
    const bool overLimit = maxKeys > 0 && fit.GetKeyCount() > maxKeys;
    if (!overLimit && (maxKeys > 0 || heap.TopCost() > limit))
    {
      break;
    }
    const int key = heap.Top();
    const RemovalPlan plan = plans[key];
    if (plan.Merge)
    {
      heap.Remove(fit.GetPrevious(key));
      heap.Remove(key);
      heap.Remove(fit.GetNext(key));
      fit.Merge(key, plan.First, plan.Second, changed);
    }
    else
    {
      heap.Remove(key);
      fit.Remove(key, changed);
    }
    for (int k : changed)
    {
      heap.Set(k, PlanRemoval(fit, k, plans[k]));
    }
    if (progress && (++removed & 0xFFFF) == 0)
    {
      progress(fit.GetKeyCount());
    }
  }
}

std::vector<int> KeyPoints(const SplineFit& fit)
{
  std::vector<int> points;
  for (int k = 0; k >= 0; k = fit.GetNext(k))
  {
    points.push_back(k);
  }
  return points;
}

FishKeyFrame PositionKey(const SplineFit& fit, int point)
{
  const Vector& p = fit.KeyPosition(point);
  return { static_cast<float>(fit.Time(point)), static_cast<float>(p.X), static_cast<float>(p.Y),
    static_cast<float>(p.Z), 0.0f, { 0.0f, 0.0f, 1.0f } };
}

// The fixes beyond the tolerance become keyframes: the worst of each
// segment.
bool InsertWorstFixes(
  SplineFit& fit, const std::vector<int>& points, const FitErrors& errors, double tolerance)
{
  bool inserted = false;
  const std::size_t fixes = errors.PerFix.size();
  for (std::size_t s = 0; s + 1 < points.size(); ++s)
  {
    int worst = -1;
    for (int i = points[s] + 1; i < points[s + 1] && static_cast<std::size_t>(i) < fixes; ++i)
    {
      if (errors.PerFix[i] > tolerance && (worst < 0 || errors.PerFix[i] > errors.PerFix[worst]))
      {
        worst = i;
      }
    }
    if (worst >= 0)
    {
      fit.Insert(worst);
      inserted = true;
    }
  }
  return inserted;
}

double LargestCoordinate(const LocalTrack& track)
{
  double largest = 0.0;
  for (const auto& p : track.Positions)
  {
    largest = std::max({ largest, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2]) });
  }
  return largest;
}
}

//------------------------------------------------------------------------------
bool FitTrack(const std::string& fileName, const LocalTrack& track, const TrackFitOptions& options,
  TrackFitResult& result, std::string& error)
{
  result = TrackFitResult();
  const double tolerance = options.Tolerance;
  // The trajectory rounds its positions to single precision: the fit keeps
  // that much inside the tolerance.
  const double margin =
    2.0 * std::numeric_limits<float>::epsilon() * LargestCoordinate(track) + 1e-9 * tolerance;
  const double fitTolerance = std::max(tolerance - margin, 0.5 * tolerance);
  const auto& first = track.Positions.front();
  const auto& last = track.Positions.back();
  const double closingGap = std::sqrt((last[0] - first[0]) * (last[0] - first[0]) +
    (last[1] - first[1]) * (last[1] - first[1]) + (last[2] - first[2]) * (last[2] - first[2]));
  result.Closed = options.Shape == TrackPathShape::Closed ||
    (options.Shape == TrackPathShape::Auto && closingGap <= TrackClosingTolerances * tolerance);

  SplineFit fit(track, result.Closed, fitTolerance);
  if (fit.Time(fit.Size() - 1) > TrackMaxCoordinate)
  {
    error = fileName +
      ": the closing row would come after 1,000,000 s, beyond a keyframe file's "
      "bound (--path open leaves it out)";
    return false;
  }
  const std::size_t maxKeys = static_cast<std::size_t>(std::max(options.MaxKeyFrames, 0));
  RemoveKeyFrames(fit, fitTolerance * fitTolerance, maxKeys, options.Progress);

  // Measured with the trajectory itself; where rounding left a fix beyond
  // the tolerance, that fix becomes a keyframe.
  for (int round = 0;; ++round)
  {
    const std::vector<int> points = KeyPoints(fit);
    result.KeyFrames.clear();
    result.Fixes.clear();
    for (int point : points)
    {
      result.KeyFrames.push_back(PositionKey(fit, point));
      result.Fixes.push_back(
        fit.ClosingAfterLastFix() && point == fit.Size() - 1 ? 0 : static_cast<std::size_t>(point));
    }
    result.Errors = MeasureFit(result.KeyFrames, result.Closed, track.Times, track.Positions);
    if (maxKeys > 0 || result.Errors.Maximum <= tolerance || round == 8 ||
      !InsertWorstFixes(fit, points, result.Errors, tolerance))
    {
      break;
    }
    result.Remeasured = round + 1;
  }
  if (result.KeyFrames.size() > static_cast<std::size_t>(TrackMaxKeyFrames))
  {
    std::ostringstream message;
    message << fileName << ": the tolerance of " << tolerance << " m needs "
            << result.KeyFrames.size() << " keyframes, more than a keyframe file's "
            << TrackMaxKeyFrames << " (a larger --tolerance or --max-keyframes N fits fewer)";
    error = message.str();
    return false;
  }
  return true;
}
