// The fish mesh file checked around VTK's legacy reader: a table of small
// files, text and binary, that are read as meshes or refused with a reason.

#include "MeshFileCheck.h"

#include "vtkCellArray.h"
#include "vtkCellData.h"
#include "vtkDataArray.h"
#include "vtkNew.h"
#include "vtkPolyData.h"
#include "vtkPolyDataReader.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Both headers declare ASCII polygonal data. Files of version 5.1 give their cells as separate
// OFFSETS and CONNECTIVITY arrays; files of 4.2 give one list of a point count followed by that
// many point ids per cell.
const std::string Header51 = "# vtk DataFile Version 5.1\nfish\nASCII\nDATASET POLYDATA\n";
const std::string Header42 = "# vtk DataFile Version 4.2\nfish\nASCII\nDATASET POLYDATA\n";
// Three points, so the only valid point ids are 0, 1 and 2.
const std::string Triangle = "POINTS 3 float\n0 0 0 1 0 0 0 1 0\n";
// The first count is the number of offsets, one more than the number of cells, and the second is
// the number of connectivity entries. Offsets 0 and 3 make one cell of the points 0, 1 and 2.
const std::string Polygon51 =
  "POLYGONS 2 3\nOFFSETS vtktypeint64\n0 3\nCONNECTIVITY vtktypeint64\n0 1 2\n";
// One scalar for the one cell. The check refuses a mesh without cell scalars, so each readable
// text case ends with this.
const std::string CellScalar = "CELL_DATA 1\nSCALARS parts float\nLOOKUP_TABLE default\n2.5\n";

// The bytes of a binary legacy file: text lines and big-endian values.
class BinaryFile
{
public:
  // The header is the same as the text ones' except for BINARY, and the version can be changed to
  // test the 4.2 cell list.
  explicit BinaryFile(const char* version = "5.1")
  {
    this->Text(
      std::string("# vtk DataFile Version ") + version + "\nfish\nBINARY\n" + "DATASET POLYDATA\n");
  }
  // Text appends bytes as given, with no newline added, and returns the builder so the calls
  // chain.
  BinaryFile& Text(const std::string& text)
  {
    this->Bytes += text;
    return *this;
  }
  // Each value's bytes are copied out and appended in reverse order. On a little-endian host this
  // gives the big-endian order that legacy binary files use.
  template <typename T>
  BinaryFile& Values(std::initializer_list<T> values)
  {
    for (T value : values)
    {
      unsigned char raw[sizeof(T)];
      std::memcpy(raw, &value, sizeof(T));
      for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i)
      {
        this->Bytes += static_cast<char>(raw[i]);
      }
    }
    // Each block of values ends in a newline, as the reader expects after binary data. Cases that
    // leave it out, or cut a block short, test what happens when it is missing.
    this->Bytes += '\n';
    return *this;
  }
  std::string Bytes;
};

// A binary triangle file with these offsets and connectivity.
std::string BinaryTriangleCells(
  std::initializer_list<std::int64_t> offsets, std::initializer_list<std::int64_t> connectivity)
{
  // The POLYGONS counts come from the sizes of the two lists, so a case can put any entry, up to
  // INT64_MAX, into an otherwise matching file.
  return BinaryFile()
    .Text("POINTS 3 float\n")
    .Values<float>({ 0, 0, 0, 1, 0, 0, 0, 1, 0 })
    .Text("POLYGONS " + std::to_string(offsets.size()) + " " + std::to_string(connectivity.size()) +
      "\nOFFSETS vtktypeint64\n")
    .Values<std::int64_t>(offsets)
    .Text("CONNECTIVITY vtktypeint64\n")
    .Values<std::int64_t>(connectivity)
    .Text("CELL_DATA 1\nSCALARS parts float\nLOOKUP_TABLE default\n")
    .Values<float>({ 2.5f })
    .Bytes;
}

