// pelagrin-report: the speed, the turns and the warnings of a keyframe file's path, as JSON, plots
// and a page.
#include "PathReport.h"
#include "XDisplay.h"

int main(int argc, char* argv[])
{
  XDisplayScope display;
  return ReportPath(argc, argv);
}
