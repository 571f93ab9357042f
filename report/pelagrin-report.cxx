// pelagrin-report: the speed, the turns and the warnings of a keyframe file's path, as JSON, plots
// and a page.
#include "PathReport.h"

int main(int argc, char* argv[])
{
  return ReportPath(argc, argv);
}
