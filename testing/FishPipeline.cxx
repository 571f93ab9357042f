/*=========================================================================

  Program:   Pelagrin testing support
  Module:    FishPipeline.cxx

=========================================================================*/
#include "FishPipeline.h"

#include "vtkShapeTransform.h"

#include "vtkActor.h"
#include "vtkActorCollection.h"
#include "vtkMapper.h"
#include "vtkRenderer.h"
#include "vtkThreshold.h"
#include "vtkTransformPolyDataFilter.h"

//------------------------------------------------------------------------------
FishPipeline FindFish(vtkRenderer* scene)
{
  FishPipeline fish;
  vtkActorCollection* actors = scene->GetActors();
  actors->InitTraversal();
  while (vtkActor* actor = actors->GetNextActor())
  {
    vtkAlgorithm* threshold = actor->GetMapper()->GetInputAlgorithm();
    auto* pose = vtkTransformPolyDataFilter::SafeDownCast(
      threshold->GetNumberOfInputPorts() ? threshold->GetInputAlgorithm() : nullptr);
    if (!pose)
    {
      continue;
    }
    // The body keeps the cells of scalar 0 or less, the fins and eyes those
    // of 1 or more; whether the body has its skin does not matter.
    auto* split = vtkThreshold::SafeDownCast(threshold);
    const bool body = split && split->GetThresholdFunction() == vtkThreshold::THRESHOLD_LOWER;
    (body ? fish.TexturedActor : fish.ColouredActor) = actor;
    fish.PoseFilter = pose;
    fish.ShapeFilter = vtkTransformPolyDataFilter::SafeDownCast(pose->GetInputAlgorithm());
    fish.Shape = vtkShapeTransform::SafeDownCast(fish.ShapeFilter->GetTransform());
  }
  return fish;
}
