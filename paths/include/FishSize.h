/*=========================================================================

  Program:   Fish animation programs
  Module:    FishSize.h

=========================================================================*/
/**
 * How long the fish is drawn on the path of a keyframe file, in the path's
 * units, so that a path of any size shows a fish in proportion to it.
 *
 * A path in the fish's own units (its keyframes from FishOwnSizeSmallest to
 * FishOwnSizeLargest units across, the programs' paths and the examples
 * among them) keeps the fish at its own size, as the programs draw it,
 * with no note. A smaller path gets a fish FishLengthPerSmallPath of its
 * size, a larger one FishLengthPerLargePath of it, which meets the own
 * size at both ends of that range. A length the user asks for
 * (--fish-length) wins. Either way a note says how long the fish is drawn.
 */

#ifndef FishSize_h
#define FishSize_h

#include "FishBody.h"

#include <string>

struct KeyFramePath;

// The programs' fish, nose to tail, in its own units.
constexpr double FishOwnLength = fishbody::Length;
// The fish against the path's size, on paths far from its own size.
constexpr double FishLengthPerSmallPath = 0.4;
constexpr double FishLengthPerLargePath = 0.15;
// The range of path sizes that keep the fish's own size.
constexpr double FishOwnSizeSmallest = FishOwnLength / FishLengthPerSmallPath;
constexpr double FishOwnSizeLargest = FishOwnLength / FishLengthPerLargePath;

// The lengths a user may ask for (--fish-length): the fish's mesh, scaled
// to them and squared as drawing squares lengths (normals, bounds, the
// camera's range), stays within single precision's normal numbers (about
// 1.2e-38 to 3.4e38), its finest detail (a thousandth of its length)
// included.
constexpr double FishLengthSmallest = 1e-15;
constexpr double FishLengthLargest = 1e15;

struct FishSize
{
  // The fish's length in the path's units; 0 for its own size.
  double Length = 0;
  // For standard error, naming the file; empty at its own size.
  std::string Note;
};

/**
 * The largest side of the box round the path's keyframes.
 */
double PathExtent(const KeyFramePath& path);

/**
 * Whether a length the user asks for lies within the lengths above; false,
 * with one line in error, when not.
 */
bool FishLengthIsDrawable(double requestedLength, std::string& error);

/**
 * The fish's length for the path of fileName; requestedLength > 0 is the
 * user's own choice.
 */
FishSize ChooseFishSize(
  const KeyFramePath& path, const std::string& fileName, double requestedLength);

#endif
