/*=========================================================================

  Program:   Fish animation programs
  Module:    PictureEncoding.h

=========================================================================*/
/**
 * The program's pictures encoded for the exported scene: the fish's skin,
 * which a viewer shows close up, and the picture behind, a photograph that
 * only the web page shows.
 *
 * The skin is a JPEG by default, at the lowest quality whose decoded pixels
 * are at least SkinPsnr decibels from the bitmap's (at that distance no eye
 * tells the two apart), a third or so of the room of the PNG; asked to be
 * lossless, or when JPEG cannot hold it (a picture with transparency), it
 * is a PNG at zlib's strongest level, every pixel kept.
 */

#ifndef PictureEncoding_h
#define PictureEncoding_h

#include <string>
#include <vector>

class vtkImageData;

// The least peak signal-to-noise ratio of the skin's JPEG against the
// bitmap, in decibels.
constexpr double SkinPsnr = 40.0;

struct EncodedPicture
{
  std::vector<unsigned char> Bytes;
  // "image/jpeg" or "image/png"; empty when there is no picture.
  std::string MimeType;
  // For a JPEG: its quality (1 to 100) and its distance from the picture
  // in decibels.
  int Quality = 0;
  double Psnr = 0;
};

/**
 * Whether the picture holds bytes, as VTK's bitmap reader reads one and its
 * PNG and JPEG writers write one; a reader that failed leaves none.
 */
bool HasPixels(vtkImageData* picture);

/**
 * The skin, as above; no bytes when the picture has none.
 */
EncodedPicture EncodeSkin(vtkImageData* picture, bool lossless);

/**
 * The picture as a JPEG of the given quality.
 */
EncodedPicture EncodeJpeg(vtkImageData* picture, int quality);

#endif
