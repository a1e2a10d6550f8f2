#include "effect/effect_state.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "effect/byte_runs.h"
#include "effect/relief_renderer.h"

EffectState theEffect{};

namespace {

// The light image's path: 10 columns and 5 rows a frame, turned back at these limits. The
// right and bottom limits put it one past where it was caught (441, 331).
constexpr int kStepColumns = 10;
constexpr int kStepRows = 5;
constexpr int kRightLimit = 440;
constexpr int kRightTurn = 441;
constexpr int kLeftLimit = -200;
constexpr int kBottomLimit = 330;
constexpr int kBottomTurn = 331;
constexpr int kTopLimit = -150;

// The paste never writes column 0 nor rows 0 and 1 of the light field.
constexpr int kFirstPasteColumn = 1;
constexpr int kFirstPasteRow = 2;

std::string PathIn(const std::string& folder, const char* fileName) {
  if (folder.empty() || folder == ".") {
    return fileName;
  }
  return folder.back() == '/' ? folder + fileName : folder + '/' + fileName;
}

// Whether `folder` holds either of the two files, as anything: a folder in a file's place is
// the user's mistake to be told of, not a reason to look elsewhere.
bool HoldsEitherImage(const std::string& folder) {
  std::error_code error;
  return std::filesystem::exists(PathIn(folder, kReliefFileName), error) ||
         std::filesystem::exists(PathIn(folder, kSpriteFileName), error);
}

// The folder's full path, with no separator at the end; the current folder's for "" or ".".
std::string FullFolderName(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path full =
      std::filesystem::absolute(folder.empty() ? "." : folder, error).lexically_normal();
  if (error) {
    return folder.empty() || folder == "." ? "the current folder" : folder;
  }
  std::string name = full.string();
  if (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) {
    name.pop_back();
  }
  return name;
}

// Reads both files from `folder`; the first that cannot be read whole is named.
EffectStartResult ReadImages(EffectState& state, const std::string& folder) {
  // Both files' palettes land in filePalette, the second over the first; nothing shows them.
  const PcxResult relief =
      LoadPcxImage(PathIn(folder, kReliefFileName).c_str(), state.ReliefMap.data(),
                   state.filePalette.data(), kScreenPixels);
  if (relief != PcxResult::Ok) {
    return {kReliefFileName, relief};
  }
  const PcxResult sprite =
      LoadPcxImage(PathIn(folder, kSpriteFileName).c_str(), state.LightSprite.data(),
                   state.filePalette.data(), kSpritePixels);
  if (sprite != PcxResult::Ok) {
    return {kSpriteFileName, sprite};
  }
  return {};
}

}  // namespace

std::string DescribeStartFailure(const EffectStartResult& failure, const std::string& folderName) {
  std::string text = std::string("Cannot read ") +
                     (failure.fileName ? failure.fileName : "the images") + ": " +
                     DescribePcxResult(failure.result) + ". Looked in " + folderName;
  if (!failure.installedFolder.empty()) {
    text += ", then in " + failure.installedFolder;
  }
  return text + ".";
}

std::string DescribeStartFailure(const EffectStartResult& failure) {
  return DescribeStartFailure(failure, FullFolderName(failure.folder));
}

EffectStartResult StartEffect(EffectState& state, const ImageSearch& search) {
  state.FrameBuffer.fill(0);
  state.LightField.fill(0);
  state.LightSprite.fill(0);

  const bool installed = !search.installedFolder.empty() && !HoldsEitherImage(search.folder);
  EffectStartResult result = ReadImages(state, installed ? search.installedFolder : search.folder);
  if (!result.ok()) {
    result.folder = search.folder;
    if (installed) {
      result.installedFolder = search.installedFolder;
    }
    return result;
  }
  PrepareEffect(state);
  return {};
}

EffectStartResult StartEffect(EffectState& state, const std::string& folder) {
  return StartEffect(state, ImageSearch{folder, ""});
}

EffectStartResult StartEffect() {
  return StartEffect(theEffect, "");
}

void MoveLightSprite(EffectState& state) {
  state.spriteX += kStepColumns * state.stepX;
  state.spriteY += kStepRows * state.stepY;
  if (state.spriteX > kRightLimit) {
    state.stepX = -state.stepX;
    state.spriteX = kRightTurn;
  }
  if (state.spriteX < kLeftLimit) {
    state.stepX = -state.stepX;
    state.spriteX = kLeftLimit;
  }
  if (state.spriteY > kBottomLimit) {
    state.stepY = -state.stepY;
    state.spriteY = kBottomTurn;
  }
  if (state.spriteY < kTopLimit) {
    state.stepY = -state.stepY;
    state.spriteY = kTopLimit;
  }
}

