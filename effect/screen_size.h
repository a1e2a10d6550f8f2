// The sizes of the effect's pictures.
#pragma once

// Fixes the screen and light image dimensions that size the effect's buffers and bound its row and
// column arithmetic.
inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kScreenPixels = kScreenWidth * kScreenHeight;  // 307,200
inline constexpr int kSpriteWidth = 400;
inline constexpr int kSpriteHeight = 300;
inline constexpr int kSpritePixels = kSpriteWidth * kSpriteHeight;  // 120,000
