// The report's pictures, drawn off screen: each plot and the path picture
// written as a PNG of its full size with something drawn in it, and the
// keyframes' labels drawn where the keyframes are (the picture without its
// labels differs there, and only a little elsewhere).
#include "KeyFrameFile.h"
#include "PathAnalysis.h"
#include "PathPicture.h"
#include "ReportChart.h"

#include "vtkAxis.h"
#include "vtkImageData.h"
#include "vtkNew.h"
#include "vtkPNGReader.h"
#include "vtkRenderWindow.h"
#include "vtkSmartPointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <unistd.h>

namespace
{
// Positions only, with a fast closing segment: speed and turn both vary.
const char* const Path = "time,x,y,z\n"
                         "# lines 3 to 8\n"
                         "0,0,0,0\n"
                         "1,2,1,0\n"
                         "2,4,0,0.5\n"
                         "3,5,2,0\n"
                         "4,3,4,-0.5\n"
                         "5,0,3,0\n";

const PathAnalysis& Analysis()
{
  static KeyFramePath path;
  static std::string error;
  static const bool read = ParseKeyFrameText("path.csv", Path, path, error);
  static const PathAnalysis analysis(path);
  EXPECT_TRUE(read) << error;
  return analysis;
}

std::string Scratch(const std::string& name)
{
  return "report-pictures-" + std::to_string(getpid()) + "-" + name;
}

vtkSmartPointer<vtkImageData> ReadPng(const std::string& fileName)
{
  vtkNew<vtkPNGReader> reader;
  reader->SetFileName(fileName.c_str());
  reader->Update();
  return reader->GetOutput();
}

int ChannelsOf(vtkImageData* image, int x, int y, int c)
{
  return static_cast<unsigned char*>(image->GetScalarPointer(x, y, 0))[c];
}

// Pixels that differ between two pictures of the same size.
int Differences(vtkImageData* a, vtkImageData* b)
{
  int differing = 0;
  const int* size = a->GetDimensions();
  for (int y = 0; y < size[1]; ++y)
  {
    for (int x = 0; x < size[0]; ++x)
    {
      for (int c = 0; c < 3; ++c)
      {
        if (ChannelsOf(a, x, y, c) != ChannelsOf(b, x, y, c))
        {
          ++differing;
          break;
        }
      }
    }
  }
  return differing;
}

// Distinct colours in a picture: a blank one has one.
int Colours(vtkImageData* image)
{
  std::set<int> colours;
  const int* size = image->GetDimensions();
  for (int y = 0; y < size[1]; y += 2)
  {
    for (int x = 0; x < size[0]; x += 2)
    {
      colours.insert((ChannelsOf(image, x, y, 0) << 16) | (ChannelsOf(image, x, y, 1) << 8) |
        ChannelsOf(image, x, y, 2));
    }
  }
  return static_cast<int>(colours.size());
}

// Writes the picture with and without its labels, and checks both.
void CheckLabelledPicture(const std::string& name, int width, int height,
  const std::function<bool(const std::string&, std::string&)>& write,
  const std::function<void(bool)>& showLabels)
{
  const std::string with = Scratch(name + "-with.png");
  const std::string without = Scratch(name + "-without.png");
  std::string error;
  ASSERT_TRUE(write(with, error)) << error;
  showLabels(false);
  ASSERT_TRUE(write(without, error)) << error;
  showLabels(true);
  const vtkSmartPointer<vtkImageData> labelled = ReadPng(with);
  const vtkSmartPointer<vtkImageData> bare = ReadPng(without);
  std::remove(with.c_str());
  std::remove(without.c_str());
  ASSERT_EQ(labelled->GetDimensions()[0], width);
  ASSERT_EQ(labelled->GetDimensions()[1], height);
  EXPECT_GT(Colours(bare), 20) << "nothing drawn";
  // Six keyframes' line numbers, a digit or so each of some tens of pixels.
  EXPECT_GT(Differences(labelled, bare), 6 * 25) << "no labels drawn";
  EXPECT_LT(Differences(labelled, bare), width * height / 20) << "more than labels changed";
}
} // namespace

TEST(ReportPictures, SpeedChartWithItsKeyFramesLabelled)
{
  ReportChart chart(Analysis(), ReportChart::Kind::Speed);
  CheckLabelledPicture(
    "speed", 960, 360,
    [&chart](const std::string& file, std::string& error) { return chart.WritePng(file, error); },
    [&chart](bool visible) { chart.SetLabelsVisible(visible); });
}

