// DirectDrawCreate and the DirectDraw objects over SDL2: the 640 x 480 x 8 mode is a pair of
// pages of palette indices held here, shown on the full-screen window through the palette.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include <ddraw.h>
#include "sdl/page_scaler.h"
#include "sdl/screen.h"
#include "sdl/screen_events.h"
#include "sdl/video_driver.h"

namespace standin::sdl {

namespace {

// Says once, on stderr, that the shell asked for something the stand-in does not do.
HRESULT Unsupported(const char* what) {
  std::fprintf(stderr, "standin: %s is not supported\n", what);
  return DDERR_INVALIDPARAMS;
}

// The count starts at 1, the creator's reference. SetPalette adds one for the chain, and the
// private destructor leaves Release as the way to free a palette, so it has to live on the heap.
class Palette final : public IDirectDrawPalette {
 public:
  // `entries` must hold 256 colours. They are copied, so the caller's array may go afterwards.
  explicit Palette(const PALETTEENTRY* entries) { std::copy(entries, entries + 256, entries_); }
  // Another holder: a surface the palette is attached to.
  void AddRef() { ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      delete this;
    }
    return left;
  }
  const PALETTEENTRY* Entries() const { return entries_; }

 private:
  ~Palette() = default;
  ULONG references_ = 1;
  PALETTEENTRY entries_[256];
};

class FlipChain;

// One page of a flipping chain: the primary (front) or its back buffer.
class Page final : public IDirectDrawSurface {
 public:
  // The chain holds both of its pages as members, so `chain_` stays valid for as long as a page
  // exists.
  Page(FlipChain& chain, bool primary) : chain_(chain), primary_(primary) {}

  ULONG Release() override;
  HRESULT GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** attached) override;
  HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(LPVOID surfaceData) override;
  HRESULT Flip(IDirectDrawSurface* override, DWORD flags) override;
  HRESULT Restore() override;
  HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) override;

  void AddRef() { ++references_; }

 private:
  FlipChain& chain_;
  const bool primary_;
  ULONG references_ = 1;
};

// The primary and its one back buffer, with the memory of both pages. Freed when the primary
// is released; the back buffer goes with it.
class FlipChain {
 public:
  // Both pages are given the chain while it is still being built, so their constructor may only
  // keep the reference, not use it.
  FlipChain() : primary(*this, true), back(*this, false) {}
  ~FlipChain() {
    // The page memory is freed after this body, when `pages_` is destroyed, so the addresses
    // passed on here are still valid. After a failed AllocatePages one or both are null.
    ForgetPage(pages_[0].get());
    ForgetPage(pages_[1].get());
    if (palette != nullptr) {
      palette->Release();
    }
  }
  // Allocates both pages, all 0; false when the memory cannot be had.
  bool AllocatePages() {
    for (auto& page : pages_) {
      page.reset(new (std::nothrow) std::uint8_t[kPageBytes]());
      if (page == nullptr) {
        return false;
      }
    }
    return true;
  }
  // Turns a surface's role into the memory it has now. With `front_` 0 the primary has `pages_[0]`
  // and the back buffer `pages_[1]`; after Swap it is the other way round, with no pixels copied.
  std::uint8_t* PageOf(bool isPrimary) { return pages_[isPrimary ? front_ : 1 - front_].get(); }
  bool& LockedOf(bool isPrimary) { return locked_[isPrimary ? front_ : 1 - front_]; }
  void Swap() { front_ = 1 - front_; }

  Page primary;
  Page back;
  Palette* palette = nullptr;
  bool orphaned = false;  // the DirectDraw object went first: the pages are lost for good

 private:
  std::unique_ptr<std::uint8_t[]> pages_[2];
  // Indexed like `pages_`, so a lock belongs to the memory and not to the surface it was taken
  // through.
  bool locked_[2] = {false, false};
  int front_ = 0;
};

// The DirectDraw object; one at a time.
class Display final : public IDirectDraw {
 public:
  ULONG Release() override;
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
  HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                        IUnknown* outer) override;
  HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                        IUnknown* outer) override;

  void AddRef() { ++references_; }
  void ChainGone() { chain_ = nullptr; }

 private:
  ~Display() = default;
  ULONG references_ = 1;
  HWND window_ = nullptr;
  bool exclusive_ = false;
  bool modeSet_ = false;
  FlipChain* chain_ = nullptr;
};

Display* theDisplay = nullptr;

