/*=========================================================================

  Program:   Pelagrin testing support
  Module:    WindowPictures.cxx

=========================================================================*/
#include "WindowPictures.h"

#include "vtkImageData.h"
#include "vtkPNGWriter.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkWindowToImageFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

//------------------------------------------------------------------------------
Screenshot::Screenshot(vtkRenderWindow* window)
  : Image(vtkImageData::New())
{
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  // An RGB buffer gives three bytes a pixel, which At reads; the back buffer is read after the
  // filter renders the window again.
  grab->SetInputBufferTypeToRGB();
  grab->ReadFrontBufferOff();
  grab->Update();
  // Copied so the pixels outlive the filter, which goes at the end of the constructor; the
  // destructor deletes this copy.
  this->Image->DeepCopy(grab->GetOutput());
  this->Width = this->Image->GetDimensions()[0];
  this->Height = this->Image->GetDimensions()[1];
}

//------------------------------------------------------------------------------
Screenshot::~Screenshot()
{
  this->Image->Delete();
}

//------------------------------------------------------------------------------
Colour Screenshot::At(int x, int y) const
{
  // No bounds check: call Contains first, as the pointer is not checked here.
  auto* p = static_cast<unsigned char*>(this->Image->GetScalarPointer(x, y, 0));
  return { p[0], p[1], p[2] };
}

//------------------------------------------------------------------------------
bool Screenshot::SavePNG(const char* fileName) const
{
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputData(this->Image);
  writer->SetFileName(fileName);
  writer->Write();
  return writer->GetErrorCode() == 0;
}

//------------------------------------------------------------------------------
std::array<double, 2> Project(vtkRenderer* renderer, const double world[3])
{
  // Homogeneous w = 1; the display z (depth) is dropped from the result.
  renderer->SetWorldPoint(world[0], world[1], world[2], 1.0);
  renderer->WorldToDisplay();
  const double* display = renderer->GetDisplayPoint();
  return { display[0], display[1] };
}

//------------------------------------------------------------------------------
bool PicturePixelUnder(vtkRenderer* background, vtkImageData* picture, int x, int y, Colour& colour)
{
  // The ray through the pixel, from the near to the far plane, meets z = 0.
  double ends[2][3];
  // Display z of 0 and 1 give the ray's ends on the near and far planes.
  for (int k = 0; k < 2; ++k)
  {
    background->SetDisplayPoint(x, y, k);
    background->DisplayToWorld();
    const double* w = background->GetWorldPoint();
    for (int c = 0; c < 3; ++c)
    {
      // Divide by the homogeneous w to get ordinary world coordinates.
      ends[k][c] = w[c] / w[3];
    }
  }
  // The fraction of the way to the far end where z reaches 0, e.g. end z values 5 and -5 give s =
  // 0.5.
  const double s = ends[0][2] / (ends[0][2] - ends[1][2]);
  // Rounded to the nearest pixel, since pixel (i, j) is centred on world point (i, j).
  const int i = static_cast<int>(std::lround(ends[0][0] + s * (ends[1][0] - ends[0][0])));
  const int j = static_cast<int>(std::lround(ends[0][1] + s * (ends[1][1] - ends[0][1])));
  const int* dims = picture->GetDimensions();
  if (i < 0 || j < 0 || i >= dims[0] || j >= dims[1])
  {
    return false;
  }
  auto* p = static_cast<unsigned char*>(picture->GetScalarPointer(i, j, 0));
  colour = { p[0], p[1], p[2] };
  return true;
}

//------------------------------------------------------------------------------
int ColourDistance(const Colour& a, const Colour& b)
{
  // The largest channel gap, e.g. (10, 20, 30) against (12, 15, 30) gives 5.
  int largest = 0;
  for (int c = 0; c < 3; ++c)
  {
    largest = std::max(largest, std::abs(a[c] - b[c]));
  }
  return largest;
}
