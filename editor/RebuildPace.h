/*=========================================================================

  Program:   Fish animation programs
  Module:    RebuildPace.h

=========================================================================*/
/**
 * How often the path may be built again while a keyframe is dragged, so
 * that the rebuilding never takes more than a small share of the
 * animation's time, whatever the machine. A rebuild is more than the new
 * trajectory: the tube and the markers are made again and handed to the
 * graphics card, which on a software renderer costs as much again. So the
 * cost is measured as it is felt: the periods of the frames that rebuilt
 * the path and of those that did not are followed apart, and a rebuild is
 * due once the time since the last one is at least its extra cost over
 * RebuildShare. Until both periods are known, every frame may rebuild.
 */

#ifndef RebuildPace_h
#define RebuildPace_h

#include <chrono>

class RebuildPace
{
public:
  using Clock = std::chrono::steady_clock;

  // The greatest share of the time that rebuilding the path may take while
  // a keyframe is dragged.
  static constexpr double RebuildShare = 0.1;

  /**
   * At the start of every frame.
   */
  void StartFrame(Clock::time_point now);

  /**
   * Whether a rebuild now keeps within the share.
   */
  bool IsDue(Clock::time_point now) const;

  /**
   * The frame that has started rebuilds the path.
   */
  void Rebuilding(Clock::time_point now);

private:
  Clock::time_point FrameStart;
  Clock::time_point LastRebuild;
  bool Started = false;
  bool FrameRebuilds = false;
  // Moving averages of the frames' periods in seconds; 0 while unknown.
  double PlainPeriod = 0;
  double RebuildingPeriod = 0;
};

#endif
