// ResetSharedLayer: each file of the shared layer forgets its part, DirectDraw's objects first,
// as they hold on to the screen and windows.
#include "common/layer_for_backends.h"
#include "common/layer_internal.h"

namespace standin {

void ResetSharedLayer() {
  ResetDirectDraw();
  ResetDesktopInput();
  ResetWindows();
  ResetWindowLookup();
  ResetMessageQueue();
  ResetResources();
  ResetProcessInfo();
}

}  // namespace standin
