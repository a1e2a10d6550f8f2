// The DirectDraw objects, shared between the layer's directdraw_*.cpp files: the display object
// and its exclusive mode, the primary with its one back buffer (two pages of palette indices held
// here), and palettes. The backend only opens the screen and shows what is flipped to the front.
#pragma once

#include <ddraw.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace standin::directdraw {

class Display;
class Chain;

class Palette final : public IDirectDrawPalette {
 public:
  // A copy of `entries`; with `keepsEnds` the first and last are black and white, as an
  // exclusive display keeps them for itself without DDPCAPS_ALLOW256.
  Palette(Display& owner, const PALETTEENTRY* entries, bool keepsEnds);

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
  bool AllocatePages();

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

// Every object made since the last reset (directdraw_registry.cpp). Given-back ones are kept
// (their pages freed) until then, so a late call on one is counted rather than undefined; the
// program makes its few objects once, at start-up.
extern std::vector<std::unique_ptr<Display>> displays;
extern std::vector<std::unique_ptr<Chain>> chains;
extern std::vector<std::unique_ptr<Palette>> palettes;

// The display object in exclusive mode, if any: it owns the screen.
extern Display* exclusiveOwner;

// What the tests count since the last reset: calls on objects given back (a Release too many
// included), and locks refused because the pages were lost.
extern int releasedUses;
extern int lostLocks;

// How every call but Release begins (directdraw_call_start.cpp): a call on an object given back
// is refused, and the hook may answer in the call's place (DD_OK lets the call do its work). A
// value is the result.
std::optional<HRESULT> Enter(bool alive, const char* name,
                             std::initializer_list<std::intptr_t> args);
// A call on an object already given back: counted, shown to the hook, refused.
HRESULT ReleasedUse(const char* name);
// Says on stderr that the shell asked for something the stand-in does not do.
HRESULT Unsupported(const char* what);

// Opens the backend's screen for `window`, which the desktop's input reaches from then on;
// false when it cannot be opened (directdraw_screen.cpp).
bool OpenScreenFor(HWND window);
// Gives the desktop back: no input reaches the program from the screen once it is closing.
void CloseTheScreen();

}  // namespace standin::directdraw
