// The effect's state, its start-up from the two image files and the frame step.
// Standard library only: no window, display or platform header reaches this file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "effect/pcx_reader.h"
#include "effect/relief_renderer.h"
#include "effect/screen_size.h"

inline constexpr int kFilePaletteBytes = 768;

inline constexpr const char* kReliefFileName = "bump.pcx";
inline constexpr const char* kSpriteFileName = "BUMPMAP.PCX";

// Everything the effect remembers between frames. The process holds one (`theEffect`);
// every image is row-major, one palette index a byte, no gap between rows.
struct EffectState {
  // The columns of each FrameBuffer row the last step drew, outside which the row is 0. (Kept
  // first: after LitRows, the step drawn pixel by pixel measured a quarter slower with the state
  // in static storage, an effect of where the arrays lie, not of the work.)
  std::array<LitSpan, kScreenHeight> DrawnRows;
  std::array<std::uint8_t, kScreenPixels> ReliefMap;    // height of the relief at each pixel
  std::array<std::uint8_t, kSpritePixels> LightSprite;  // the light image that moves
  std::array<std::uint8_t, kScreenPixels> LightField;   // the light image pasted on 0; each frame
  std::array<std::uint8_t, kScreenPixels> FrameBuffer;  // the finished picture
  std::array<std::uint8_t, kFilePaletteBytes> filePalette;  // the files' own palettes; unused
  // Worked out once from the images (PrepareEffect), since neither changes after start-up:
  // each relief pixel's left-to-right slope, and the lit columns of each light image row.
  ReliefSlopeMap ReliefSlopes;
  std::array<LitSpan, kSpriteHeight> SpriteSpans;
  // The lit columns of each LightField row, outside which the row is 0; rebuilt with the field
  // every frame. Each step clears only what the last one lit (here) or drew (DrawnRows).
  std::array<LitSpan, kScreenHeight> LitRows;
  std::int32_t spriteX;  // LightField column of the light image's top-left pixel
  std::int32_t spriteY;  // LightField row of the light image's top-left pixel
  std::int32_t stepX;    // +1 or -1
  std::int32_t stepY;    // +1 or -1
  std::int32_t centreX;  // lookup centre column for the renderer; 320 after start-up
  std::int32_t centreY;  // lookup centre row for the renderer; 240 after start-up
};

// The one effect of the process; all zero until StartEffect. Static storage, so its buffers
// are allocated once, with the process.
extern EffectState theEffect;

// Where start-up looks for the two files. `folder` comes first: a folder that holds either
// file is the user's own pair and is read, right or wrong; only where it holds neither are they
// read from `installedFolder`, the pair an installed program brings.
struct ImageSearch {
  std::string folder;           // "" or "." for the current folder
  std::string installedFolder;  // "" for a program run where it was built: `folder` alone
};

// How start-up went: which file could not be read, why, and where it was looked for.
// `fileName` is null on success.
struct EffectStartResult {
  const char* fileName = nullptr;
  PcxResult result = PcxResult::Ok;
  std::string folder = {};           // the folder searched first, as ImageSearch gave it
  std::string installedFolder = {};  // searched too, `folder` holding neither file; else ""

  bool ok() const { return result == PcxResult::Ok; }
};

// "Cannot read bump.pcx: the file is missing or cannot be opened. Looked in /home/ann, then in
// /usr/share/quillmere." and the like, for the user. The folder searched first is called
// `folderName` (the current folder's full path, say); the installed one by its path.
std::string DescribeStartFailure(const EffectStartResult& failure, const std::string& folderName);
// The same, the folder searched first called by its full path (a relative one taken from the
// current folder at the time of the call).
std::string DescribeStartFailure(const EffectStartResult& failure);

// Fills `state` from "bump.pcx" and "BUMPMAP.PCX", found as `search` says, and sets the start
// values. Stops at the first file that cannot be read whole.
EffectStartResult StartEffect(EffectState& state, const ImageSearch& search);
// The same from `folder` alone ("" or "." for the current directory).
EffectStartResult StartEffect(EffectState& state, const std::string& folder);
// Start-up of the process's effect, from the current directory alone.
EffectStartResult StartEffect();

// Readies the effect once ReliefMap and LightSprite hold their images: works out ReliefSlopes
// and SpriteSpans from them and sets the start place, direction and lookup centre. Start-up
// calls it after reading the files; whoever fills the images otherwise calls it too.
void PrepareEffect(EffectState& state);

// Moves the light image one frame along its path, bouncing at its limits.
void MoveLightSprite(EffectState& state);
// Rebuilds LightField, all 0 with the light image pasted at (spriteX, spriteY), and LitRows.
void ComposeLightField(EffectState& state);
// The same from a field that is 0 outside LitRows, as the last compose left it (or after
// PrepareEffect, anything): only the light's old and new columns are written.
void RecomposeLightField(EffectState& state);
// One frame: move, compose, render; afterwards FrameBuffer holds the new picture. Between steps
// only the effect writes LightField, FrameBuffer, LitRows and DrawnRows: each step writes only
// what the last one left lit or drawn and what it lights or draws itself.
void StepEffect(EffectState& state);
// One frame of the process's effect.
void StepEffect();