void PrepareEffect(EffectState& state) {
  ComputeReliefSlopes(state.ReliefMap.data(), state.ReliefSlopes);
  for (int r = 0; r < kSpriteHeight; ++r) {
    const auto* row = state.LightSprite.data() + r * kSpriteWidth;
    const auto* end = row + kSpriteWidth;
    const auto* firstLit = std::find_if(row, end, [](std::uint8_t v) { return v != 0; });
    const auto* lastLit =
        std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(firstLit),
                     [](std::uint8_t v) { return v != 0; })
            .base();
    state.SpriteSpans[r] = {static_cast<std::int16_t>(firstLit - row),
                            static_cast<std::int16_t>(lastLit - row)};
  }
  // Whatever the field and the frame hold now, the first step clears them.
  state.LitRows.fill({0, kScreenWidth});
  state.DrawnRows.fill({0, kScreenWidth});
  state.centreX = 320;
  state.centreY = 240;
  state.spriteX = 0;
  state.spriteY = 0;
  state.stepX = 1;
  state.stepY = 1;
}

namespace {

// The part of the light image the paste lands, in light field coordinates, half-open.
struct PasteArea {
  int left, right, top, bottom;

  bool empty() const { return left >= right || top >= bottom; }
};

PasteArea PasteAreaOf(const EffectState& state) {
  return {std::max(kFirstPasteColumn, state.spriteX),
          std::min(kScreenWidth, state.spriteX + kSpriteWidth),
          std::max(kFirstPasteRow, state.spriteY),
          std::min(kScreenHeight, state.spriteY + kSpriteHeight)};
}

// The lit columns of field row y, one of the paste's rows: its light image row's, within it.
LitSpan PastedSpan(const EffectState& state, const PasteArea& area, int y) {
  const LitSpan sprite = state.SpriteSpans[y - state.spriteY];
  const int from = std::max(area.left, state.spriteX + sprite.from);
  const int to = std::min(area.right, state.spriteX + sprite.to);
  return from < to ? LitSpan{static_cast<std::int16_t>(from), static_cast<std::int16_t>(to)}
                   : LitSpan{0, 0};
}

}  // namespace

void ComposeLightField(EffectState& state) {
  const PasteArea area = PasteAreaOf(state);
  std::uint8_t* field = state.LightField.data();

  state.LitRows.fill({0, 0});
  if (area.empty()) {
    state.LightField.fill(0);
    return;
  }
  // Every byte is written once: 0 around the light image, the light image inside.
  const auto width = static_cast<std::size_t>(area.right - area.left);
  ZeroBytes(field, static_cast<std::size_t>(area.top * kScreenWidth + area.left));
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint8_t* row = field + y * kScreenWidth;
    const std::uint8_t* source =
        state.LightSprite.data() + (y - state.spriteY) * kSpriteWidth + (area.left - state.spriteX);
    CopyBytes(row + area.left, source, width);
    // From the end of this row's light to the start of the next row's.
    const std::size_t gap = y + 1 < area.bottom
                                ? static_cast<std::size_t>(kScreenWidth) - width
                                : static_cast<std::size_t>(kScreenWidth - area.right);
    ZeroBytes(row + area.right, gap);
    state.LitRows[y] = PastedSpan(state, area, y);
  }
  const int tail = area.bottom * kScreenWidth;
  ZeroBytes(field + tail, static_cast<std::size_t>(kScreenPixels - tail));
}

void RecomposeLightField(EffectState& state) {
  const PasteArea area = PasteAreaOf(state);
  std::uint8_t* field = state.LightField.data();
  // Outside its lit columns a row of the light image is 0, and so is the field there: only
  // they are copied, and only the last paste's lit columns that they do not cover are cleared.
  for (int y = 0; y < kScreenHeight; ++y) {
    const LitSpan now = !area.empty() && y >= area.top && y < area.bottom
                            ? PastedSpan(state, area, y)
                            : LitSpan{0, 0};
    std::uint8_t* row = field + y * kScreenWidth;
    ZeroOutside(row, state.LitRows[y], now);
    if (now.from < now.to) {
      CopyBytes(row + now.from,
                state.LightSprite.data() + (y - state.spriteY) * kSpriteWidth +
                    (now.from - state.spriteX),
                static_cast<std::size_t>(now.to - now.from));
    }
    state.LitRows[y] = now;
  }
}

void StepEffect(EffectState& state) {
  MoveLightSprite(state);
  RecomposeLightField(state);
  RenderReliefOverLastFrame(state.ReliefSlopes, state.LightField.data(), state.LitRows.data(),
                            state.centreX, state.centreY, state.FrameBuffer.data(),
                            state.DrawnRows.data());
}

void StepEffect() {
  StepEffect(theEffect);
}
