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
  state.centreX = 320;
  state.centreY = 240;
  state.spriteX = 0;
  state.spriteY = 0;
  state.stepX = 1;
  state.stepY = 1;
}

void ComposeLightField(EffectState& state) {
  // The visible part of the light image, in light field coordinates, half-open.
  const int left = std::max(kFirstPasteColumn, state.spriteX);
  const int right = std::min(kScreenWidth, state.spriteX + kSpriteWidth);
  const int top = std::max(kFirstPasteRow, state.spriteY);
  const int bottom = std::min(kScreenHeight, state.spriteY + kSpriteHeight);
  std::uint8_t* field = state.LightField.data();

  state.LitRows.fill({0, 0});
  if (left >= right || top >= bottom) {
    state.LightField.fill(0);
    return;
  }
  // Every byte is written once: 0 around the light image, the light image inside.
  const auto width = static_cast<std::size_t>(right - left);
  ZeroBytes(field, static_cast<std::size_t>(top * kScreenWidth + left));
  for (int y = top; y < bottom; ++y) {
    std::uint8_t* row = field + y * kScreenWidth;
    const std::uint8_t* source =
        state.LightSprite.data() + (y - state.spriteY) * kSpriteWidth + (left - state.spriteX);
    CopyBytes(row + left, source, width);
    // From the end of this row's light to the start of the next row's.
    const std::size_t gap = y + 1 < bottom ? static_cast<std::size_t>(kScreenWidth) - width
                                           : static_cast<std::size_t>(kScreenWidth - right);
    ZeroBytes(row + right, gap);

    const LitSpan sprite = state.SpriteSpans[y - state.spriteY];
    const int from = std::max(left, state.spriteX + sprite.from);
    const int to = std::min(right, state.spriteX + sprite.to);
    if (from < to) {
      state.LitRows[y] = {static_cast<std::int16_t>(from), static_cast<std::int16_t>(to)};
    }
  }
  const int tail = bottom * kScreenWidth;
  ZeroBytes(field + tail, static_cast<std::size_t>(kScreenPixels - tail));
}

void StepEffect(EffectState& state) {
  MoveLightSprite(state);
  ComposeLightField(state);
  RenderReliefFromSlopes(state.ReliefSlopes, state.LightField.data(), state.LitRows.data(),
                         state.centreX, state.centreY, state.FrameBuffer.data());
}

void StepEffect() {
  StepEffect(theEffect);
}
