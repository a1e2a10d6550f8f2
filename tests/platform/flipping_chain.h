// The two-page flipping chain, and the display around it, as the program asks for them, for
// tests that set up DirectDraw themselves on whichever backend they link.
#pragma once

#include <ddraw.h>

// Creates on `directDraw` a primary page with one back buffer attached and gets that back
// buffer; returns the first failing call's result, or DD_OK.
inline HRESULT CreateFlippingChain(LPDIRECTDRAW directDraw, LPDIRECTDRAWSURFACE* primary,
                                   LPDIRECTDRAWSURFACE* back) {
  DDSURFACEDESC description{};
  description.dwSize = sizeof(description);
  description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  description.dwBackBufferCount = 1;
  const HRESULT created = directDraw->CreateSurface(&description, primary, nullptr);
  if (created != DD_OK) {
    return created;
  }
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  return (*primary)->GetAttachedSurface(&caps, back);
}

// The display as the program sets it up on a window: a display object in exclusive full-screen
// mode at 640 x 480 x 8 (the backend's screen opens) with its flipping chain.
struct ProgramDisplay {
  LPDIRECTDRAW directDraw = nullptr;
  LPDIRECTDRAWSURFACE primary = nullptr;
  LPDIRECTDRAWSURFACE back = nullptr;

  // Sets it all up for `window`; the first failing call's result, or DD_OK.
  HRESULT Open(HWND window) {
    HRESULT result = DirectDrawCreate(nullptr, &directDraw, nullptr);
    if (result == DD_OK) {
      result = directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    }
    if (result == DD_OK) {
      result = directDraw->SetDisplayMode(640, 480, 8);
    }
    return result == DD_OK ? CreateFlippingChain(directDraw, &primary, &back) : result;
  }

  // Locks the back buffer and unlocks it again; the lock's result.
  HRESULT LockBack() {
    DDSURFACEDESC page{};
    page.dwSize = sizeof(page);
    const HRESULT result = back->Lock(nullptr, &page, 0, nullptr);
    if (result == DD_OK) {
      back->Unlock(nullptr);
    }
    return result;
  }

  // Gives back what Open made, as the program does at its end; the screen closes.
  void Release() {
    if (directDraw != nullptr) {
      if (primary != nullptr) {
        primary->Release();
      }
      directDraw->Release();
    }
    *this = ProgramDisplay{};
  }
};
