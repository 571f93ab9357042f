/*=========================================================================

  Program:   Fish animation programs
  Module:    PictureEncoding.cxx

=========================================================================*/
#include "PictureEncoding.h"

#include "vtkImageData.h"
#include "vtkJPEGReader.h"
#include "vtkJPEGWriter.h"
#include "vtkNew.h"
#include "vtkPNGWriter.h"
#include "vtkPointData.h"
#include "vtkUnsignedCharArray.h"

#include <cmath>
#include <limits>

namespace
{
// PNG's strongest level: the skin is written once and watched often.
constexpr int PngCompression = 9;
// The qualities searched for the skin's JPEG.
constexpr int LowestQuality = 50;
constexpr int HighestQuality = 100;

std::vector<unsigned char> BytesOf(vtkUnsignedCharArray* array)
{
  if (!array || array->GetNumberOfValues() == 0)
  {
    return {};
  }
  const unsigned char* first = array->GetPointer(0);
  return std::vector<unsigned char>(first, first + array->GetNumberOfValues());
}

EncodedPicture EncodePng(vtkImageData* picture)
{
  vtkNew<vtkPNGWriter> png;
  png->SetInputData(picture);
  png->SetCompressionLevel(PngCompression);
  png->WriteToMemoryOn();
  png->Write();
  EncodedPicture encoded;
  encoded.Bytes = BytesOf(png->GetResult());
  encoded.MimeType = encoded.Bytes.empty() ? "" : "image/png";
  return encoded;
}

// The peak signal-to-noise ratio of the JPEG's decoded pixels against the
// picture's, over every byte of every pixel; 0 when it does not decode to
// the picture's size.
double PsnrOf(const EncodedPicture& jpeg, vtkImageData* picture)
{
  vtkNew<vtkJPEGReader> reader;
  reader->SetMemoryBuffer(jpeg.Bytes.data());
  reader->SetMemoryBufferLength(static_cast<vtkIdType>(jpeg.Bytes.size()));
  reader->Update();
  vtkDataArray* decoded = reader->GetOutput()->GetPointData()->GetScalars();
  vtkDataArray* original = picture->GetPointData()->GetScalars();
  const vtkIdType count = original->GetNumberOfValues();
  if (!decoded || decoded->GetNumberOfValues() != count || count == 0)
  {
    return 0;
  }
  const auto* a = static_cast<const unsigned char*>(decoded->GetVoidPointer(0));
  const auto* b = static_cast<const unsigned char*>(original->GetVoidPointer(0));
  double squares = 0;
  for (vtkIdType i = 0; i < count; ++i)
  {
    const double difference = static_cast<double>(a[i]) - b[i];
    squares += difference * difference;
  }
  if (squares == 0)
  {
    return std::numeric_limits<double>::infinity();
  }
  return 10.0 * std::log10(255.0 * 255.0 * count / squares);
}
} // namespace

//------------------------------------------------------------------------------
bool HasPixels(vtkImageData* picture)
{
  return picture && picture->GetNumberOfPoints() > 0 && picture->GetPointData()->GetScalars() &&
    picture->GetScalarType() == VTK_UNSIGNED_CHAR;
}

//------------------------------------------------------------------------------
EncodedPicture EncodeJpeg(vtkImageData* picture, int quality)
{
  vtkNew<vtkJPEGWriter> jpeg;
  jpeg->SetInputData(picture);
  jpeg->SetQuality(quality);
  jpeg->WriteToMemoryOn();
  jpeg->Write();
  EncodedPicture encoded;
  encoded.Bytes = BytesOf(jpeg->GetResult());
  encoded.MimeType = encoded.Bytes.empty() ? "" : "image/jpeg";
  encoded.Quality = quality;
  return encoded;
}

//------------------------------------------------------------------------------
// The distance grows with the quality: a search by halves finds the lowest
// quality that is close enough in a handful of encodings.
EncodedPicture EncodeSkin(vtkImageData* picture, bool lossless)
{
  if (!HasPixels(picture))
  {
    return {};
  }
  const int components = picture->GetNumberOfScalarComponents();
  if (lossless || (components != 1 && components != 3))
  {
    return EncodePng(picture);
  }
  EncodedPicture best;
  int low = LowestQuality;
  int high = HighestQuality;
  while (low <= high)
  {
    const int quality = (low + high) / 2;
    EncodedPicture candidate = EncodeJpeg(picture, quality);
    candidate.Psnr = PsnrOf(candidate, picture);
    if (candidate.Psnr >= SkinPsnr)
    {
      best = std::move(candidate);
      high = quality - 1;
    }
    else
    {
      low = quality + 1;
    }
  }
  return best.Bytes.empty() ? EncodePng(picture) : best;
}
