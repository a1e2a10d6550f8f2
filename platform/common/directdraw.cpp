// DirectDrawCreate and the DirectDraw objects, for every backend: the display object and its
// exclusive mode, the primary with its one back buffer (two pages of palette indices held here),
// lock, unlock, flip and restore, palettes, reference counts and lost pages. The backend only
// opens the screen and shows what is flipped to the front.
#include <ddraw.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/backend.h"
#include "common/call_hook.h"
#include "common/layer_internal.h"
#include "common/shared_layer.h"

namespace standin {

namespace {

constexpr DWORD kChainCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;

int releasedUses = 0;
int lostLocks = 0;

// Says on stderr that the shell asked for something the stand-in does not do.
HRESULT Unsupported(const char* what) {
  std::fprintf(stderr, "standin: %s is not supported\n", what);
  return DDERR_INVALIDPARAMS;
}

// A call on an object already given back: counted, shown to the hook, refused.
HRESULT ReleasedUse(const char* name) {
  ++releasedUses;
  std::fprintf(stderr, "standin: %s called on an object already given back\n", name);
  HookCall(name, {});
  return DDERR_INVALIDOBJECT;
}

// How every call but Release begins: a call on an object given back is refused, and the hook
// may answer in the call's place (DD_OK lets the call do its work). A value is the result.
std::optional<HRESULT> Enter(bool alive, const char* name,
                             std::initializer_list<std::intptr_t> args) {
  if (!alive) {
    return ReleasedUse(name);
  }
  const auto answer = HookCall(name, args);
  if (answer && static_cast<HRESULT>(*answer) != DD_OK) {
    return static_cast<HRESULT>(*answer);
  }
  return std::nullopt;
}

// Opens the backend's screen for `window`, which the desktop's input reaches from then on;
// false when it cannot be opened.
bool OpenScreenFor(HWND window) {
  InputGoesTo(window);
  if (OpenScreen(window)) {
    return true;
  }
  InputStops();
  return false;
}

// Gives the desktop back: no input reaches the program from the screen once it is closing.
void CloseTheScreen() {
  InputStops();
  CloseScreen();
}

class Display;

class Palette final : public IDirectDrawPalette {
 public:
  Palette(Display& owner, const PALETTEENTRY* entries, bool keepsEnds) : owner(owner) {
    std::copy_n(entries, entries_.size(), entries_.begin());
    // Without DDPCAPS_ALLOW256, an exclusive display keeps its first and last entries for
    // itself: black and white.
    if (keepsEnds) {
      entries_.front() = PALETTEENTRY{0, 0, 0, 0};
      entries_.back() = PALETTEENTRY{255, 255, 255, 0};
    }
  }

  ULONG Release() override;

  void AddRef() { ++references; }
  // A reference the stand-in itself held (a primary's) goes; not a call of the program's.
  void Drop() {
    --references;
    alive = references > 0;
  }
  const PALETTEENTRY* Entries() const { return entries_.data(); }

  Display& owner;
  ULONG references = 1;
  bool alive = true;

 private:
  std::array<PALETTEENTRY, 256> entries_{};
};

class Chain;

// One page of a flipping chain: the primary (front) or its back buffer.
class Surface final : public IDirectDrawSurface {
 public:
  Surface(Chain& chain, bool primary) : chain_(chain), primary_(primary) {}

  ULONG Release() override;
  HRESULT GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** attached) override;
  HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(LPVOID surfaceData) override;
  HRESULT Flip(IDirectDrawSurface* override, DWORD flags) override;
  HRESULT Restore() override;
  HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) override;

 private:
  // The hook names a surface by its place in the chain.
  const char* Named(const char* asPrimary, const char* asBackBuffer) const {
    return primary_ ? asPrimary : asBackBuffer;
  }

  Chain& chain_;
  const bool primary_;
};

// The primary and its back buffer, with the memory of both pages. The primary's last Release
// ends the chain, the back buffer with it.
class Chain {
 public:
  Chain(Display& owner, int pitch)
      : owner(owner), pitch(pitch), primary(*this, true), back(*this, false) {}

  // Allocates both pages: indices 0, and kPagePaddingByte past each row's end. False when the
  // memory cannot be had.
  bool AllocatePages() {
    const std::size_t bytes = static_cast<std::size_t>(pitch) * kModeHeight;
    for (auto& page : pages_) {
      page.reset(new (std::nothrow) std::uint8_t[bytes]);
      if (page == nullptr) {
        return false;
      }
      for (int y = 0; y < kModeHeight; ++y) {
        std::uint8_t* row = page.get() + static_cast<std::size_t>(y) * pitch;
        std::memset(row, 0, kModeWidth);
        std::memset(row + kModeWidth, kPagePaddingByte,
                    static_cast<std::size_t>(pitch - kModeWidth));
      }
    }
    return true;
  }

  // Ends the chain: its pages go (and off the screen if one is shown), its palette is let go.
  void End();

  std::uint8_t* PageOf(bool isPrimary) { return pages_[isPrimary ? front_ : 1 - front_].get(); }
  bool& LockedOf(bool isPrimary) { return locked_[isPrimary ? front_ : 1 - front_]; }
  void Swap() { front_ = 1 - front_; }