TEST(ReportPictures, TurningChartWithItsKeyFramesLabelled)
{
  ReportChart chart(Analysis(), ReportChart::Kind::Turning);
  CheckLabelledPicture(
    "turning", 960, 360,
    [&chart](const std::string& file, std::string& error) { return chart.WritePng(file, error); },
    [&chart](bool visible) { chart.SetLabelsVisible(visible); });
}

// Each chart's axes hold all of its curve, and the curve reaches the
// greatest values the table gives: on the path above, and on one whose
// long-way turn and fast closing segment make spikes of turn rate and
// speed.
TEST(ReportPictures, AxesCoverAllTheirData)
{
  KeyFramePath spiky;
  std::string error;
  ASSERT_TRUE(ParseKeyFrameText("spiky.csv",
    "time,x,y,z,angle,ax,ay,az\n0,0,0,0,0,0,0,1\n1,6,0,0,0,0,0,1\n2,6,4,0,1.5708,0,0,1\n"
    "3,5.5,4.2,0,5,0,0,1\n",
    spiky, error))
    << error;
  const PathAnalysis spikes(spiky);
  for (const PathAnalysis* analysis : { &Analysis(), &spikes })
  {
    const std::vector<PathSample>& samples = analysis->GetSamples();
    for (const ReportChart::Kind kind : { ReportChart::Kind::Speed, ReportChart::Kind::Turning })
    {
      const bool speed = kind == ReportChart::Kind::Speed;
      SCOPED_TRACE(speed ? "speed" : "turning");
      ReportChart chart(*analysis, kind);
      std::string file = Scratch("axes.png");
      ASSERT_TRUE(chart.WritePng(file, error)) << error;
      std::remove(file.c_str());
      double values[2];
      double times[2];
      chart.GetAxisRange(vtkAxis::LEFT, values);
      chart.GetAxisRange(vtkAxis::BOTTOM, times);
      for (const PathSample& sample : samples)
      {
        const double value = speed ? sample.Speed : sample.TurnRate;
        EXPECT_LE(value, values[1]) << "at time " << sample.Time;
        EXPECT_GE(value, values[0]) << "at time " << sample.Time;
      }
      // The curve reaches each segment's greatest value, as the table
      // gives it.
      const std::vector<PathSegment>& segments = analysis->GetSegments();
      for (std::size_t s = 0; s < segments.size(); ++s)
      {
        double reached = 0;
        for (const PathSample& sample : samples)
        {
          if (sample.Segment == static_cast<int>(s))
          {
            reached = std::max(reached, speed ? sample.Speed : sample.TurnRate);
          }
        }
        EXPECT_EQ(reached, speed ? segments[s].MaxSpeed : segments[s].MaxTurnRate)
          << "segment " << s;
      }
      EXPECT_LE(times[0], samples.front().Time);
      EXPECT_GE(times[1], samples.back().Time);
      EXPECT_DOUBLE_EQ(times[1] - times[0], analysis->GetPeriod());
    }
  }
}

TEST(ReportPictures, PathPictureWithItsKeyFramesLabelled)
{
  PathPicture picture(Analysis());
  CheckLabelledPicture(
    "path", 1280, 560,
    [&picture](const std::string& file, std::string& error)
    { return picture.WritePng(file, error); },
    [&picture](bool visible) { picture.SetLabelsVisible(visible); });
}

TEST(ReportPictures, SvgOfAChart)
{
  ReportChart chart(Analysis(), ReportChart::Kind::Speed);
  const std::string file = Scratch("speed.svg");
  std::string error;
  ASSERT_TRUE(chart.WriteSvg(file, error)) << error;
  std::ifstream svg(file);
  const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
  std::remove(file.c_str());
  EXPECT_NE(text.find("<svg"), std::string::npos);
  // The curve and the dots as drawing, the labels as text: lines 3 to 8.
  EXPECT_NE(text.find("<polyline"), std::string::npos);
  for (int line = 3; line <= 8; ++line)
  {
    EXPECT_NE(text.find(">" + std::to_string(line) + "</text>"), std::string::npos) << line;
  }
}

TEST(ReportPictures, WritingWhereNoFileCanBeMadeFails)
{
  ReportChart chart(Analysis(), ReportChart::Kind::Speed);
  std::string error;
  EXPECT_FALSE(chart.WritePng("no/such/folder/speed.png", error));
  EXPECT_EQ(error, "cannot write no/such/folder/speed.png: No such file or directory");
  EXPECT_FALSE(chart.WriteSvg("no/such/folder/speed.svg", error));
  EXPECT_EQ(error, "cannot write 'no/such/folder/speed.svg'");
}
