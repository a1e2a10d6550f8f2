// The backend's screen under the display object: opened for the exclusive window, closed when
// the display object goes or that window is destroyed.
#include "common/backend.h"
#include "common/directdraw_objects.h"
#include "common/layer_internal.h"

namespace standin {

namespace directdraw {

bool OpenScreenFor(HWND window) {
  InputGoesTo(window);
  if (OpenScreen(window)) {
    return true;
  }
  InputStops();
  return false;
}

void CloseTheScreen() {
  InputStops();
  CloseScreen();
}

}  // namespace directdraw

void DisplayWindowGone(HWND window) {
  directdraw::Display* owner = directdraw::exclusiveOwner;
  if (owner == nullptr || owner->window != window) {
    return;
  }
  owner->windowGone = true;
  if (owner->screenOpen) {
    if (owner->chain != nullptr && owner->chain->shown) {
      ShowPage(nullptr, 0);
      owner->chain->shown = false;
    }
    directdraw::CloseTheScreen();
    owner->screenOpen = false;
  }
  directdraw::exclusiveOwner = nullptr;
}

}  // namespace standin