  // Lost since the last restore, or for good once the display's window is gone.
  bool Lost() const;

  Display& owner;
  const int pitch;
  Surface primary;
  Surface back;
  ULONG primaryReferences = 1;
  ULONG backReferences = 0;  // the back buffer comes with the chain; GetAttachedSurface counts
  Palette* palette = nullptr;
  std::uint32_t lossesSeen = 0;  // PageLosses() when the pages were last whole
  bool shown = false;            // a page of this chain is on the screen
  bool alive = true;

 private:
  std::unique_ptr<std::uint8_t[]> pages_[2];
  bool locked_[2] = {false, false};
  int front_ = 0;
};

class Display final : public IDirectDraw {
 public:
  ULONG Release() override;
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
  HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                        IUnknown* outer) override;
  HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                        IUnknown* outer) override;

  ULONG references = 1;
  bool alive = true;
  HWND window = nullptr;
  bool exclusive = false;
  bool screenOpen = false;
  bool windowGone = false;  // the exclusive window was destroyed: the pages are lost for good
  Chain* chain = nullptr;   // the live chain made through this object, if any
};

// Every object made since the last reset. Given-back ones are kept (their pages freed) until
// then, so a late call on one is counted rather than undefined; the program makes its few
// objects once, at start-up.
std::vector<std::unique_ptr<Display>> displays;
std::vector<std::unique_ptr<Chain>> chains;
std::vector<std::unique_ptr<Palette>> palettes;

// The display object in exclusive mode, if any: it owns the screen.
Display* exclusiveOwner = nullptr;

bool Chain::Lost() const {
  return owner.windowGone || PageLosses() != lossesSeen;
}

void Chain::End() {
  alive = false;
  if (shown) {
    ShowPage(nullptr, 0);
    shown = false;
  }
  if (palette != nullptr) {
    if (owner.screenOpen) {
      SetColours(nullptr);
    }
    palette->Drop();
    palette = nullptr;
  }
  pages_[0].reset();
  pages_[1].reset();
  if (owner.chain == this) {
    owner.chain = nullptr;
  }
}

ULONG Palette::Release() {
  if (!alive) {
    ReleasedUse("Palette::Release");
    return 0;
  }
  HookCall("Palette::Release", {});
  Drop();
  return references;
}

