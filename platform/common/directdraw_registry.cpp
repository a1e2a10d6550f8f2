// Every DirectDraw object made since the last reset, the counts the tests read, and the reset.
#include <algorithm>

#include "common/directdraw_objects.h"
#include "common/layer_for_backends.h"
#include "common/layer_internal.h"

namespace standin {

namespace directdraw {

// Owns the DirectDraw objects for the whole process and keeps the counters tests read. An entry
// may remain here after its object is given back, marked by its alive flag, so counting live
// objects means checking that flag, not the list sizes.
std::vector<std::unique_ptr<Display>> displays;
std::vector<std::unique_ptr<Chain>> chains;
std::vector<std::unique_ptr<Palette>> palettes;
Display* exclusiveOwner = nullptr;
int releasedUses = 0;
int lostLocks = 0;

}  // namespace directdraw

void ResetDirectDraw() {
  using namespace directdraw;
  exclusiveOwner = nullptr;
  // Chains point to palettes and displays, and palettes to their display, so holders are destroyed
  // before what they refer to.
  chains.clear();
  palettes.clear();
  displays.clear();
  releasedUses = 0;
  lostLocks = 0;
}

int LiveDirectDrawObjects() {
  using namespace directdraw;
  const auto live = [](const auto& objects) {
    return static_cast<int>(std::count_if(objects.begin(), objects.end(),
                                          [](const auto& each) { return each->alive; }));
  };
  return live(displays) + live(chains) + live(palettes);
}

int ReleasedObjectUses() {
  return directdraw::releasedUses;
}

int LostSurfaceLocks() {
  return directdraw::lostLocks;
}

}  // namespace standin
