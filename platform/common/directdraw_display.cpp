// DirectDrawCreate and the display object: its exclusive mode, the display mode that opens the
// screen, and its last Release, which takes everything made through it along.
#include <new>

#include "common/backend.h"
#include "common/call_hook.h"
#include "common/directdraw_objects.h"
#include "common/layer_internal.h"

namespace standin::directdraw {

ULONG Display::Release() {
  if (!alive) {
    ReleasedUse("DirectDraw::Release");
    return 0;
  }
  // The hook is told, but its answer cannot stop the release.
  HookCall("DirectDraw::Release", {});
  const ULONG left = --references;
  if (left > 0) {
    return left;
  }
  // Whatever was made through the display object goes with it, and the desktop comes back.
  if (chain != nullptr) {
    // This comes before the screen is closed, because End resets the colours only while screenOpen
    // is true.
    chain->End();
  }
  for (auto& made : palettes) {
    // The list holds the palettes of every display object, hence the owner check. Those of this
    // one die whatever their reference count.
    if (&made->owner == this) {
      made->alive = false;
    }
  }
  if (screenOpen) {
    CloseTheScreen();
    screenOpen = false;
  }
  if (exclusiveOwner == this) {
    exclusiveOwner = nullptr;
  }
  alive = false;
  return 0;
}

HRESULT Display::SetCooperativeLevel(HWND target, DWORD flags) {
  if (auto result = Enter(alive, "DirectDraw::SetCooperativeLevel", {Arg(target), Arg(flags)})) {
    return *result;
  }
  if (FindWindow(target) == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  // Exclusive and full-screen go together; nothing else is offered.
  if (flags != (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) {
    // Either flag without the other, or both with an extra bit, gives DDERR_INVALIDPARAMS. Flags
    // with neither bit are reported as unsupported.
    return (flags & (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) != 0
               ? DDERR_INVALIDPARAMS
               : Unsupported("SetCooperativeLevel other than exclusive full-screen");
  }
  // The owner itself may call again, and then the new window replaces the old.
  if (exclusiveOwner != nullptr && exclusiveOwner != this) {
    return DDERR_EXCLUSIVEMODEALREADYSET;
  }
  window = target;
  exclusive = true;
  exclusiveOwner = this;
  return DD_OK;
}

HRESULT Display::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  if (auto result = Enter(alive, "DirectDraw::SetDisplayMode",
                          {Arg(width), Arg(height), Arg(bitsPerPixel)})) {
    return *result;
  }
  if (!exclusive || windowGone) {
    return DDERR_NOEXCLUSIVEMODE;
  }
  if (width != static_cast<DWORD>(kModeWidth) || height != static_cast<DWORD>(kModeHeight) ||
      bitsPerPixel != static_cast<DWORD>(kModeBitsPerPixel)) {
    return DDERR_INVALIDMODE;
  }
  // Once the screen is open, a repeated call with the same mode succeeds without opening it again.
  // If opening fails, screenOpen stays false and the call can be retried.
  if (!screenOpen && !OpenScreenFor(window)) {
    return DDERR_NODIRECTDRAWHW;
  }
  screenOpen = true;
  return DD_OK;
}

}  // namespace standin::directdraw

HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer) {
  using standin::Arg;
  // Cleared before the first return, so a failure, even one the hook answers with, leaves the
  // caller a null pointer.
  if (directDraw != nullptr) {
    *directDraw = nullptr;
  }
  // There is no object yet that could have been given back, so `true` stands for alive.
  if (auto result = standin::directdraw::Enter(true, "DirectDrawCreate",
                                               {Arg(driver), Arg(directDraw), Arg(outer)})) {
    return *result;
  }
  if (directDraw == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  if (outer != nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  if (driver != nullptr) {
    return standin::directdraw::Unsupported(
        "DirectDrawCreate with a driver other than the default");
  }
  const standin::DesktopExtent desktop = standin::DesktopSize();
  if (desktop.width <= 0 || desktop.height <= 0) {
    return DDERR_NODIRECTDRAWHW;  // no display at all; the backend has said why
  }
  auto made = std::unique_ptr<standin::directdraw::Display>(new (std::nothrow)
                                                                standin::directdraw::Display());
  if (made == nullptr) {
    return DDERR_OUTOFMEMORY;
  }
  // The list owns the object and the program gets a plain pointer. Its last Release marks the
  // object dead without deleting it. Each successful call adds another display, and exclusiveOwner
  // decides which may hold exclusive mode.
  standin::directdraw::displays.push_back(std::move(made));
  *directDraw = standin::directdraw::displays.back().get();
  return DD_OK;
}
