#include "shell/display.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "effect/effect_state.h"
#include "effect/lighting_palette.h"

// The effect's palette is filled straight into the platform's table.
static_assert(sizeof(PaletteEntry) == sizeof(PALETTEENTRY));
static_assert(offsetof(PaletteEntry, red) == offsetof(PALETTEENTRY, peRed));
static_assert(offsetof(PaletteEntry, green) == offsetof(PALETTEENTRY, peGreen));
static_assert(offsetof(PaletteEntry, blue) == offsetof(PALETTEENTRY, peBlue));
static_assert(offsetof(PaletteEntry, flags) == offsetof(PALETTEENTRY, peFlags));

DisplayDevice theDisplay;

namespace {

constexpr UINT_PTR kFrameTimerId = 1;
// The timer reports no result code of its own.
constexpr HRESULT kTimerFailed = 0;

// The mode InitDisplay set, to set again when the pages come back to a screen left in another.
struct DisplayMode {
  DWORD width = 0;
  DWORD height = 0;
  DWORD bitsPerPixel = 0;
};
DisplayMode theMode;

// Gives lost pages their memory back. When the desktop's mode is still on the screen once the
// program is in front again (Wine leaves it there), the program's mode is set again first.
void RestorePages() {
  if (theDisplay.primary->Restore() == DDERR_WRONGMODE &&
      theDisplay.directDraw->SetDisplayMode(theMode.width, theMode.height, theMode.bitsPerPixel) ==
          DD_OK) {
    theDisplay.primary->Restore();
  }
}

void ReportSetupFailure(HWND window, HRESULT result) {
  char text[1025];
  wsprintfA(text, "DirectDraw initialization failed with error code %08lX\n", result);
  ShowStartFailure(window, text, "DirectX ERROR");
}

}  // namespace

bool InitDisplay(HWND window, DWORD width, DWORD height, DWORD bitsPerPixel, UINT tickMs) {
  HRESULT result = DirectDrawCreate(nullptr, &theDisplay.directDraw, nullptr);
  if (result == DD_OK) {
    result = theDisplay.directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  }
  if (result == DD_OK) {
    result = theDisplay.directDraw->SetDisplayMode(width, height, bitsPerPixel);
    theMode = {width, height, bitsPerPixel};
  }
  if (result == DD_OK) {
    DDSURFACEDESC description;
    std::memset(&description, 0, sizeof(description));
    description.dwSize = sizeof(description);
    description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    description.dwBackBufferCount = 1;
    result = theDisplay.directDraw->CreateSurface(&description, &theDisplay.primary, nullptr);
  }
  if (result == DD_OK) {
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    result = theDisplay.primary->GetAttachedSurface(&caps, &theDisplay.backBuffer);
  }
  if (result == DD_OK) {
    if (SetTimer(window, kFrameTimerId, tickMs, nullptr) != 0) {
      return true;
    }
    result = kTimerFailed;
  }

  ReportSetupFailure(window, result);
  DestroyWindow(window);
  return false;
}

void ApplyLightingPalette() {
  auto* table = static_cast<PALETTEENTRY*>(LocalAlloc(LPTR, kPaletteSize * sizeof(PALETTEENTRY)));
  if (table == nullptr) {
    return;
  }
  if (theDisplay.palette != nullptr) {
    theDisplay.palette->Release();
    theDisplay.palette = nullptr;
  }
  BuildLightingPalette(reinterpret_cast<PaletteEntry*>(table));
  if (theDisplay.directDraw != nullptr) {
    // Every entry of the ramp is set, 0 and 255 too, which otherwise stay black and white.
    theDisplay.directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, table,
                                         &theDisplay.palette, nullptr);
  }
  if (theDisplay.palette != nullptr && theDisplay.primary != nullptr) {
    theDisplay.primary->SetPalette(theDisplay.palette);
  }
  LocalFree(table);
}

void PresentFrame() {
  if (theDisplay.backBuffer == nullptr) {
    return;
  }
  DDSURFACEDESC page;
  std::memset(&page, 0, sizeof(page));
  page.dwSize = sizeof(page);

  HRESULT result;
  do {
    result = theDisplay.backBuffer->Lock(nullptr, &page, 0, nullptr);
  } while (result == DDERR_WASSTILLDRAWING);
  if (result == DDERR_SURFACELOST) {
    // Give the pages their memory back now, or every later lock fails the same way.
    RestorePages();
    return;
  }
  if (result != DD_OK) {
    return;
  }
  // A page smaller than the picture is never written.
  if (page.lpSurface == nullptr || page.lPitch < kScreenWidth ||
      page.dwWidth < static_cast<DWORD>(kScreenWidth) ||
      page.dwHeight < static_cast<DWORD>(kScreenHeight)) {
    theDisplay.backBuffer->Unlock(nullptr);
    return;
  }

  StepEffect();

  // The page's rows lie lPitch bytes apart, which may be more than the picture's width.
  auto* row = static_cast<std::uint8_t*>(page.lpSurface);
  const std::uint8_t* picture = theEffect.FrameBuffer.data();
  for (int y = 0; y < kScreenHeight; ++y) {
    std::memcpy(row, picture, kScreenWidth);
    row += page.lPitch;
    picture += kScreenWidth;
  }
  theDisplay.backBuffer->Unlock(nullptr);
  FlipPages();
}

void FlipPages() {
  if (theDisplay.primary == nullptr) {
    return;
  }
  // Any other failure, a busy flip included, just leaves this frame unshown.
  if (theDisplay.primary->Flip(nullptr, 0) == DDERR_SURFACELOST) {
    RestorePages();
  }
}

void ShowStartFailure(HWND window, const char* text, const char* caption) {
  ReleaseDisplay();
  ShowWindow(window, SW_HIDE);
  // Hiding the active window hands the activation to another program's; the box asks for the
  // front of its own.
  MessageBoxA(window, text, caption, MB_OK | MB_SETFOREGROUND);
}

void ReleaseDisplay() {
  if (theDisplay.directDraw == nullptr) {
    return;
  }
  if (theDisplay.primary != nullptr) {
    theDisplay.primary->Release();
    theDisplay.primary = nullptr;
  }
  // The back buffer went with the primary's chain.
  theDisplay.backBuffer = nullptr;
  theDisplay.directDraw->Release();
  theDisplay.directDraw = nullptr;
}
