// The flipping chain: made by CreateSurface as a primary with one back buffer, its two pages'
// memory, the references to each surface, and its end with the primary's last Release.
#include <algorithm>
#include <cstring>
#include <new>

#include "common/backend.h"
#include "common/call_hook.h"
#include "common/directdraw_objects.h"
#include "common/layer_for_backends.h"
#include "common/layer_internal.h"

namespace standin::directdraw {

namespace {

// CreateSurface compares the caps for equality with this value, so an extra bit is refused just as
// a missing one is.
constexpr DWORD kChainCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;

}  // namespace

// A false return may leave the first page allocated. The Chain owns it, so it is freed when
// CreateSurface drops the unfinished chain.
bool Chain::AllocatePages() {
  const std::size_t bytes = static_cast<std::size_t>(pitch) * kModeHeight;
  for (auto& page : pages_) {
    page.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (page == nullptr) {
      return false;
    }
    for (int y = 0; y < kModeHeight; ++y) {
      std::uint8_t* row = page.get() + static_cast<std::size_t>(y) * pitch;
      std::memset(row, 0, kModeWidth);
      // The pitch must not be below kModeWidth, or the cast would turn a negative length into a
      // huge one. When the two are equal the length is 0 and nothing is written.
      std::memset(row + kModeWidth, kPagePaddingByte, static_cast<std::size_t>(pitch - kModeWidth));
    }
  }
  return true;
}

// A changed count means a loss since lossesSeen was stored, and Restore clears that by storing the
// new count. It cannot clear windowGone.
bool Chain::Lost() const {
  return owner.windowGone || PageLosses() != lossesSeen;
}

void Chain::End() {
  alive = false;
  // Flip handed the backend a pointer into a page, so the screen must let go of it before the
  // pages are freed below.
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
  // With the display's pointer cleared, CreateSurface can make a new chain. This object stays in
  // `chains`, so late calls still find `alive` false.
  if (owner.chain == this) {
    owner.chain = nullptr;
  }
}

ULONG Surface::Release() {
  const char* name = Named("Primary::Release", "BackBuffer::Release");
  // Release does not use Enter: the hook sees the call, but its answer is ignored and the count
  // still drops.
  if (!chain_.alive) {
    ReleasedUse(name);
    return 0;
  }
  HookCall(name, {});
  if (!primary_) {
    // The back buffer belongs to the chain: only what GetAttachedSurface added can go.
    if (chain_.backReferences == 0) {
      // Counted as a release too many. Decrementing an unsigned 0 would wrap round.
      ++releasedUses;
      return 0;
    }
    return --chain_.backReferences;
  }
  const ULONG left = --chain_.primaryReferences;
  // References still held on the back buffer do not delay this: with primaryReferences going from
  // 1 to 0 and backReferences at 2, the chain ends.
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
  // The backend's pitch is raised to the mode's width if it is smaller, which AllocatePages relies
  // on.
  const int pitch = std::max(PagePitch(), kModeWidth);
  auto made = std::unique_ptr<Chain>(new (std::nothrow) Chain(*this, pitch));
  if (made == nullptr || !made->AllocatePages()) {
    return DDERR_OUTOFMEMORY;
  }
  // A new chain starts whole. If three losses had been counted before it and lossesSeen stayed 0,
  // Lost would be true from the start.
  made->lossesSeen = PageLosses();
  // Moving the pointer leaves the Chain where it is, so the surfaces' references to it and the
  // program's pointers survive growth of the vector.
  chains.push_back(std::move(made));
  chain = chains.back().get();
  *surface = &chain->primary;
  return DD_OK;
}

}  // namespace standin::directdraw
