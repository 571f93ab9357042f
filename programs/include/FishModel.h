/*=========================================================================

  Program:   Fish animation programs
  Module:    FishModel.h

=========================================================================*/
/**
 * The fish as the programs draw it: its mesh "fish.vtk" with the skin
 * "fish.bmp" wrapped round it along the body's axis, bent in its own frame
 * by the shape transform that "fish.trc" configures, then posed, then split
 * by cell scalar into the textured body (scalars of 0 or less) and the
 * coloured fins and eyes (1 or more), each drawn by an actor of its own.
 *
 * The model owns every part of its pipeline and the deformation data that
 * the shape transform borrows; the pipeline reads its files as it is
 * built, in the order the programs build it:
 *
 *   FishModel fish;
 *   fish.ReadDeformationData();  // a malformed file: the program ends
 *   fish.BuildParts();           // false: the mesh cannot be used
 *   fish.AddActorsTo(renderer);
 *
 * The programs, their recorder and the data generator's preview all draw
 * the fish through this one pipeline.
 */

#ifndef FishModel_h
#define FishModel_h

#include "DeformationData.h"

#include "vtkNew.h"

#include <string>

class vtkActor;
class vtkAlgorithmOutput;
class vtkBMPReader;
class vtkDataSetMapper;
class vtkPolyData;
class vtkPolyDataReader;
class vtkRenderer;
class vtkShapeTransform;
class vtkTexture;
class vtkTextureMapToCylinder;
class vtkThreshold;
class vtkTransform;
class vtkTransformPolyDataFilter;

/**
 * A picture VTK's bitmap reader can read safely; otherwise false, after a
 * message naming the file and what the program does without it.
 */
bool PictureIsUsable(const std::string& fileName, const char* withoutIt);

class FishModel
{
public:
  /**
   * The fish of the data files in folder ("" for the working directory).
   * Sets up the mesh's reader and the skin's mapping; nothing is read yet.
   */
  explicit FishModel(const std::string& folder = std::string());
  ~FishModel();
  FishModel(const FishModel&) = delete;
  FishModel& operator=(const FishModel&) = delete;

  /**
   * Reads "fish.trc" into the shape transform. A missing file leaves the
   * fish unbent; a malformed one gives Malformed after a line on standard
   * error.
   */
  DeformationDataOutcome ReadDeformationData();

  /**
   * Builds the bend, the pose, the split and their mappers, and reads
   * "fish.vtk". False, after a line on standard error, when the mesh cannot
   * be read or is not a fish mesh: VTK's reader trusts the file's counts
   * and ids, so the file is checked before and after reading.
   */
  bool BuildParts();

  /**
   * Gives the textured actor its skin (unless the picture cannot be used)
   * and adds both actors to renderer, whose camera is then reset to frame
   * the fish alone.
   */
  void AddActorsTo(vtkRenderer* renderer);

  /**
   * The bend, driven by its amplitude, and the pose, in the path's frame.
   */
  vtkShapeTransform* GetShapeTransform() const { return this->ShapeTransform; }
  vtkTransform* GetPoseTransform() const { return this->PoseTransform; }

  /**
   * The mesh as read, with the skin's texture coordinates; once BuildParts
   * has succeeded.
   */
  vtkPolyData* GetMesh() const;

  /**
   * The fish's length: the largest side of its mesh's bounding box, which
   * no turn of the fish can make longer than its diagonal and hardly
   * longer than this.
   */
  double GetLength() const;

  vtkActor* GetTexturedActor() const { return this->TexturedActor; }
  vtkActor* GetColouredActor() const { return this->ColouredActor; }

  /**
   * The stages between the mesh and the actors: the bend (in the fish's own
   * frame), and the split of the posed fish into the textured body and the
   * coloured fins and eyes.
   */
  vtkTransformPolyDataFilter* GetShapeFilter() const { return this->ShapeFilter; }
  vtkThreshold* GetTexturedPart() const { return this->TexturedPart; }
  vtkThreshold* GetColouredPart() const { return this->ColouredPart; }

private:
  std::string Folder;
  // Before the shape transform: it outlives every pipeline that runs the
  // transform, which borrows it.
  DeformationData Deformation;
  vtkNew<vtkPolyDataReader> Reader;
  vtkNew<vtkTextureMapToCylinder> SkinMapping;
  vtkNew<vtkShapeTransform> ShapeTransform;
  vtkNew<vtkTransformPolyDataFilter> ShapeFilter;
  vtkNew<vtkTransform> PoseTransform;
  vtkNew<vtkTransformPolyDataFilter> PoseFilter;
  vtkNew<vtkThreshold> TexturedPart;
  vtkNew<vtkThreshold> ColouredPart;
  vtkNew<vtkDataSetMapper> TexturedMapper;
  vtkNew<vtkDataSetMapper> ColouredMapper;
  vtkNew<vtkBMPReader> SkinReader;
  vtkNew<vtkTexture> Skin;
  vtkNew<vtkActor> TexturedActor;
  vtkNew<vtkActor> ColouredActor;
};

#endif
