// The scripted double's DirectDraw: a display object, a primary with one back buffer, and
// palettes, all in memory. Flipping swaps the two pages, keeps a copy of the new front page
// while records are kept, and shows it to the flip hook.
#include <algorithm>
#include <cstring>
#include <memory>

#include "scripted/scripted_backend.h"
#include "scripted/scripted_internal.h"

namespace scripted {
namespace {

// Runs the DirectDraw interfaces over plain memory. DirectDrawCreate hands out a display object,
// which must be given exclusive use and then the display mode before it makes the primary and its
// back buffer; the program draws through Lock on the back buffer, and Flip swaps it to the front.
// The objects live in file-level lists until ResetDirectDraw, and giving one back only clears its
// `alive` flag. The methods share a pattern: a dead object is refused first, then the call is
// recorded, and a scripted failure is returned before any work is done.
constexpr DWORD kPageWidth = 640;
constexpr DWORD kPageHeight = 480;

using detail::RecordCall;

int releasedUses = 0;
// Only refused Locks count here; a Flip refused for the same loss does not.
int lostLocks = 0;
std::vector<PresentedPage> presentedPages;
std::function<void(const std::uint8_t* page, LONG pitch)> flipHook;
DDSURFACEDESC lastSurfaceDescription{};

// Answers a call made on an object already given back.
HRESULT ReleasedUse(const char* name) {
  ++releasedUses;
  RecordCall(name, {});
  return DDERR_GENERIC;
}

// A scripted answer other than DD_OK replaces the call.
bool Failed(const std::optional<std::intptr_t>& answer) {
  // No answer and DD_OK both give false, so the call goes on to its own checks; DDERR_SURFACELOST
  // gives true and the caller returns it as its result.
  return answer && static_cast<HRESULT>(*answer) != DD_OK;
}

class ScriptedPalette final : public IDirectDrawPalette {
 public:
  explicit ScriptedPalette(const PALETTEENTRY* source) {
    std::copy_n(source, 256, entries.begin());
  }

  // There is no reference count: the first Release ends the palette, and a second one is counted
  // as a use after release.
  ULONG Release() override {
    if (!alive) {
      ReleasedUse("Palette::Release");
      return 0;
    }
    RecordCall("Palette::Release", {});
    alive = false;
    return 0;
  }

  std::array<PALETTEENTRY, 256> entries{};
  bool alive = true;
};

// One class serves both ends of the chain, told apart by `primary`. CreateSurface makes them in
// pairs and links them, and the primary's Release and Flip rely on that link being set.
class ScriptedSurface final : public IDirectDrawSurface {
 public:
  ScriptedSurface(bool isPrimary, LONG pitch)
      : primary(isPrimary), pitch(pitch), page(static_cast<std::size_t>(pitch) * kPageHeight, 0) {
    for (DWORD y = 0; y < kPageHeight; ++y) {
      // At a pitch of 656, row 1 starts at 656 and its padding runs from 1296 up to 1312. At a
      // pitch of 640 the range is empty.
      std::fill(page.begin() + y * pitch + kPageWidth, page.begin() + (y + 1) * pitch,
                kPagePaddingByte);
    }
  }

  ULONG Release() override {
    if (!alive) {
      ReleasedUse(Named("Primary::Release", "BackBuffer::Release"));
      return 0;
    }
    RecordCall(Named("Primary::Release", "BackBuffer::Release"), {});
    // The back buffer belongs to the primary's chain; giving it back alone is a misuse.
    if (!primary) {
      ++releasedUses;
      return 0;
    }
    alive = false;
    backBuffer->alive = false;
    return 0;
  }

  HRESULT GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** attached) override {
    if (!alive) {
      return ReleasedUse(Named("Primary::GetAttachedSurface", "BackBuffer::GetAttachedSurface"));
    }
    const auto answer =
        RecordCall(Named("Primary::GetAttachedSurface", "BackBuffer::GetAttachedSurface"),
                   {caps ? static_cast<std::intptr_t>(caps->dwCaps) : -1});
    // The out pointer is checked and cleared before the script's answer is used, so a scripted
    // failure leaves the caller with null and not a stale surface.
    if (attached == nullptr) {
      return DDERR_INVALIDPARAMS;
    }
    *attached = nullptr;
    if (Failed(answer)) {
      return static_cast<HRESULT>(*answer);
    }
    // Also keeps a back buffer, whose own `backBuffer` is null, from handing out that null with
    // DD_OK.
    if (!primary || caps == nullptr || (caps->dwCaps & DDSCAPS_BACKBUFFER) == 0) {
      return DDERR_INVALIDPARAMS;
    }
    *attached = backBuffer;
    return DD_OK;
  }

  HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override {
    if (!alive) {
      return ReleasedUse(Named("Primary::Lock", "BackBuffer::Lock"));
    }
    const auto answer =
        RecordCall(Named("Primary::Lock", "BackBuffer::Lock"),
                   {reinterpret_cast<std::intptr_t>(rect),
                    desc ? static_cast<std::intptr_t>(desc->dwSize) : -1,
                    static_cast<std::intptr_t>(flags), reinterpret_cast<std::intptr_t>(event)});
    if (Failed(answer)) {
      return static_cast<HRESULT>(*answer);
    }
    if (rect != nullptr || desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC)) {
      return DDERR_INVALIDPARAMS;
    }
    if (detail::SurfacesLost()) {
      ++lostLocks;
      return DDERR_SURFACELOST;
    }
    desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_LPSURFACE;
    desc->dwWidth = kPageWidth;
    desc->dwHeight = kPageHeight;
    // Rows are this far apart, which may be more than 640; a writer that steps by the width
    // instead runs into the padding, and KeepFrontPage can then show it.
    desc->lPitch = pitch;
    desc->lpSurface = page.data();
    locked = true;
    return DD_OK;
  }

  HRESULT Unlock(LPVOID surfaceData) override {
    if (!alive) {
      return ReleasedUse(Named("Primary::Unlock", "BackBuffer::Unlock"));
    }
    const auto answer = RecordCall(Named("Primary::Unlock", "BackBuffer::Unlock"),
                                   {reinterpret_cast<std::intptr_t>(surfaceData)});
    // A scripted failure leaves the page locked, so a Flip is refused until an Unlock gets
    // through.
    if (Failed(answer)) {
      return static_cast<HRESULT>(*answer);
    }
    locked = false;
    return DD_OK;
  }

  HRESULT Flip(IDirectDrawSurface* override, DWORD flags) override {
    if (!alive) {
      return ReleasedUse(Named("Primary::Flip", "BackBuffer::Flip"));
    }
    const auto answer =
        RecordCall(Named("Primary::Flip", "BackBuffer::Flip"),
                   {reinterpret_cast<std::intptr_t>(override), static_cast<std::intptr_t>(flags)});
    if (Failed(answer)) {
      return static_cast<HRESULT>(*answer);
    }
    if (!primary || override != nullptr) {
      return DDERR_INVALIDPARAMS;
    }
    if (detail::SurfacesLost()) {
      return DDERR_SURFACELOST;
    }
    if (backBuffer->locked) {
      return DDERR_GENERIC;  // a locked page cannot be shown
    }
    // Swaps the buffers without copying. A pointer from an earlier Lock of the back buffer now
    // points into the front page, so each frame needs a new Lock. The back buffer is left with the
    // previous front page's contents, not cleared.
    std::swap(page, backBuffer->page);
    if (detail::KeepingRecords()) {
      KeepFrontPage();
    }
    if (flipHook) {
      // The hook gets the page itself, not a copy, with its padding, and runs even when no records
      // are kept.
      flipHook(page.data(), pitch);
    }
    return DD_OK;
  }

  HRESULT Restore() override {
    if (!alive) {
      return ReleasedUse(Named("Primary::Restore", "BackBuffer::Restore"));
    }
    const auto answer = RecordCall(Named("Primary::Restore", "BackBuffer::Restore"), {});
    if (Failed(answer)) {
      return static_cast<HRESULT>(*answer);
    }
    // The loss is one flag for the whole screen: restoring either surface ends it for both. The
    // pixels are left as they were.
    detail::SetSurfacesLost(false);
    return DD_OK;
  }

  HRESULT SetPalette(LPDIRECTDRAWPALETTE newPalette) override {
    if (!alive) {
      return ReleasedUse(Named("Primary::SetPalette", "BackBuffer::SetPalette"));
    }
    const auto answer = RecordCall(Named("Primary::SetPalette", "BackBuffer::SetPalette"),
                                   {reinterpret_cast<std::intptr_t>(newPalette)});
    if (Failed(answer)) {
      return static_cast<HRESULT>(*answer);
    }
    // Only a pointer is kept, and null detaches. The cast holds as long as palettes come from
    // CreatePalette here.
    palette = static_cast<ScriptedPalette*>(newPalette);
    return DD_OK;
  }

  bool primary;
  LONG pitch;
  std::vector<std::uint8_t> page;
  ScriptedSurface* backBuffer = nullptr;  // the primary's only
  ScriptedPalette* palette = nullptr;
  bool locked = false;
  bool alive = true;

 private:
  // The record names this surface by its place in the chain.
  const char* Named(const char* asPrimary, const char* asBackBuffer) const {
    return primary ? asPrimary : asBackBuffer;
  }