// x1 is point 1's x coordinate and scalar is the one cell's value. Passing NaN to either makes the
// cases of a point or a scalar that is not finite.
std::string BinaryTriangle(float x1 = 1, float scalar = 2.5f)
{
  return BinaryFile()
    .Text("POINTS 3 float\n")
    .Values<float>({ 0, 0, 0, x1, 0, 0, 0, 1, 0 })
    .Text("POLYGONS 2 3\nOFFSETS vtktypeint64\n")
    .Values<std::int64_t>({ 0, 3 })
    .Text("CONNECTIVITY vtktypeint64\n")
    .Values<std::int64_t>({ 0, 1, 2 })
    .Text("CELL_DATA 1\nSCALARS parts float\nLOOKUP_TABLE default\n")
    .Values<float>({ scalar })
    .Bytes;
}

// One file's bytes, with the outcome the check must reach for them.
struct MeshCase
{
  const char* Name;
  std::string Bytes;
  // Empty: the file is a mesh. Otherwise part of the reason it is refused.
  const char* Problem;
};

std::vector<MeshCase> Cases()
{
  // The NaN is used only where binary values carry it. In text files, the word "nan" is a separate
  // case.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The groups run from files that must read as meshes, through files of another kind, counts the
  // bytes cannot hold and cells that do not hold together, to files VTK's reader accepts but the
  // check refuses. The version 4 binary mesh also uses 32-bit cell entries and double scalars with
  // an explicit component count, so readable files are not all alike.
  return {
    // Meshes.
    { "text, version 5", Header51 + Triangle + Polygon51 + CellScalar, "" },
    { "text, version 4 cell list", Header42 + Triangle + "POLYGONS 1 4\n3 0 1 2\n" + CellScalar,
      "" },
    { "binary, version 5", BinaryTriangle(), "" },
    { "binary, version 4 cell list",
      BinaryFile("4.2")
        .Text("POINTS 3 float\n")
        .Values<float>({ 0, 0, 0, 1, 0, 0, 0, 1, 0 })
        .Text("POLYGONS 1 4\n")
        .Values<std::int32_t>({ 3, 0, 1, 2 })
        .Text("CELL_DATA 1\nSCALARS parts double 1\nLOOKUP_TABLE default\n")
        .Values<double>({ 0 })
        .Bytes,
      "" },
    { "metadata after the points",
      Header51 + Triangle +
        "METADATA\nCOMPONENT_NAMES\nx\n\n\nINFORMATION 1\nNAME L2_NORM_RANGE LOCATION "
        "vtkDataArray\nDATA 2 0 1\n\n" +
        Polygon51 + CellScalar,
      "" },
    { "field data with a null array",
      Header51 + "FIELD FieldData 2\nNULL_ARRAY\nextra 1 2 int\n7 8\n" + Triangle + Polygon51 +
        CellScalar,
      "" },
    { "Windows line ends",
      "# vtk DataFile Version 5.1\r\nfish\r\nASCII\r\nDATASET POLYDATA\r\nPOINTS 3 float\r\n0 0 0 "
      "1 0 0 0 1 0\r\nPOLYGONS 2 3\r\nOFFSETS vtktypeint64\r\n0 3\r\nCONNECTIVITY "
      "vtktypeint64\r\n0 1 2\r\nCELL_DATA 1\r\nSCALARS parts float\r\nLOOKUP_TABLE "
      "default\r\n2.5\r\n",
      "" },
    { "point data and cell data",
      Header51 + Triangle + Polygon51 + "POINT_DATA 3\nNORMALS n float\n0 0 1 0 0 1 0 0 1\n" +
        "TEXTURE_COORDINATES t 2 float\n0 0 1 0 0 1\n" + CellScalar,
      "" },

    // Not a mesh file of this kind.
    { "empty", "", "VTK legacy file header" },
    { "another header", "# not a vtk file\n", "VTK legacy file header" },
    { "newer version", "# vtk DataFile Version 6.0\nfish\nASCII\nDATASET POLYDATA\n",
      "file version" },
    { "neither text nor binary", "# vtk DataFile Version 5.1\nfish\nXML\nDATASET POLYDATA\n",
      "neither ASCII nor BINARY" },
    { "an image", "# vtk DataFile Version 5.1\nfish\nASCII\nDATASET STRUCTURED_POINTS\n",
      "not polygonal data" },
    { "unknown section", Header51 + Triangle + "SURFACES 1 2\n",
      "'SURFACES' that is not supported" },
    { "points after the cell data", Header51 + Triangle + Polygon51 + CellScalar + Triangle,
      "'POINTS' that is not supported" },
    { "a null array in lower case, which the reader takes for a name",
      Header51 + "FIELD f 1\nnull_array\n" + Triangle, "is 'POINTS', not a count" },
    { "a string array", Header51 + "FIELD f 1\nnames 1 1 string\nfin\n", "'string'" },
    { "a word too long", Header51 + "POINTS 3 " + std::string(300, 'f') + "\n", "longer than 255" },

    // Counts the file cannot hold.
    { "a billion points in a line", Header51 + "POINTS 1000000000 float\n0 0 0\n",
      "too short for its 1000000000 points" },
    { "a billion binary points",
      BinaryFile().Text("POINTS 1000000000 float\n").Values<float>({ 0, 0, 0 }).Bytes,
      "too short for its 1000000000 points" },
    { "a count that is no int", Header51 + "POINTS 99999999999 float\n", "not a count" },
    { "a negative count", Header51 + "POINTS -3 float\n", "not a count" },
    { "a billion offsets",
      BinaryFile()
        .Text("POINTS 3 float\n")
        .Values<float>({ 0, 0, 0, 1, 0, 0, 0, 1, 0 })
        .Text("POLYGONS 1000000000 3\nOFFSETS vtktypeint64\n")
        .Values<std::int64_t>({ 0, 3 })
        .Bytes,
      "too short for the 1000000000 offsets" },
    { "a billion connectivity entries",
      Header51 + Triangle +
        "POLYGONS 2 1000000000\nOFFSETS vtktypeint64\n0 1000000000\nCONNECTIVITY "
        "vtktypeint64\n0 1 2\n",
      "too short for the connectivity" },
    { "a billion scalars",
      Header51 + Triangle + Polygon51 + "CELL_DATA 1000000000\n" +
        "SCALARS parts float\nLOOKUP_TABLE default\n0\n",
      "too short for its scalars" },
    { "scalars of a billion components",
      Header51 + Triangle + Polygon51 + "CELL_DATA 1\nSCALARS parts float 1000000000\n" +
        "LOOKUP_TABLE default\n0\n",
      "too short for its scalars" },
    { "a billion field arrays", Header51 + "FIELD f 1000000000\na 1 1 int\n1\n",
      "too short for the 1000000000 arrays" },
    { "metadata of a billion values",
      Header51 + Triangle +
        "METADATA\nINFORMATION 1\nNAME L2_NORM_RANGE LOCATION vtkDataArray\nDATA "
        "1000000000 0 1\n\n",
      "nor a count and that many numbers" },
    { "metadata to the end of the file",
      Header51 + Triangle + "METADATA\nINFORMATION 1\nNAME L2_NORM_RANGE LOCATION vtkDataArray\n",
      "runs to the end of the file" },
    { "metadata of another shape", Header51 + Triangle + "METADATA\nSOMETHING ELSE\n\n",
      "does not read: SOMETHING ELSE" },
    { "metadata hiding a section",
      Header51 + Triangle + "METADATA\nINFORMATION 2\nNAME A LOCATION vtkDataArray\nDATA 1\n" +
        "POINTS 1000000000 float\n",
      "a key without NAME and LOCATION: POINTS 1000000000 float" },
    { "binary values announced on the last line", BinaryFile().Text("POINTS 3 float").Bytes,
      "the file ends before its values" },
    { "binary values cut short",
      BinaryFile().Text("POINTS 3 float\n").Values<float>({ 0, 0, 0, 1 }).Bytes,
      "too short for its 3 points" },

    // Cells that do not hold together.
    { "a cell larger than its list", Header42 + Triangle + "POLYGONS 1 4\n9 0 1 2\n",
      "claims 9 points" },
    { "more cells than numbers", Header42 + Triangle + "POLYGONS 5 4\n3 0 1 2\n",
      "claims 5 cells" },
    { "cell list that is not numbers", Header42 + Triangle + "POLYGONS 1 4\nOFFSETS 0 1 2\n",
      "not a whole number of its type" },
    { "offsets not from 0",
      Header51 + Triangle +
        "POLYGONS 2 3\nOFFSETS vtktypeint64\n1 3\nCONNECTIVITY vtktypeint64\n0 1 2\n",
      "offset 0 of POLYGONS is 1" },
    { "offsets going back",
      Header51 + Triangle +
        "POLYGONS 3 3\nOFFSETS vtktypeint64\n0 3 2\nCONNECTIVITY vtktypeint64\n0 1 2\n",
      "offset 2 of POLYGONS is 2" },
    { "offsets past the connectivity",
      Header51 + Triangle +
        "POLYGONS 2 3\nOFFSETS vtktypeint64\n0 7\nCONNECTIVITY vtktypeint64\n0 1 2\n",
      "offset 1 of POLYGONS is 7" },
    { "offsets short of the connectivity",
      Header51 + Triangle +
        "POLYGONS 2 3\nOFFSETS vtktypeint64\n0 2\nCONNECTIVITY vtktypeint64\n0 1 2\n",
      "end at 2" },
    { "no offsets", Header51 + Triangle + "POLYGONS 0 0\nOFFSETS vtktypeint64\n",
      "has no offsets" },
    { "offsets that are not whole numbers",
      Header51 + Triangle + "POLYGONS 2 3\nOFFSETS float\n0 3\n", "not whole numbers" },
    { "a point id past the last point",
      Header51 + Triangle +
        "POLYGONS 2 3\nOFFSETS vtktypeint64\n0 3\nCONNECTIVITY vtktypeint64\n0 1 9\n" + CellScalar,
      "refers to point 9, past the last of its 3 points" },
    { "a polygon of two points",
      Header51 + Triangle +
        "POLYGONS 3 5\nOFFSETS vtktypeint64\n0 2 5\nCONNECTIVITY vtktypeint64\n0 1 0 1 2\n" +
        "CELL_DATA 2\nSCALARS parts float\nLOOKUP_TABLE default\n0 1\n",
      "one of its polygons has only 2 of the 3 points" },
    { "a line of one point", Header42 + Triangle + "LINES 1 2\n1 0\n" + CellScalar,
      "one of its lines has only 1 of the 2 points" },
    { "a negative point id", Header42 + Triangle + "POLYGONS 1 4\n3 0 -1 2\n" + CellScalar,
      "refers to point -1" },
    // VTK's reader reads on after an empty binary array where its newline
    // would be: here into a keyword that reads as FIELD.
    { "an empty binary array followed by a keyword on its line",
      BinaryFile()
        .Text("POINTS 3 float\n")
        .Values<float>({ 0, 0, 0, 1, 0, 0, 0, 1, 0 })
        .Text("POINTS 0 float\tfield\x13\x13\x03\x10\n")
        .Bytes,
      "its 0 points are an empty binary array" },
    // Entries beyond what a double holds exactly, and beyond a cast from it.
    { "the largest 64-bit point id", BinaryTriangleCells({ 0, 3 }, { 0, 1, INT64_MAX }),
      "refers to point 9223372036854775807, past the last of its 3 points" },
    { "the largest 64-bit offset", BinaryTriangleCells({ 0, INT64_MAX }, { 0, 1, 2 }),
      "outside the cells' connectivity" },

    // What VTK's reader reads, but that is no fish.
    { "not a number in a text file", Header51 + "POINTS 3 float\n0 0 0 nan 0 0 0 1 0\n",
      "'nan' in its 3 points is not a float value" },
    { "a float beyond the float range", Header51 + "POINTS 3 float\n0 0 0 1e39 0 0 0 1 0\n",
      "'1e39' in its 3 points is not a float value" },
    { "a NUL byte in a text file",
      Header42 + Triangle + "POLYGONS 1 4\n" + std::string(1, '\0') + "3 0 1 2\n",
      "holds a NUL byte" },
    { "a cell list entry beyond int", Header42 + Triangle + "POLYGONS 1 4\n3 0 1 9999999999\n",
      "not a whole number of its type" },
    { "a fraction in a cell list", Header42 + Triangle + "POLYGONS 1 4\n3 0 1.5 2\n",
      "not a whole number of its type" },
    { "a point at no finite place", BinaryTriangle(nan), "point 1 is not a finite position" },
    { "no cells", Header51 + Triangle, "no cells" },
    { "no cell scalars", Header51 + Triangle + Polygon51, "no cell scalars" },
    { "scalars of points only",
      Header51 + Triangle + Polygon51 +
        "POINT_DATA 3\nSCALARS s float\nLOOKUP_TABLE default\n0 0 "
        "0\n",
      "no cell scalars" },
    { "more scalars than cells",
      Header51 + Triangle + Polygon51 +
        "CELL_DATA 2\nSCALARS parts float\nLOOKUP_TABLE default\n1 2\n",
      "Number of cells don't match" },
    { "a scalar that is no finite number", BinaryTriangle(1, nan),
      "scalar of cell 0 is not a finite number" },
  };
}

