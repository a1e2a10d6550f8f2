// What the program does with a chain's pages: lock and unlock one, flip the back page to the
// front (where the backend shows it), and restore them once they were lost.
#include "common/backend.h"
#include "common/call_hook.h"
#include "common/directdraw_objects.h"
#include "common/layer_internal.h"

namespace standin::directdraw {

HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) {
  if (auto result = Enter(chain_.alive, Named("Primary::Lock", "BackBuffer::Lock"),
                          {Arg(rect), desc ? static_cast<std::intptr_t>(desc->dwSize) : -1,
                           Arg(flags), Arg(event)})) {
    return *result;
  }
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC)) {
    return DDERR_INVALIDPARAMS;
  }
  if (rect != nullptr) {
    return Unsupported("Lock of part of a page");
  }
  if (chain_.Lost()) {
    ++lostLocks;
    return DDERR_SURFACELOST;
  }
  bool& locked = chain_.LockedOf(primary_);
  if (locked) {
    return DDERR_SURFACEBUSY;
  }
  locked = true;
  desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE;
  desc->dwWidth = kModeWidth;
  desc->dwHeight = kModeHeight;
  desc->lPitch = chain_.pitch;
  desc->lpSurface = chain_.PageOf(primary_);
  return DD_OK;
}

HRESULT Surface::Unlock(LPVOID surfaceData) {
  if (auto result =
          Enter(chain_.alive, Named("Primary::Unlock", "BackBuffer::Unlock"), {Arg(surfaceData)})) {
    return *result;
  }
  bool& locked = chain_.LockedOf(primary_);
  if (!locked) {
    return DDERR_NOTLOCKED;
  }
  locked = false;
  return DD_OK;
}

HRESULT Surface::Flip(IDirectDrawSurface* override, DWORD flags) {
  if (auto result = Enter(chain_.alive, Named("Primary::Flip", "BackBuffer::Flip"),
                          {Arg(override), Arg(flags)})) {
    return *result;
  }
  if (!primary_ || override != nullptr || flags != 0) {
    return Unsupported("Flip other than of a primary, without override or flags");
  }
  if (chain_.Lost()) {
    return DDERR_SURFACELOST;
  }
  if (chain_.LockedOf(true) || chain_.LockedOf(false)) {
    return DDERR_SURFACEBUSY;  // a locked page can be neither shown nor hidden
  }
  chain_.Swap();
  chain_.shown = true;
  ShowPage(chain_.PageOf(true), chain_.pitch);
  return DD_OK;
}

HRESULT Surface::Restore() {
  if (auto result = Enter(chain_.alive, Named("Primary::Restore", "BackBuffer::Restore"), {})) {
    return *result;
  }
  if (!chain_.Lost()) {
    return DD_OK;
  }
  if (chain_.owner.windowGone) {
    return DDERR_SURFACELOST;
  }
  if (!CanRestorePages()) {
    return DDERR_WRONGMODE;  // the desktop's mode is on the screen, not the one they were made in
  }
  // The pages' memory was never given away here, so what they held is still there.
  chain_.lossesSeen = PageLosses();
  return DD_OK;
}

}  // namespace standin::directdraw