  // Runs after the swap, so `page` is already the new front. Pixels are packed to 640 a row:
  // whatever the pitch, pixel (x, y) lands at y * 640 + x.
  void KeepFrontPage() {
    PresentedPage shown{};
    shown.pixels.resize(kPageWidth * kPageHeight);
    shown.paddingIntact = true;
    for (DWORD y = 0; y < kPageHeight; ++y) {
      const std::uint8_t* row = page.data() + y * pitch;
      std::copy_n(row, kPageWidth, shown.pixels.begin() + y * kPageWidth);
      shown.paddingIntact = shown.paddingIntact &&
                            std::all_of(row + kPageWidth, row + pitch,
                                        [](std::uint8_t byte) { return byte == kPagePaddingByte; });
    }
    // A palette given back while still attached counts as none. Its object stays in the list until
    // the reset, so the flag can still be read.
    shown.hasPalette = palette != nullptr && palette->alive;
    if (shown.hasPalette) {
      shown.palette = palette->entries;
    }
    shown.atUs = NowUs();
    presentedPages.push_back(std::move(shown));
  }
};

// The two flags enforce the order of setup: SetDisplayMode needs `exclusive`, and CreateSurface
// needs both. CreatePalette needs neither.
class ScriptedDirectDraw final : public IDirectDraw {
 public:
  ULONG Release() override;
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
  HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                        IUnknown* outer) override;
  HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                        IUnknown* outer) override;

  bool alive = true;
  bool exclusive = false;
  bool modeSet = false;
};

// Every object made since the last reset; given-back ones stay until then, so a late call on
// one is counted rather than undefined.
std::vector<std::unique_ptr<ScriptedDirectDraw>> directDraws;
// Held by pointer because the program and the primary's `backBuffer` keep raw addresses, which
// must survive the list growing.
std::vector<std::unique_ptr<ScriptedSurface>> surfaces;
std::vector<std::unique_ptr<ScriptedPalette>> palettes;

ULONG ScriptedDirectDraw::Release() {
  if (!alive) {
    ReleasedUse("DirectDraw::Release");
    return 0;
  }
  RecordCall("DirectDraw::Release", {});
  alive = false;
  // Whatever was made through the display object goes with it.
  for (auto& surface : surfaces) {
    // The lists do not say which display object made an entry, so the surfaces and palettes of all
    // of them end here.
    surface->alive = false;
  }
  for (auto& palette : palettes) {
    palette->alive = false;
  }
  return 0;
}

HRESULT ScriptedDirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
  if (!alive) {
    return ReleasedUse("DirectDraw::SetCooperativeLevel");
  }
  const auto answer =
      RecordCall("DirectDraw::SetCooperativeLevel",
                 {reinterpret_cast<std::intptr_t>(window), static_cast<std::intptr_t>(flags)});
  if (Failed(answer)) {
    return static_cast<HRESULT>(*answer);
  }
  if (!detail::IsLiveWindow(window)) {
    return DDERR_INVALIDPARAMS;
  }
  // An exact match: any other flags, even these two with one more, are accepted with DD_OK but
  // leave `exclusive` false, and SetDisplayMode then fails.
  exclusive = flags == (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  return DD_OK;
}

HRESULT ScriptedDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  if (!alive) {
    return ReleasedUse("DirectDraw::SetDisplayMode");
  }
  const auto answer =
      RecordCall("DirectDraw::SetDisplayMode",
                 {static_cast<std::intptr_t>(width), static_cast<std::intptr_t>(height),
                  static_cast<std::intptr_t>(bitsPerPixel)});
  if (Failed(answer)) {
    return static_cast<HRESULT>(*answer);
  }
  if (!exclusive) {
    return DDERR_NOEXCLUSIVEMODE;
  }
  // The one mode this display has.
  if (width != kPageWidth || height != kPageHeight || bitsPerPixel != 8) {
    return DDERR_INVALIDMODE;
  }
  modeSet = true;
  return DD_OK;
}