// A parameterized fixture with no state of its own. Each instance gets one MeshCase from
// GetParam().
class MeshFileCase : public ::testing::TestWithParam<MeshCase>
{
};

TEST_P(MeshFileCase, IsReadOrRefusedWithItsReason)
{
  const MeshCase& c = GetParam();
  vtkNew<vtkPolyDataReader> reader;
  // ReadCheckedFishMesh checks the bytes and hands them to the given reader. An empty string means
  // the file passed, and the reader's output then holds the mesh.
  const std::string problem = ReadCheckedFishMesh(reader, c.Bytes);
  if (*c.Problem == '\0')
  {
    // This is ASSERT, not EXPECT, so a refused readable case stops before the reader's output is
    // examined.
    ASSERT_EQ(problem, "");
    vtkPolyData* mesh = reader->GetOutput();
    // Every readable case describes the same triangle, including the version 4 lists "POLYGONS 1
    // 4" of one cell with three ids, so the counts are fixed at 3 points and 1 cell.
    EXPECT_EQ(mesh->GetNumberOfPoints(), 3);
    EXPECT_EQ(mesh->GetNumberOfCells(), 1);
    // Finding cell scalars shows the scalars were attached to the cells, not just read.
    ASSERT_NE(mesh->GetCellData()->GetScalars(), nullptr);
  }
  else
  {
    EXPECT_NE(problem.find(c.Problem), std::string::npos)
      << "the reason given is '" << problem << "'";
  }
}

