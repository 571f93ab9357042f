// pelagrin-record: a video of one of the five programs, drawn off screen and encoded by ffmpeg.
#include "FishRecorder.h"
#include "XDisplay.h"

int main(int argc, char* argv[])
{
  XDisplayScope display;
  return RecordFishProgram(argc, argv);
}
