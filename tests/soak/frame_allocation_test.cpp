// The frame step allocates nothing: 1,000 frames after start-up from the made images, with the
// light image kept inside its limits and the light field's unwritten edges left at 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "allocation_counter.h"
#include "effect/effect_state.h"

namespace {

TEST(AllocationCounter, CountsWhatIsAllocatedBetweenStartAndStop) {
  // Through volatile pointers, so the compiler cannot leave the allocations out.
  allocation_counter::Start();
  int* volatile one = new int(1);
  int* volatile many = new int[100];
  allocation_counter::Stop();
  int* volatile uncounted = new int(2);
  EXPECT_EQ(allocation_counter::Counted(), 2);
  delete one;
  delete[] many;
  delete uncounted;
}

TEST(FrameAllocations, ThousandFramesAllocateNothing) {
  auto state = std::make_unique<EffectState>();
  const EffectStartResult started = StartEffect(*state, QUILLMERE_IMAGE_DIR);
  ASSERT_TRUE(started.ok()) << DescribeStartFailure(started);

  int outOfLimits = 0;
  int edgesWritten = 0;
  int leftmost = 0, rightmost = 0, topmost = 0, bottommost = 0;
  allocation_counter::Start();
  for (int frame = 0; frame < 1000; ++frame) {
    StepEffect(*state);
    outOfLimits += state->spriteX < -200 || state->spriteX > 441 || state->spriteY < -150 ||
                   state->spriteY > 331;
    leftmost = std::min(leftmost, state->spriteX);
    rightmost = std::max(rightmost, state->spriteX);
    topmost = std::min(topmost, state->spriteY);
    bottommost = std::max(bottommost, state->spriteY);
    const auto* field = state->LightField.data();
    const bool topRowsClear =
        std::all_of(field, field + 2 * kScreenWidth, [](std::uint8_t v) { return v == 0; });
    bool columnClear = true;
    for (int y = 0; y < kScreenHeight; ++y) {
      columnClear = columnClear && field[y * kScreenWidth] == 0;
    }
    edgesWritten += !topRowsClear || !columnClear;
  }
  allocation_counter::Stop();

  EXPECT_EQ(allocation_counter::Counted(), 0);
  EXPECT_EQ(outOfLimits, 0);
  EXPECT_EQ(edgesWritten, 0);
  // The light image went all along its path, to every turning point.
  EXPECT_EQ(leftmost, -200);
  EXPECT_EQ(rightmost, 441);
  EXPECT_EQ(topmost, -150);
  EXPECT_EQ(bottommost, 331);
}

}  // namespace
