// The rectangle a GIF frame after the first is cut to: it must hold every changed pixel,
// including those on the screen's last row and column.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "capture/gif_animation_writer.h"
#include "effect/effect_state.h"

namespace {

struct PixelChanges {
  std::vector<int> changedIndices;
  ChangedRectangle expected;
};

TEST(ChangedRectangle, BoundsExactlyThePixelsThatDiffer) {
  const PixelChanges cases[] = {
      {{}, {0, 0, 0, 0}},
      {{0}, {0, 0, 1, 1}},
      {{kScreenPixels - 1}, {639, 479, 1, 1}},
      {{639, 479 * 640}, {0, 0, 640, 480}},
      // Column 5 on row 10, column 300 on row 200: the box spans both.
      {{10 * 640 + 300, 200 * 640 + 5}, {5, 10, 296, 191}},
  };
  std::vector<std::uint8_t> previous(kScreenPixels, 7);
  for (const PixelChanges& change : cases) {
    std::vector<std::uint8_t> next = previous;
    for (int index : change.changedIndices) {
      next[static_cast<std::size_t>(index)] = 8;
    }
    const ChangedRectangle found =
        FindChangedRectangle(previous.data(), next.data(), kScreenWidth, kScreenHeight);
    EXPECT_EQ(found.left, change.expected.left);
    EXPECT_EQ(found.top, change.expected.top);
    EXPECT_EQ(found.width, change.expected.width);
    EXPECT_EQ(found.height, change.expected.height);
  }
}

}  // namespace
