// The picture drawn into a 32-bit picture in memory, which SDL's renderer uploads to a texture,
// only where the page changed, and draws whole: where the window has no pixels of its own that
// can be drawn on (Wayland, or an X screen of 30 bits a pixel).
#include <SDL.h>

#include "sdl/present/present_path.h"
#include "sdl/present/surface_drawing.h"

namespace standin::sdl {

namespace {

class RendererTexture final : public PresentPath {
 public:
  explicit RendererTexture(SDL_Renderer* renderer) : renderer_(renderer) {}
  RendererTexture(const RendererTexture&) = delete;
  RendererTexture& operator=(const RendererTexture&) = delete;
  ~RendererTexture() override {
    FreePicture();
    SDL_DestroyRenderer(renderer_);
  }

  const char* Description() const override { return "through SDL's renderer"; }

  // Makes the texture and the picture behind it fit the renderer's output; false when they
  // cannot be had (SDL's reason in SDL_GetError).
  bool Fit(const ScreenColours& colours) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
      return false;
    }
    if (texture_ == nullptr || width != width_ || height != height_) {
      FreePicture();
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   width, height);
      staging_ = texture_ == nullptr ? nullptr
                                     : SDL_CreateRGBSurfaceWithFormat(0, width, height, 32,
                                                                      SDL_PIXELFORMAT_XRGB8888);
      if (staging_ == nullptr) {
        return false;
      }
      width_ = width;
      height_ = height;
      scaler_.Resize(width, height);
      whole_ = true;
    }
    if (colourMap_.Update(colours, staging_->format)) {
      scaler_.Invalidate();
    }
    return true;
  }

  bool Show(const std::uint8_t* page, const ScreenColours& colours, bool whole) override {
    whole_ = whole_ || whole;
    if (!Fit(colours)) {
      ReportCannotDraw(SDL_RenderGetWindow(renderer_), SDL_GetError());
      return true;
    }
    const std::span<const PictureRect> drawn =
        DrawPageInto(staging_, scaler_, page, colourMap_, whole_);
    if (!whole_ && drawn.empty()) {
      return true;
    }
    const auto upload = [this](const SDL_Rect& rect) {
      const auto* from = static_cast<const std::uint8_t*>(staging_->pixels) +
                         static_cast<std::ptrdiff_t>(rect.y) * staging_->pitch + rect.x * 4;
      SDL_UpdateTexture(texture_, &rect, from, staging_->pitch);
    };
    if (whole_) {
      upload(SDL_Rect{0, 0, width_, height_});
    } else {
      for (const PictureRect& band : drawn) {
        upload(SDL_Rect{band.x, band.y, band.width, band.height});
      }
    }
    // The renderer's back buffer holds nothing from before: the whole picture is drawn again.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    whole_ = false;
    return true;
  }

 private:
  void FreePicture() {
    if (texture_ != nullptr) {
      SDL_DestroyTexture(texture_);
      texture_ = nullptr;
    }
    if (staging_ != nullptr) {
      SDL_FreeSurface(staging_);
      staging_ = nullptr;
    }
  }

  SDL_Renderer* const renderer_;
  SDL_Texture* texture_ = nullptr;  // the picture as the renderer draws it, `staging_`'s size
  SDL_Surface* staging_ = nullptr;  // the 32-bit picture
  int width_ = 0;                   // the renderer's output size when the tables were made
  int height_ = 0;
  bool whole_ = true;  // bars and picture both still to be sent
  PageScaler scaler_;
  ColourMap colourMap_;
};

}  // namespace

std::unique_ptr<PresentPath> OpenRendererTexture(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    return nullptr;
  }
  auto path = std::make_unique<RendererTexture>(renderer);
  return path->Fit(ScreenColours{}) ? std::move(path) : nullptr;
}

}  // namespace standin::sdl