HRESULT ScriptedDirectDraw::CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                                          IUnknown* outer) {
  if (!alive) {
    return ReleasedUse("DirectDraw::CreateSurface");
  }
  const auto answer = RecordCall("DirectDraw::CreateSurface",
                                 {desc ? static_cast<std::intptr_t>(desc->dwSize) : -1,
                                  desc ? static_cast<std::intptr_t>(desc->dwFlags) : -1,
                                  desc ? static_cast<std::intptr_t>(desc->ddsCaps.dwCaps) : -1,
                                  desc ? static_cast<std::intptr_t>(desc->dwBackBufferCount) : -1,
                                  reinterpret_cast<std::intptr_t>(outer)});
  if (desc != nullptr) {
    // Kept before the checks, so a test can look at a description that was refused.
    lastSurfaceDescription = *desc;
  }
  if (surface == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  *surface = nullptr;
  if (Failed(answer)) {
    return static_cast<HRESULT>(*answer);
  }
  if (!exclusive || !modeSet) {
    return DDERR_NOEXCLUSIVEMODE;
  }
  // Only a flipping primary with one back buffer is made.
  constexpr DWORD kChainCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  // The masks ask for the needed bits and allow others. The size and the back buffer count must
  // match exactly.
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC) || outer != nullptr ||
      (desc->dwFlags & (DDSD_CAPS | DDSD_BACKBUFFERCOUNT)) != (DDSD_CAPS | DDSD_BACKBUFFERCOUNT) ||
      (desc->ddsCaps.dwCaps & kChainCaps) != kChainCaps || desc->dwBackBufferCount != 1) {
    return DDERR_INVALIDPARAMS;
  }
  // Released primaries stay in the list, so `alive` must be tested as well; a new chain can be
  // made once the old one is given back.
  const bool primaryAlive = std::any_of(surfaces.begin(), surfaces.end(), [](const auto& each) {
    return each->primary && each->alive;
  });
  if (primaryAlive) {
    return DDERR_GENERIC;  // one primary at a time
  }
  surfaces.push_back(std::make_unique<ScriptedSurface>(true, detail::PagePitch()));
  ScriptedSurface* primary = surfaces.back().get();
  // Both pages must have the same pitch, because Flip swaps their buffers but not their `pitch`
  // fields.
  surfaces.push_back(std::make_unique<ScriptedSurface>(false, detail::PagePitch()));
  primary->backBuffer = surfaces.back().get();
  *surface = primary;
  return DD_OK;
}

HRESULT ScriptedDirectDraw::CreatePalette(DWORD flags, LPPALETTEENTRY entries,
                                          LPDIRECTDRAWPALETTE* palette, IUnknown* outer) {
  if (!alive) {
    return ReleasedUse("DirectDraw::CreatePalette");
  }
  const auto answer =
      RecordCall("DirectDraw::CreatePalette",
                 {static_cast<std::intptr_t>(flags), reinterpret_cast<std::intptr_t>(entries),
                  reinterpret_cast<std::intptr_t>(outer)});
  if (palette == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  *palette = nullptr;
  if (Failed(answer)) {
    return static_cast<HRESULT>(*answer);
  }
  if ((flags & DDPCAPS_8BIT) == 0 || entries == nullptr || outer != nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  palettes.push_back(std::make_unique<ScriptedPalette>(entries));
  *palette = palettes.back().get();
  return DD_OK;
}

}  // namespace

void OnFlip(std::function<void(const std::uint8_t* page, LONG pitch)> hook) {
  flipHook = std::move(hook);
}

const std::vector<PresentedPage>& PresentedPages() {
  return presentedPages;
}

const DDSURFACEDESC& LastSurfaceDescription() {
  return lastSurfaceDescription;
}

namespace detail {

void ResetDirectDraw() {
  // Destroys the objects themselves, so surfaces, palettes and display objects from before the
  // reset must not be used again, not even to be counted as late uses.
  directDraws.clear();
  surfaces.clear();
  palettes.clear();
  presentedPages.clear();
  flipHook = nullptr;
  releasedUses = 0;
  lostLocks = 0;
  lastSurfaceDescription = {};
}

int LiveDirectDrawObjects() {
  const auto live = [](const auto& objects) {
    return static_cast<int>(std::count_if(objects.begin(), objects.end(),
                                          [](const auto& each) { return each->alive; }));
  };
  // A chain counts once, by its primary, since the back buffer is not released on its own. One
  // display object, one chain and one palette alive give 1 + 1 + 1 = 3.
  const int primaries =
      static_cast<int>(std::count_if(surfaces.begin(), surfaces.end(), [](const auto& each) {
        return each->primary && each->alive;
      }));
  return live(directDraws) + primaries + live(palettes);
}

int ReleasedDirectDrawUses() {
  return releasedUses;
}

int LostDirectDrawLocks() {
  return lostLocks;
}

}  // namespace detail
}  // namespace scripted

HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer) {
  using scripted::directDraws;
  const auto answer =
      scripted::detail::RecordCall("DirectDrawCreate", {reinterpret_cast<std::intptr_t>(driver),
                                                        reinterpret_cast<std::intptr_t>(directDraw),
                                                        reinterpret_cast<std::intptr_t>(outer)});
  if (directDraw == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  *directDraw = nullptr;
  if (scripted::Failed(answer)) {
    return static_cast<HRESULT>(*answer);
  }
  // Only the default display driver exists.
  if (driver != nullptr || outer != nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  // Each call makes a new display object that starts without exclusive use or a mode, whatever an
  // earlier one had set.
  directDraws.push_back(std::make_unique<scripted::ScriptedDirectDraw>());
  *directDraw = directDraws.back().get();
  return DD_OK;
}