// An orphaned chain stays lost, as Restore refuses it; otherwise the answer comes from the shared
// layer, for whichever chain asks.
bool LostFor(const FlipChain& chain) {
  return chain.orphaned || PagesLost();
}

// The back buffer's count frees nothing when it reaches 0. The check for 0 keeps one release too
// many from wrapping the unsigned count.
ULONG Page::Release() {
  if (references_ == 0) {
    return 0;
  }
  const ULONG left = --references_;
  if (primary_ && left == 0) {
    // An orphaned chain's display is gone, and `theDisplay` may by now be a newer one, whose own
    // chain must not be forgotten.
    if (theDisplay != nullptr && !chain_.orphaned) {
      theDisplay->ChainGone();
    }
    // This page is part of the chain and is destroyed with it, so nothing after this line may
    // touch a member; `left` is a local for that reason.
    delete &chain_;
  }
  return left;
}

HRESULT Page::GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** attached) {
  if (caps == nullptr || attached == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  if (!primary_ || (caps->dwCaps & DDSCAPS_BACKBUFFER) == 0) {
    return Unsupported("GetAttachedSurface other than a primary's back buffer");
  }
  // The caller gets a reference of its own: the first call takes the back buffer's count from 1 to
  // 2, and the matching Release brings it back to 1.
  chain_.back.AddRef();
  *attached = &chain_.back;
  return DD_OK;
}

HRESULT Page::Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD, HANDLE) {
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC)) {
    return DDERR_INVALIDPARAMS;
  }
  if (rect != nullptr) {
    return Unsupported("Lock of part of a page");
  }
  if (LostFor(chain_)) {
    return DDERR_SURFACELOST;
  }
  bool& locked = chain_.LockedOf(primary_);
  if (locked) {
    return DDERR_GENERIC;
  }
  locked = true;
  desc->dwFlags |= DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE;
  desc->dwWidth = kPageWidth;
  desc->dwHeight = kPageHeight;
  desc->lPitch = kPageWidth;
  // The address holds until Unlock. A later Flip puts other memory behind this surface, so callers
  // must lock again to get the new address. The pitch equals the width, as the rows ShowPage reads
  // have no padding.
  desc->lpSurface = chain_.PageOf(primary_);
  return DD_OK;
}

HRESULT Page::Unlock(LPVOID) {
  // Lost pages are not refused here, so a lock taken before the loss can still be given back.
  bool& locked = chain_.LockedOf(primary_);
  if (!locked) {
    return DDERR_GENERIC;
  }
  locked = false;
  return DD_OK;
}

HRESULT Page::Flip(IDirectDrawSurface* override, DWORD flags) {
  if (!primary_ || override != nullptr || flags != 0) {
    return Unsupported("Flip other than of a primary, without override or flags");
  }
  if (LostFor(chain_)) {
    return DDERR_SURFACELOST;
  }
  // Swapping under a lock would part a surface from its flag: with `front_` 0 the back buffer's
  // lock is `locked_[1]`, but after the swap its Unlock would look at `locked_[0]` and fail.
  if (chain_.LockedOf(true) || chain_.LockedOf(false)) {
    return DDERR_WASSTILLDRAWING;
  }
  chain_.Swap();
  // The screen keeps this pointer and reads it again at each repaint, so the memory must outlive
  // the call. The new back buffer still holds the picture shown before, not a cleared page.
  ShowPage(chain_.PageOf(true));
  return DD_OK;
}

HRESULT Page::Restore() {
  if (chain_.orphaned) {
    return DDERR_SURFACELOST;
  }
  SDL_Window* window = ScreenWindow();
  if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0) {
    // The full screen is not back yet.
    return DDERR_SURFACELOST;
  }
  RestorePages();
  RepaintScreen();
  return DD_OK;
}

HRESULT Page::SetPalette(LPDIRECTDRAWPALETTE palette) {
  if (!primary_) {
    return Unsupported("SetPalette on a back buffer");
  }
  // The cast is unchecked: a palette passed in must be one that CreatePalette made.
  auto* ours = static_cast<Palette*>(palette);
  if (ours != nullptr) {
    // Added before the old one is released, since both may be the same palette. If only the chain
    // held it, releasing first would take its count from 1 to 0 and delete it.
    ours->AddRef();
  }
  if (chain_.palette != nullptr) {
    chain_.palette->Release();
  }
  chain_.palette = ours;
  // With null the chain lets its palette go, but the screen keeps the colours it was last given,
  // which it holds as its own copy.
  if (ours != nullptr) {
    SetScreenColours(ours->Entries());
  }
  return DD_OK;
}

