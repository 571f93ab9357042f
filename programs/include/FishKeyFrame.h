/*=========================================================================

  Program:   Fish animation programs
  Module:    FishKeyFrame.h

=========================================================================*/
/**
 * One keyframe of a fish's path, as the programs' tables and a keyframe
 * file give it; on its own so that readers of paths need nothing else of
 * the program.
 */

#ifndef FishKeyFrame_h
#define FishKeyFrame_h

/**
 * One keyframe: time, position and a rotation by Angle (radians) about Axis.
 */
struct FishKeyFrame
{
  float Time;
  float X;
  float Y;
  float Z;
  float Angle;
  float Axis[3];
};

#endif
