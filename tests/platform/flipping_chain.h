// The two-page flipping chain as the program asks for it, for tests that set up DirectDraw
// themselves on whichever backend they link.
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
