// Our stand-in for the DirectDraw calls that Quillmere's display makes: exclusive full-screen
// mode, a two-page flipping chain, an 8-bit palette, lock, flip and restore. Objects are used
// through their interfaces and given back with Release.
#pragma once

#include <windows.h>

// Results.
inline constexpr HRESULT DD_OK = 0;
inline constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT DDERR_INVALIDOBJECT = static_cast<HRESULT>(0x88760082u);
inline constexpr HRESULT DDERR_NODIRECTDRAWHW = static_cast<HRESULT>(0x887600FFu);
inline constexpr HRESULT DDERR_INVALIDMODE = static_cast<HRESULT>(0x88760078u);
inline constexpr HRESULT DDERR_NOEXCLUSIVEMODE = static_cast<HRESULT>(0x887600E1u);
inline constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);
inline constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
inline constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = static_cast<HRESULT>(0x88760234u);
inline constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = static_cast<HRESULT>(0x88760245u);
inline constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x88760248u);
inline constexpr HRESULT DDERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021Cu);
inline constexpr HRESULT DDERR_WRONGMODE = static_cast<HRESULT>(0x8876024Bu);

// SetCooperativeLevel flags.
inline constexpr DWORD DDSCL_FULLSCREEN = 0x00000001u;
inline constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010u;

// Surface description flags: which fields of DDSURFACEDESC are valid.
inline constexpr DWORD DDSD_CAPS = 0x00000001u;
inline constexpr DWORD DDSD_HEIGHT = 0x00000002u;
inline constexpr DWORD DDSD_WIDTH = 0x00000004u;
inline constexpr DWORD DDSD_PITCH = 0x00000008u;
inline constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020u;
inline constexpr DWORD DDSD_LPSURFACE = 0x00000800u;

// Surface capabilities.
inline constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004u;
inline constexpr DWORD DDSCAPS_COMPLEX = 0x00000008u;
inline constexpr DWORD DDSCAPS_FLIP = 0x00000010u;
inline constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020u;
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200u;

// Palette capabilities. In exclusive mode an 8-bit palette keeps entries 0 and 255 black and
// white unless it is made with DDPCAPS_ALLOW256.
inline constexpr DWORD DDPCAPS_8BIT = 0x00000004u;
inline constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040u;

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
using LPPALETTEENTRY = PALETTEENTRY*;

struct DDSCAPS {
  DWORD dwCaps;
};
using LPDDSCAPS = DDSCAPS*;

#pragma pack(push, 4)
// Describes a surface to create, or the memory of a locked one. dwSize must be
// sizeof(DDSURFACEDESC), 108 bytes; calls given another size answer DDERR_INVALIDPARAMS.
struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;  // bytes from one row to the next of a locked surface
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwAlphaBitDepth;
  LPVOID lpSurface;  // the first byte of a locked surface
  // Room the shell never touches; the record is 108 bytes whether a pointer takes 4 or 8.
  BYTE dwReserved[72 - sizeof(LPVOID)];
  DDSCAPS ddsCaps;
};
#pragma pack(pop)
static_assert(sizeof(DDSURFACEDESC) == 108);
using LPDDSURFACEDESC = DDSURFACEDESC*;

struct IUnknown;
struct IDirectDrawPalette;

struct IDirectDrawPalette {
  // Gives the palette back; returns the references left.
  virtual ULONG Release() = 0;

 protected:
  ~IDirectDrawPalette() = default;
};
using LPDIRECTDRAWPALETTE = IDirectDrawPalette*;

struct IDirectDrawSurface {
  // Gives the surface back (a primary takes its attached back buffer with it).
  virtual ULONG Release() = 0;
  // The attached surface with the given caps (DDSCAPS_BACKBUFFER on a flipping primary).
  virtual HRESULT GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** attached) = 0;
  // Locks `rect` (null: the whole surface); fills lpSurface, lPitch, dwWidth and dwHeight.
  // DDERR_SURFACEBUSY while it is locked already, DDERR_SURFACELOST after the pages were lost.
  virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) = 0;
  // Ends a Lock; the page may then be flipped. DDERR_NOTLOCKED if it was not locked.
  virtual HRESULT Unlock(LPVOID surfaceData) = 0;
  // Shows the back page (`override` null, flags 0); DDERR_SURFACEBUSY while a page is locked,
  // DDERR_SURFACELOST after the pages were lost.
  virtual HRESULT Flip(IDirectDrawSurface* override, DWORD flags) = 0;
  // Gives lost surfaces their memory back; DDERR_WRONGMODE while the desktop, not the program's
  // mode, is on the screen.
  virtual HRESULT Restore() = 0;
  // Shows this surface's pixels through `palette` from now on.
  virtual HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) = 0;

 protected:
  ~IDirectDrawSurface() = default;
};
using LPDIRECTDRAWSURFACE = IDirectDrawSurface*;

struct IDirectDraw {
  // Gives the DirectDraw object back, restoring the display.
  virtual ULONG Release() = 0;
  // DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN makes `window` own the whole display.
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  // Switches the display to width x height at bitsPerPixel.
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
  // Creates a surface; a primary with DDSCAPS_FLIP | DDSCAPS_COMPLEX gets dwBackBufferCount
  // back buffers attached.
  virtual HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                                IUnknown* outer) = 0;
  // Creates a 256-entry palette from `entries` (DDPCAPS_8BIT, with or without DDPCAPS_ALLOW256).
  virtual HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                                IUnknown* outer) = 0;

 protected:
  ~IDirectDraw() = default;
};
using LPDIRECTDRAW = IDirectDraw*;

struct GUID;

// Creates the DirectDraw object for the default display (`driver` null, `outer` null).
HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer);
