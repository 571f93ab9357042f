// Evaluating an up-to-date rotation spline, and a whole trajectory, must not
// touch the heap: this executable counts every operator new.

#include "KeyFrameTables.h"
#include "RotationTestSupport.h"

#include "vtkTrajectory.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
// Raised by every operator new form below; the tests compare it before and after a block of calls,
// and any nonzero difference means the heap was used.
std::atomic<long> Allocations{ 0 };

// Every form of operator new below counts and takes its memory from malloc,
// and every operator delete gives it back with free, so the pairs match
// whichever forms the libraries use.
void* CountedAllocation(std::size_t size, std::size_t alignment = 0) noexcept
{
  ++Allocations;
  // A request for zero bytes becomes one byte, so each allocation gets its own non-null pointer
  // and a null result can only mean failure.
  size = size ? size : 1;
  // Alignments up to max_align_t are already met by malloc. aligned_alloc wants the size to be a
  // multiple of the alignment, so it is rounded up: for 40 bytes at alignment 64, (40 + 63) / 64 *
  // 64 = 64.
  if (alignment > alignof(std::max_align_t))
  {
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  }
  return std::malloc(size);
}

// Throwing forms turn a null result into std::bad_alloc; the nothrow forms return the null pointer
// as it is.
void* CountedAllocationOrThrow(std::size_t size, std::size_t alignment = 0)
{
  if (void* p = CountedAllocation(size, alignment))
  {
    return p;
  }
  throw std::bad_alloc();
}
}

void* operator new(std::size_t size)
{
  return CountedAllocationOrThrow(size);
}
void* operator new[](std::size_t size)
{
  return CountedAllocationOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  return CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
  return CountedAllocation(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
  return CountedAllocationOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
  return CountedAllocationOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
  return CountedAllocation(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
  return CountedAllocation(size, static_cast<std::size_t>(alignment));
}

// Memory from both malloc and aligned_alloc is released with free, so one body serves every delete
// form, sized or aligned.
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete[](void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
  std::free(p);
}

namespace
{
}

TEST(RotationAllocation, CountingWorks)
{
  // Shows that the replaced operators are really in use; without this, the zero-count tests below
  // would also pass if no allocation were ever counted.
  const long before = Allocations;
  vtkSmartPointer<vtkKochanekRotationSpline> spline =
    vtkSmartPointer<vtkKochanekRotationSpline>::New();
  EXPECT_GT(Allocations, before);
}

TEST(RotationAllocation, UpToDateSplineEvaluatesWithoutAllocating)
{
  vtkSmartPointer<vtkKochanekRotationSpline> spline =
    vtkSmartPointer<vtkKochanekRotationSpline>::New();
  for (const KeyFrameRow& k : FigureEightTable)
  {
    spline->AddPoint(k.Time, RotationAbout(k.Angle, 0, 0, 1));
  }
  spline->ClosedOn();
  // This first call allocates and builds the spline's arrays; it comes before the count starts, so
  // only evaluation of an up-to-date spline is measured.
  spline->Evaluate(0.0f); // builds the controls

  const long before = Allocations;
  float sum = 0.0f;
  // There are 320 samples in steps of 8/319, from 0 to about 8.
  for (int i = 0; i < 320; ++i)
  {
    sum += spline->Evaluate(i * (8.0f / 319)).W;
  }
  EXPECT_EQ(Allocations - before, 0);
  // Summing W reads every result, and a finite sum shows that no sample came out NaN or infinite.
  EXPECT_TRUE(std::isfinite(sum));
}

TEST(RotationAllocation, TrajectoryEvaluatesWithoutAllocating)
{
  vtkSmartPointer<vtkTrajectory> trajectory = vtkSmartPointer<vtkTrajectory>::New();
  for (const KeyFrameRow& k : FigureEightTable)
  {
    trajectory->AddKeyFrame(k.Time, k.X, k.Y, k.Z, k.Angle, 0.0f, 0.0f, 1.0f);
  }
  trajectory->ClosedOn();
  float x, y, z, angle, axis[3];
  // This first evaluation builds all the trajectory's tracks outside the counted block.
  trajectory->Evaluate(0.0f, x, y, z, angle, axis); // builds every track

  const long before = Allocations;
  for (int i = 0; i < 320; ++i)
  {
    // These are the same 320 sample times as the spline test, and each one fills every output.
    trajectory->Evaluate(i * (8.0f / 319), x, y, z, angle, axis);
  }
  EXPECT_EQ(Allocations - before, 0);
}
