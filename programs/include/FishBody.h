/*=========================================================================

  Program:   Fish animation programs
  Module:    FishBody.h

=========================================================================*/
/**
 * The fish's data files and its body, as the data generator (data/) makes
 * them and the programs and tools read them: named and measured here, once.
 * Header only, without VTK, for the generator, the programs and the
 * headless path alike.
 */

#ifndef FishBody_h
#define FishBody_h

namespace fishbody
{
// The files, in the programs' working directory.
constexpr const char* BackgroundFileName = "underwater.bmp";
constexpr const char* MeshFileName = "fish.vtk";
constexpr const char* SkinFileName = "fish.bmp";
constexpr const char* DeformationFileName = "fish.trc";

// The body along its axis (the model's x): the snout and the tail's tip,
// the mesh's ends; its length, nose to tail, in its own units.
constexpr double SnoutX = -0.515;
constexpr double TailTipX = 0.98;
constexpr double Length = TailTipX - SnoutX;

// The axis of the cylinder the skin is wrapped round, from tail to head.
constexpr double SkinCylinderPoint1[3] = { -0.518467, 0.00019908, -0.213065 };
constexpr double SkinCylinderPoint2[3] = { 0.97664, 0.0240073, -0.213065 };
} // namespace fishbody

#endif
