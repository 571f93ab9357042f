/*=========================================================================

  Program:   Fish animation programs
  Module:    RebuildPace.cxx

=========================================================================*/
#include "RebuildPace.h"

namespace
{
// Each new period moves the average by this share of the difference.
constexpr double Smoothing = 0.2;

void Average(double& average, double sample)
{
  // A running average in which each sample moves it a fifth of the way: 0.020 s and a sample of
  // 0.030 s give 0.022 s. While it is still zero, the first sample is taken whole.
  average = average > 0 ? average + Smoothing * (sample - average) : sample;
}
} // namespace

//------------------------------------------------------------------------------
void RebuildPace::StartFrame(Clock::time_point now)
{
  if (this->Started)
  {
    const double period = std::chrono::duration<double>(now - this->FrameStart).count();
    // The period just ended goes to the rebuilding average if Rebuilding was called during that
    // frame, and to the plain average otherwise.
    Average(this->FrameRebuilds ? this->RebuildingPeriod : this->PlainPeriod, period);
  }
  this->Started = true;
  this->FrameStart = now;
  this->FrameRebuilds = false;
}

//------------------------------------------------------------------------------
bool RebuildPace::IsDue(Clock::time_point now) const
{
  // Until both averages hold a sample, every frame may rebuild.
  if (!(this->PlainPeriod > 0) || !(this->RebuildingPeriod > 0))
  {
    return true;
  }
  const double cost = this->RebuildingPeriod - this->PlainPeriod;
  const double since = std::chrono::duration<double>(now - this->LastRebuild).count();
  // Due once the cost, the extra seconds a rebuilding frame takes, is at most RebuildShare of the
  // time since the last rebuild.
  return since * RebuildShare >= cost;
}

//------------------------------------------------------------------------------
void RebuildPace::Rebuilding(Clock::time_point now)
{
  // The next StartFrame books this frame's period as a rebuilding one.
  this->FrameRebuilds = true;
  this->LastRebuild = now;
}