// Each MeshCase becomes its own test, named by CaseName<MeshCase>.
INSTANTIATE_TEST_SUITE_P(Files, MeshFileCase, ::testing::ValuesIn(Cases()), CaseName<MeshCase>);

// Every prefix of a good binary file is refused: a file cut anywhere never
// reaches the reader with counts it cannot hold. (Only the last newline can
// go.)
TEST(MeshFileCheck, EveryTruncationOfABinaryMeshIsRefused)
{
  // The good file is 268 bytes: a 56-byte header, then points, offsets, connectivity and the cell
  // scalar, each binary block followed by a newline.
  const std::string whole = BinaryTriangle();
  // length + 1 < size stops at 266 bytes. The 267-byte prefix, which lacks only the final newline,
  // is left out, and the empty prefix is included.
  for (std::size_t length = 0; length + 1 < whole.size(); ++length)
  {
    vtkNew<vtkPolyDataReader> reader;
    // A fresh reader for each length keeps state from a refused prefix out of the next one.
    const std::string problem = ReadCheckedFishMesh(reader, whole.substr(0, length));
    EXPECT_FALSE(problem.empty()) << "cut at " << length << " bytes";
  }
}

TEST(MeshFileCheck, MissingFileGivesTheReason)
{
  vtkNew<vtkPolyDataReader> reader;
  // ReadCheckedFishMeshFile takes a path instead of bytes. A file that cannot be opened gives a
  // reason, not an empty string.
  const std::string problem = ReadCheckedFishMeshFile(reader, "no-such-directory/fish.vtk");
  EXPECT_NE(problem.find("cannot be opened"), std::string::npos) << problem;
}
} // namespace
