/*=========================================================================

  Program:   Fish animation programs
  Module:    FishSwim.h

=========================================================================*/
/**
 * pelagrin-swim: the fish swims a user's own path, read from a keyframe file
 * (KeyFrameFile.h describes the format).
 *
 *   pelagrin-swim KEYFRAMES.csv [--cycles N] [--frames N] [--no-path]
 *                 [--fish-length L]
 *
 * The scene is pelagrin-eight's (the picture, the flexing fish, the path as
 * a tube and the keyframes as small spheres, unless --no-path) in a 640 x
 * 480 window, on the file's path, closed or open (SwumPath.h): one cycle
 * swims it once (the reader has doubled the keyframes when the path must be
 * swum twice) in 40 frames a segment up to --frames N (2 to
 * MaxFramesPerCycle, default 2000), the clock starts at the first
 * keyframe's time, and the camera looks the programs' fixed way from where
 * the whole path and the fish fit in the window. After N cycles (1 to MaxCycles, default
 * DefaultCycles) the window is the user's until it is closed. The fish is drawn at its own size, or
 * in proportion to a path far smaller or larger than it, or L long in the
 * path's units (FishSize.h); the tube and markers follow its size.
 *
 * With --edit the fish swims the path without end while the user shapes it
 * in the window (KeyFrameEditor.h); Ctrl+S saves it back to the file, or to
 * --save-as OUT.csv.
 *
 *   pelagrin-swim KEYFRAMES.csv --edit [--save-as OUT.csv] [--fish-length L]
 *
 * The editor takes files of up to MaxEditedKeyFrames keyframes: it reads
 * the whole file again at every change.
 *
 * The reader's notes go to standard error. A wrong command line or a file
 * that cannot be used gives one line on standard error and status 2 before
 * any window opens.
 */

#ifndef FishSwim_h
#define FishSwim_h

// The most keyframes a file may have for --edit.
constexpr int MaxEditedKeyFrames = 1000;

/**
 * The whole command, the entry of pelagrin-swim: arguments as main
 * receives them, and the exit status (0 once the window has been closed, 2
 * for a wrong command line or an unusable keyframe file, else
 * RunFishProgram's).
 */
int SwimFishPath(int argc, char* argv[]);

#endif
