// Our stand-in for the Windows kernel and user-interface calls that Quillmere's shell makes,
// and nothing more. Names and values are spelled as the platform spells them; the behaviour
// is what the shell relies on. Two backends implement it (SDL2 for a real window, a scripted
// double for tests), chosen at link time.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;
using ATOM = WORD;
using HRESULT = std::int32_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using LPVOID = void*;
using LPSTR = char*;
using LPCSTR = const char*;
using SIZE_T = std::size_t;

// Handles are opaque pointers to the backend's own records.
struct HWND__;
struct HINSTANCE__;
struct HICON__;
struct HCURSOR__;
struct HBRUSH__;
struct HMENU__;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;
using HBRUSH = HBRUSH__*;
using HMENU = HMENU__*;
using HANDLE = void*;
using HLOCAL = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void(CALLBACK*)(HWND, UINT, UINT_PTR, DWORD);

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
using WNDCLASS = WNDCLASSA;

struct STARTUPINFOA {
  DWORD cb;
  DWORD dwFlags;
  WORD wShowWindow;
};

// Resource identifiers passed where a name is expected.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(i)))
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDC_ARROW MAKEINTRESOURCEA(32512)

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_TIMER = 0x0113;

// Virtual key codes.
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;

// Window and class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008u;

// Show states and start-up information.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;
inline constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001u;

// System metrics.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;

// Message boxes.
inline constexpr UINT MB_OK = 0x00000000u;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000u;
inline constexpr int IDOK = 1;

// Local memory.
inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// Kernel.
// The program's module handle; never null for the running program (`moduleName` null).
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
// How the process was started: dwFlags carries STARTF_USESHOWWINDOW when wShowWindow is set.
void WINAPI GetStartupInfoA(STARTUPINFOA* info);
// A zero-filled block when `flags` has LMEM_ZEROINIT; null when it cannot be had.
HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes);
// Gives a LocalAlloc block back; null on success.
HLOCAL WINAPI LocalFree(HLOCAL block);
// The current folder's full path, its length returned; when `bufferLength` bytes cannot hold
// it and its terminating 0, the length needed with the 0 and nothing written. 0 on failure.
DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
// The full path of the running program's file (`module` null or the program's own handle), its
// length returned. When `bufferLength` bytes cannot hold it and its terminating 0, as much as
// fits is written, terminated, and `bufferLength` returned. 0 on failure.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD bufferLength);

// Window classes and windows.
// Registers a class by name; 0 on failure. The class lives until the process ends.
ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass);
// Creates a window of a registered class and sends it WM_CREATE; null on failure.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
// Ends the window's timers, sends it WM_DESTROY and forgets it; FALSE for an unknown window.
BOOL WINAPI DestroyWindow(HWND window);
// Non-zero if the window was visible before. A window of another program (FindWindowA) is
// left as it is; what brings it back is SetForegroundWindow.
BOOL WINAPI ShowWindow(HWND window, int showState);
// A window of the class `className` (and the title `windowName`, unless null): the process's own
// first, then one of another program running on the same desktop, where the desktop lets a
// program see other programs' windows. Null when there is none.
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName);
// Asks the desktop to bring `window` to the front and give it the keys; for a window of another
// program, that program then finds itself active. FALSE where it cannot be asked.
BOOL WINAPI SetForegroundWindow(HWND window);
BOOL WINAPI UpdateWindow(HWND window);
// The built-in icon or cursor for a resource identifier; the instance is null for built-ins.
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
// Sets the pointer shown over the window (null hides it); returns the one before.
HCURSOR WINAPI SetCursor(HCURSOR cursor);
// The desktop's width (SM_CXSCREEN) or height (SM_CYSCREEN) in pixels; 0 when unknown.
int WINAPI GetSystemMetrics(int index);

// Messages.
// Waits for the next message of the thread's windows (`window` null, filters 0): 0 for WM_QUIT,
// non-zero otherwise. Timer messages are made as they fall due, at most one waiting per timer.
BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax);
BOOL WINAPI TranslateMessage(const MSG* message);
// Calls the window procedure of message->hwnd and returns its result.
LRESULT WINAPI DispatchMessageA(const MSG* message);
// Default handling: WM_CLOSE destroys the window; WM_SETCURSOR sets the class's cursor, if it
// has one (TRUE); everything else answers 0.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message for the window; FALSE for an unknown window.
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT with `exitCode` as its wParam.
void WINAPI PostQuitMessage(int exitCode);

// Timers.
// Starts (or restarts) timer `id` of the window with a period of `elapseMs`; with no callback
// each tick arrives as WM_TIMER (wParam = id). Returns non-zero on success.
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC callback);
BOOL WINAPI KillTimer(HWND window, UINT_PTR id);

// Message boxes and text.
// Shows `text` under `caption` and waits for the user to close it; returns the button (IDOK).
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// printf-style formatting into `buffer` (at most 1,024 characters and the terminator);
// returns the characters written, not counting the terminator.
int wsprintfA(LPSTR buffer, LPCSTR format, ...);

// The process entry the stand-in's main() calls with the start-up show state.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showState);
