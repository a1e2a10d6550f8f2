// Palettes: made by the display object, set on the primary (whose colours the backend's screen
// then shows), and given back by the program's Release or with the primary's reference.
#include <algorithm>
#include <new>

#include "common/backend.h"
#include "common/call_hook.h"
#include "common/directdraw_objects.h"

namespace standin::directdraw {

// Makes 8-bit palettes for a display and attaches them to the primary surface. The registry's
// palettes list owns each one, while the program and a surface chain hold counted references.
// Colours are copied at creation, so the caller's array isn't needed afterwards. Setting a palette
// moves the chain's reference from the old one to the new, then passes the colours on.
Palette::Palette(Display& owner, const PALETTEENTRY* entries, bool keepsEnds) : owner(owner) {
  std::copy_n(entries, entries_.size(), entries_.begin());
  if (keepsEnds) {
    entries_.front() = PALETTEENTRY{0, 0, 0, 0};
    entries_.back() = PALETTEENTRY{255, 255, 255, 0};
  }
}

ULONG Palette::Release() {
  if (!alive) {
    ReleasedUse("Palette::Release");
    return 0;
  }
  // The hook's answer is ignored, so the reference is dropped either way; the count is read after
  // Drop, which relies on the object outliving its last reference.
  HookCall("Palette::Release", {});
  Drop();
  return references;
}

HRESULT Display::CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                               IUnknown* outer) {
  // Cleared before any check, so every failure below leaves the caller with null.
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
  // In exclusive mode without DDPCAPS_ALLOW256, the first entry becomes black and the last white,
  // whatever the caller passed.
  const bool keepsEnds = exclusive && (flags & DDPCAPS_ALLOW256) == 0;
  auto made = std::unique_ptr<Palette>(new (std::nothrow) Palette(*this, entries, keepsEnds));
  if (made == nullptr) {
    return DDERR_OUTOFMEMORY;
  }
  palettes.push_back(std::move(made));
  *palette = palettes.back().get();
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
  // The new reference is taken before the old one is dropped: setting the current palette again at
  // count 1 goes to 2 and back to 1, never through 0.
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

}  // namespace standin::directdraw