ULONG Surface::Release() {
  const char* name = Named("Primary::Release", "BackBuffer::Release");
  if (!chain_.alive) {
    ReleasedUse(name);
    return 0;
  }
  HookCall(name, {});
  if (!primary_) {
    // The back buffer belongs to the chain: only what GetAttachedSurface added can go.
    if (chain_.backReferences == 0) {
      ++releasedUses;
      return 0;
    }
    return --chain_.backReferences;
  }
  const ULONG left = --chain_.primaryReferences;
  if (left == 0) {
    chain_.End();
  }
  return left;
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** attached) {
  if (attached != nullptr) {
    *attached = nullptr;
  }
  if (auto result = Enter(chain_.alive,
                          Named("Primary::GetAttachedSurface", "BackBuffer::GetAttachedSurface"),
                          {caps ? static_cast<std::intptr_t>(caps->dwCaps) : -1})) {
    return *result;
  }
  if (attached == nullptr || caps == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  if (!primary_ || caps->dwCaps != DDSCAPS_BACKBUFFER) {
    return Unsupported("GetAttachedSurface other than a primary's back buffer");
  }
  ++chain_.backReferences;
  *attached = &chain_.back;
  return DD_OK;
}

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

HRESULT Surface::SetPalette(LPDIRECTDRAWPALETTE palette) {
  if (auto result = Enter(chain_.alive, Named("Primary::SetPalette", "BackBuffer::SetPalette"),
                          {Arg(palette)})) {
    return *result;
  }
  if (!primary_) {
    return Unsupported("SetPalette on a back buffer");
  }
  auto* ours = static_cast<Palette*>(palette);
  if (ours != nullptr && (!ours->alive || &ours->owner != &chain_.owner)) {
    return DDERR_INVALIDOBJECT;
  }
  if (ours != nullptr) {
    ours->AddRef();
  }
  if (chain_.palette != nullptr) {
    chain_.palette->Drop();
  }
  chain_.palette = ours;
  SetColours(ours != nullptr ? ours->Entries() : nullptr);
  return DD_OK;
}

ULONG Display::Release() {
  if (!alive) {
    ReleasedUse("DirectDraw::Release");
    return 0;
  }
  HookCall("DirectDraw::Release", {});
  const ULONG left = --references;
  if (left > 0) {
    return left;
  }
  // Whatever was made through the display object goes with it, and the desktop comes back.
  if (chain != nullptr) {
    chain->End();
  }
  for (auto& made : palettes) {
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
    return (flags & (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) != 0
               ? DDERR_INVALIDPARAMS
               : Unsupported("SetCooperativeLevel other than exclusive full-screen");
  }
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
  if (!screenOpen && !OpenScreenFor(window)) {
    return DDERR_NODIRECTDRAWHW;
  }
  screenOpen = true;
  return DD_OK;
}

HRESULT Display::CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                               IUnknown* outer) {
  if (surface != nullptr) {
    *surface = nullptr;
  }
  // The description's address goes last, so that the hook may read the whole of it.
  if (auto result = Enter(alive, "DirectDraw::CreateSurface",
                          {desc ? static_cast<std::intptr_t>(desc->dwSize) : -1,
                           desc ? static_cast<std::intptr_t>(desc->dwFlags) : -1,
                           desc ? static_cast<std::intptr_t>(desc->ddsCaps.dwCaps) : -1,
                           desc ? static_cast<std::intptr_t>(desc->dwBackBufferCount) : -1,
                           Arg(outer), Arg(desc)})) {
    return *result;
  }
  if (surface == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  if (!screenOpen) {
    return DDERR_NOEXCLUSIVEMODE;
  }
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC) || outer != nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  if ((desc->dwFlags & (DDSD_CAPS | DDSD_BACKBUFFERCOUNT)) != (DDSD_CAPS | DDSD_BACKBUFFERCOUNT) ||
      desc->ddsCaps.dwCaps != kChainCaps || desc->dwBackBufferCount != 1) {
    return Unsupported("CreateSurface other than a primary flipping chain with one back buffer");
  }
  if (chain != nullptr) {
    return DDERR_PRIMARYSURFACEALREADYEXISTS;
  }
  const int pitch = std::max(PagePitch(), kModeWidth);
  auto made = std::unique_ptr<Chain>(new (std::nothrow) Chain(*this, pitch));
  if (made == nullptr || !made->AllocatePages()) {
    return DDERR_OUTOFMEMORY;
  }
  made->lossesSeen = PageLosses();
  chains.push_back(std::move(made));
  chain = chains.back().get();
  *surface = &chain->primary;
  return DD_OK;
}

HRESULT Display::CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                               IUnknown* outer) {
  if (palette != nullptr) {
    *palette = nullptr;
  }
  if (auto result =
          Enter(alive, "DirectDraw::CreatePalette", {Arg(flags), Arg(entries), Arg(outer)})) {
    return *result;
  }
  if (palette == nullptr || entries == nullptr || outer != nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  if ((flags & ~(DDPCAPS_8BIT | DDPCAPS_ALLOW256)) != 0 || (flags & DDPCAPS_8BIT) == 0) {
    return Unsupported("CreatePalette other than 8-bit");
  }
  const bool keepsEnds = exclusive && (flags & DDPCAPS_ALLOW256) == 0;
  auto made = std::unique_ptr<Palette>(new (std::nothrow) Palette(*this, entries, keepsEnds));
  if (made == nullptr) {
    return DDERR_OUTOFMEMORY;
  }
  palettes.push_back(std::move(made));
  *palette = palettes.back().get();
  return DD_OK;
}

}  // namespace

void DisplayWindowGone(HWND window) {
  Display* owner = exclusiveOwner;
  if (owner == nullptr || owner->window != window) {
    return;
  }
  owner->windowGone = true;
  if (owner->screenOpen) {
    if (owner->chain != nullptr && owner->chain->shown) {
      ShowPage(nullptr, 0);
      owner->chain->shown = false;
    }
    CloseTheScreen();
    owner->screenOpen = false;
  }
  exclusiveOwner = nullptr;
}

void ResetDirectDraw() {
  exclusiveOwner = nullptr;
  chains.clear();
  palettes.clear();
  displays.clear();
  releasedUses = 0;
  lostLocks = 0;
}

int LiveDirectDrawObjects() {
  const auto live = [](const auto& objects) {
    return static_cast<int>(std::count_if(objects.begin(), objects.end(),
                                          [](const auto& each) { return each->alive; }));
  };
  return live(displays) + live(chains) + live(palettes);
}

int ReleasedObjectUses() {
  return releasedUses;
}

int LostSurfaceLocks() {
  return lostLocks;
}

}  // namespace standin

HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer) {
  using standin::Arg;
  if (directDraw != nullptr) {
    *directDraw = nullptr;
  }
  if (auto result =
          standin::Enter(true, "DirectDrawCreate", {Arg(driver), Arg(directDraw), Arg(outer)})) {
    return *result;
  }
  if (directDraw == nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  if (outer != nullptr) {
    return DDERR_INVALIDPARAMS;
  }
  if (driver != nullptr) {
    return standin::Unsupported("DirectDrawCreate with a driver other than the default");
  }
  const standin::DesktopExtent desktop = standin::DesktopSize();
  if (desktop.width <= 0 || desktop.height <= 0) {
    return DDERR_NODIRECTDRAWHW;  // no display at all; the backend has said why
  }
  auto made = std::unique_ptr<standin::Display>(new (std::nothrow) standin::Display());
  if (made == nullptr) {
    return DDERR_OUTOFMEMORY;
  }
  standin::displays.push_back(std::move(made));
  *directDraw = standin::displays.back().get();
  return DD_OK;
}