ULONG Display::Release() {
  const ULONG left = --references_;
  if (left == 0) {
    if (chain_ != nullptr) {
      // The chain outlives the display until its primary is released. Marked this way, its Lock,
      // Flip and Restore report lost surfaces, and its release leaves `theDisplay` alone.
      chain_->orphaned = true;
    }
    DeactivateQuietly();
    CloseScreen();
    theDisplay = nullptr;
    delete this;
  }
  return left;
}

HRESULT Display::SetCooperativeLevel(HWND window, DWORD flags) {
  if (window == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  window_ = window;
  // Both flags are needed. A later call without them makes SetDisplayMode refuse again, but does
  // not undo a mode already set.
  exclusive_ =
      (flags & (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) == (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  return DD_OK;
}

HRESULT Display::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  // `exclusive_` is set only along with a window that is not null, so past this check `window_` is
  // a real owner for the screen.
  if (!exclusive_) {
    return DDERR_NOEXCLUSIVEMODE;
  }
  if (width != kPageWidth || height != kPageHeight || bitsPerPixel != 8) {
    return DDERR_INVALIDMODE;
  }
  if (!OpenScreen(window_)) {
    return DDERR_NODIRECTDRAWHW;
  }
  modeSet_ = true;
  ActivateScreenOwner();
  return DD_OK;
}

HRESULT Display::CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                               IUnknown* outer) {
  if (desc == nullptr || surface == nullptr || outer != nullptr ||
      desc->dwSize != sizeof(DDSURFACEDESC)) {
    return DDERR_INVALIDPARAMS;
  }
  constexpr DWORD kChainCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  // Both flag bits must be there and other bits are ignored, while the capabilities must match
  // exactly.
  if ((desc->dwFlags & (DDSD_CAPS | DDSD_BACKBUFFERCOUNT)) != (DDSD_CAPS | DDSD_BACKBUFFERCOUNT) ||
      desc->ddsCaps.dwCaps != kChainCaps || desc->dwBackBufferCount != 1) {
    return Unsupported("CreateSurface other than a primary flipping chain with one back buffer");
  }
  if (!modeSet_) {
    return DDERR_NOEXCLUSIVEMODE;
  }
  // One chain at a time: another can be made once the primary's last Release has called ChainGone.
  if (chain_ != nullptr) {
    return DDERR_GENERIC;
  }
  // Held by the unique_ptr until both pages exist, so a failed allocation frees the chain and
  // leaves `chain_` null.
  auto chain = std::unique_ptr<FlipChain>(new (std::nothrow) FlipChain());
  if (chain == nullptr || !chain->AllocatePages()) {
    return DDERR_OUTOFMEMORY;
  }
  RestorePages();
  chain_ = chain.release();
  *surface = &chain_->primary;
  return DD_OK;
}

HRESULT Display::CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                               IUnknown* outer) {
  if (entries == nullptr || palette == nullptr || outer != nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  if ((flags & DDPCAPS_8BIT) == 0) {
    return Unsupported("CreatePalette other than 8-bit");
  }
  auto* made = new (std::nothrow) Palette(entries);
  if (made == nullptr) {
    return DDERR_OUTOFMEMORY;
  }
  *palette = made;
  return DD_OK;
}

}  // namespace

}  // namespace standin::sdl

HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer) {
  using standin::sdl::theDisplay;
  if (directDraw == nullptr || outer != nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  *directDraw = nullptr;
  if (driver != nullptr) {
    return standin::sdl::Unsupported("DirectDrawCreate with a driver other than the default");
  }
  if (!standin::sdl::VideoReady()) {
    std::fprintf(stderr, "standin: %s\n", standin::sdl::VideoProblem().c_str());
    return DDERR_NODIRECTDRAWHW;
  }
  if (theDisplay != nullptr) {
    // Callers share one object, and with it the mode and the chain; the screen closes when the
    // last of them releases it.
    theDisplay->AddRef();
  } else {
    theDisplay = new (std::nothrow) standin::sdl::Display();
    if (theDisplay == nullptr) {
      return DDERR_OUTOFMEMORY;
    }
  }
  *directDraw = theDisplay;
  return DD_OK;
}
