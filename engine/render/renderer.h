// Renderer: draws the canvas's primitives in window pixels through one SDL_Renderer — the
// window's (hardware, or software when no accelerated one exists) or a software renderer over
// an off-screen surface (headless). Both paths run the same code, so a headless screenshot
// shows what the window shows.
//
// Contract:
// - Sprites are drawn with linear filtering; an unclipped quad goes through the rotating copy
//   (filtered in both backends), a clipped one through triangle geometry.
// - PushClip/PopClip nest: a primitive is cut by every convex polygon on the stack, so a mask
//   inside a mask shows the intersection.
// - Textures are created on first use of a picture (shared by a sprite's aliases) and dropped
//   at EndFrame once the picture has died, so text that changes every frame does not leak.
//   Once uploaded, a picture from a file lets its decoded pixels go: one copy, the texture.
// - Big layers: an unrotated, unclipped, unflipped sprite drawn scaled over a sixteenth or more
//   of the output (a full-screen background, a cloud) is scaled once into a texture of its
//   drawn size and copied from there while that size holds (after two frames at one size, so
//   a layer whose size animates is never cached). The pixels are the same as scaling it every
//   frame: the software path scales first and blends the result the same way.
// - The backdrop: two or more big layers that open a frame (the background under its clouds),
//   unchanged since the last frame, are drawn once into a texture of the output's size and
//   copied from there in one unblended copy while they stay the same, which spares a
//   rasteriser their blending every frame. Anything else drawn ends the backdrop; pixels
//   match drawing the layers one by one.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/geometry.h"
#include "engine/render/sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

// Normalised sub-rectangle of a sprite: (0, 0, 1, 1) is the whole picture.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class Renderer {
 public:
  explicit Renderer(SDL_Renderer* renderer);  // not owned
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  SDL_Renderer* Native() const { return renderer_; }
  int OutputWidth() const;
  int OutputHeight() const;

  void BeginFrame(Color clear);
  void EndFrame();

  void FillQuad(const Quad& quad, Color color);
  // Convex polygon, one colour per vertex (or one for all when `colors` has one entry).
  void FillPolygon(const std::vector<Point>& points, const std::vector<Color>& colors);
  void DrawSprite(const SpritePtr& sprite, const Quad& quad, Color tint, UvRect uv = {});
  // 9-slice: the sprite's borders keep `borderScale` × their pixel size; the middle stretches.
  void DrawSliced(const SpritePtr& sprite, const Quad& quad, Color tint, float borderScale);
  // A straight band from a to b, `width` pixels wide; textured across its width when a
  // sprite is given (soft edges), plain otherwise.
  void DrawLine(Point a, Point b, float width, Color color, const SpritePtr& sprite = nullptr);

  void PushClip(ConvexPolygon polygon);
  void PopClip();
  bool Clipping() const { return !clips_.empty(); }

  // Nothing drawn for the rest of the frame leaves this rectangle of the output (the
  // letterboxed canvas; the clear before it still paints the bars). A scissor, so the fast
  // paths of unclipped sprites stay (a layer's copy into its texture is not cut: the window's
  // scissor comes back with the window as target); BeginFrame lifts it.
  void SetBounds(const PixelRect& bounds);

  // Statistics of the current frame, for tests and benchmarks.
  int DrawCalls() const { return drawCalls_; }
  // Big layers drawn from their scaled copy this frame; turning the cache off draws every
  // layer scaled from its picture (for pixel comparisons and benchmarks).
  int CachedLayerDraws() const { return cachedLayerDraws_; }
  // Frames whose backdrop was copied from its cached texture (with the layer cache on).
  std::uint64_t CachedBackdrops() const { return cachedBackdrops_; }
  void SetLayerCache(bool on) { layerCache_ = on; }

  // A walk that draws nothing and notes the pictures it would have to upload (DrawCanvas
  // runs one before a renderer's first frame, then decodes those not decoded yet side by side).
  void BeginCollecting();
  std::vector<SpritePtr> EndCollecting();
  bool Collecting() const { return collecting_; }
  // Frames begun so far.
  std::uint64_t Frames() const { return frame_; }

 private:
  struct CachedTexture {
    std::weak_ptr<const void> picture;
    SDL_Texture* texture = nullptr;
  };
  struct LayerKey {
    const void* picture;
    int sx, sy, sw, sh, w, h;
    bool operator==(const LayerKey&) const = default;
  };
  struct Layer {
    LayerKey key;
    std::weak_ptr<const void> picture;
    SDL_Texture* texture = nullptr;  // null until the size held for a second frame
    std::uint64_t lastFrame = 0;
  };
  SDL_Texture* TextureFor(const SpritePtr& sprite);
  SDL_Texture* LayerFor(const SpritePtr& sprite, SDL_Texture* source, const LayerKey& key);
  // An unrotated rectangle of a picture into a rectangle of the output (big layers cached).
  struct RectDraw {
    SpritePtr sprite;
    int sx, sy, sw, sh;  // source
    int x, y, w, h;      // target
    std::uint8_t r, g, b, a;
    bool operator==(const RectDraw& other) const {
      return sprite->PictureId() == other.sprite->PictureId() && sx == other.sx && sy == other.sy && sw == other.sw &&
             sh == other.sh && x == other.x && y == other.y && w == other.w && h == other.h && r == other.r &&
             g == other.g && b == other.b && a == other.a;
    }
  };
  void DrawRect(const RectDraw& draw);
  bool IsBigLayer(const RectDraw& draw) const;
  // Draws the layers held for the backdrop (from its texture when they have not changed).
  void FlushBackdrop();
  void DrawBackdropLayers();
  void DrawGeometry(SDL_Texture* texture, std::vector<Vertex> polygon);
  bool IsRectangle(const Quad& quad) const;
  bool InsideClips(const Quad& quad) const;

  SDL_Renderer* renderer_;
  std::unordered_map<const void*, CachedTexture> textures_;  // by picture: aliases share one
  std::vector<ConvexPolygon> clips_;
  // Drawing the pieces of a 9-slice (see DrawSprite).
  bool slicing_ = false;
  std::vector<Layer> layers_;
  std::uint64_t frame_ = 0;
  bool layerCache_ = true;
  bool collecting_ = false;
  std::vector<SpritePtr> collected_;
  int drawCalls_ = 0;
  int cachedLayerDraws_ = 0;
  // The frame's opening big layers, held until something else is drawn.
  bool openingFrame_ = false;
  Color clear_;
  std::vector<RectDraw> opening_;
  struct Backdrop {
    std::vector<RectDraw> layers;
    std::uint32_t clear = 0;
    int w = 0, h = 0;
    bool operator==(const Backdrop& other) const {
      return layers == other.layers && clear == other.clear && w == other.w && h == other.h;
    }
  };
  Backdrop backdrop_, lastOpening_;
  SDL_Texture* backdropTexture_ = nullptr;
  std::uint64_t cachedBackdrops_ = 0;
};

}  // namespace Engine
