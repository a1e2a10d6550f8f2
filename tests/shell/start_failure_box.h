// What every start-up failure's box is held to, on the scripted backend's record of calls.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scripted/scripted_backend.h"

// Expects the one message box of a failed start to be shown where the user can read it: owned
// by `window`, in front, after every DirectDraw object was given back and the window hidden,
// and before the window is destroyed.
inline void ExpectBoxOverTheDesktop(HWND window) {
  const auto& calls = scripted::Calls();
  std::size_t box = calls.size();
  std::size_t hidden = calls.size();
  std::size_t destroyed = calls.size();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string& name = calls[i].name;
    if (name == "MessageBoxA") {
      ASSERT_EQ(box, calls.size()) << "a second message box";
      box = i;
      EXPECT_EQ(calls[i].args[0], reinterpret_cast<std::intptr_t>(window));
      EXPECT_EQ(calls[i].args[3], static_cast<std::intptr_t>(MB_OK | MB_SETFOREGROUND));
    } else if (name == "ShowWindow" && calls[i].args[1] == SW_HIDE) {
      EXPECT_EQ(calls[i].args[0], reinterpret_cast<std::intptr_t>(window));
      hidden = i;
    } else if (name == "DestroyWindow" && destroyed == calls.size()) {
      destroyed = i;
    } else if (name.ends_with("::Release")) {
      EXPECT_LT(i, box) << name << " after the box: the display still held the screen";
    }
  }
  ASSERT_LT(box, calls.size()) << "no message box";
  EXPECT_LT(hidden, box) << "the window was not hidden before the box";
  EXPECT_LT(box, destroyed) << "the window was destroyed before the box";
}
