#include "engine/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/log.h"

namespace Engine {

namespace {

SDL_Color ToSdl(Color c) { return {Color::Byte(c.r), Color::Byte(c.g), Color::Byte(c.b), Color::Byte(c.a)}; }

// A copy's tint; opaque pictures at full opacity need no blending (full-screen backgrounds).
void SetTint(SDL_Texture* texture, SDL_Color c, bool opaquePicture) {
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  SDL_SetTextureBlendMode(texture, opaquePicture && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// Moves every edge of a convex polygon outwards by `distance` pixels.
void GrowConvex(std::vector<Vertex>& polygon, float distance) {
  const std::size_t n = polygon.size();
  float area = 0;
  for (std::size_t i = 0; i < n; ++i) area += Cross(polygon[i].position, polygon[(i + 1) % n].position);
  const float outward = area > 0 ? 1.0f : -1.0f;
  auto normal = [&](Point a, Point b) {
    Point e = b - a;
    float length = Length(e);
    if (length < 1e-4f) return Point{};
    return Point{e.y / length * outward, -e.x / length * outward};
  };
  std::vector<Point> grown(n);
  for (std::size_t i = 0; i < n; ++i) {
    Point previous = polygon[(i + n - 1) % n].position, current = polygon[i].position,
          next = polygon[(i + 1) % n].position;
    Point n1 = normal(previous, current), n2 = normal(current, next);
    Point sum = n1 + n2;
    float denominator = 1 + n1.x * n2.x + n1.y * n2.y;
    grown[i] = denominator > 0.1f ? current + sum * (distance / denominator) : current;
  }
  for (std::size_t i = 0; i < n; ++i) polygon[i].position = grown[i];
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
  for (auto& [key, cached] : textures_) SDL_DestroyTexture(cached.texture);
  for (auto& layer : layers_)
    if (layer.texture) SDL_DestroyTexture(layer.texture);
  if (backdropTexture_) SDL_DestroyTexture(backdropTexture_);
}

int Renderer::OutputWidth() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int Renderer::OutputHeight() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void Renderer::BeginFrame(Color clear) {
  ++frame_;
  drawCalls_ = 0;
  cachedLayerDraws_ = 0;
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Color c = ToSdl(clear);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
  clear_ = clear;
  opening_.clear();
  openingFrame_ = layerCache_ && !collecting_;
}

namespace {
std::uint32_t Packed(Color color) {
  const SDL_Color c = ToSdl(color);
  return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
}
}  // namespace

void Renderer::FlushBackdrop() {
  if (!openingFrame_) return;
  openingFrame_ = false;
  if (opening_.empty()) return;
  Backdrop now{std::move(opening_), Packed(clear_), OutputWidth(), OutputHeight()};
  opening_.clear();
  // One layer gains nothing from a copy of itself.
  if (now.layers.size() < 2) {
    for (const auto& draw : now.layers) DrawRect(draw);
    lastOpening_ = {};
    return;
  }
  if (backdropTexture_ && now == backdrop_) {
    SDL_RenderCopy(renderer_, backdropTexture_, nullptr, nullptr);
    ++drawCalls_;
    ++cachedBackdrops_;
    return;
  }
  // Cached once the same backdrop opens a second frame (a cloud fading in is never cached).
  const bool steady = now == lastOpening_;
  lastOpening_ = now;
  if (!steady) {
    for (const auto& draw : now.layers) DrawRect(draw);
    return;
  }
  if (backdropTexture_) SDL_DestroyTexture(backdropTexture_);
  backdropTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, now.w, now.h);
  bool ok = backdropTexture_ && SDL_SetRenderTarget(renderer_, backdropTexture_) == 0;
  if (ok) {
    // The same clear and the same draws as the window gets: the same pixels.
    const SDL_Color c = ToSdl(clear_);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    for (const auto& draw : now.layers) DrawRect(draw);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureBlendMode(backdropTexture_, SDL_BLENDMODE_NONE);
    // Copied pixel for pixel: nearest sampling gives the same pixels for less work.
    SDL_SetTextureScaleMode(backdropTexture_, SDL_ScaleModeNearest);
    ok = SDL_RenderCopy(renderer_, backdropTexture_, nullptr, nullptr) == 0;
  }
  if (!ok) {
    if (backdropTexture_) SDL_DestroyTexture(backdropTexture_);
    backdropTexture_ = nullptr;
    backdrop_ = {};
    SDL_SetRenderTarget(renderer_, nullptr);
    for (const auto& draw : now.layers) DrawRect(draw);
    return;
  }
  ++drawCalls_;
  backdrop_ = std::move(now);
}

void Renderer::EndFrame() {
  FlushBackdrop();
  // A layer not drawn this frame, or whose picture died, goes.
  std::erase_if(layers_, [this](Layer& layer) {
    if (layer.lastFrame == frame_ && !layer.picture.expired()) return false;
    if (layer.texture) SDL_DestroyTexture(layer.texture);
    return true;
  });
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.picture.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::BeginCollecting() {
  collecting_ = true;
  collected_.clear();
}

std::vector<SpritePtr> Renderer::EndCollecting() {
  collecting_ = false;
  return std::exchange(collected_, {});
}

SDL_Texture* Renderer::TextureFor(const SpritePtr& sprite) {
  if (!sprite) return nullptr;
  if (collecting_) {
    if (!textures_.contains(sprite->PictureId())) collected_.push_back(sprite);
    return nullptr;
  }
  const void* picture = sprite->PictureId();
  auto it = textures_.find(picture);
  if (it != textures_.end()) {
    // Same address but another picture: the old one died and its memory was reused.
    if (!it->second.picture.expired() && it->second.picture.lock().get() == picture) return it->second.texture;
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
  }
  SDL_Surface* surface = sprite->Surface();
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  if (!texture) {
    Log::Error("Texture for sprite {} could not be created: {}", sprite->Name(), SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  textures_[picture] = {sprite->PictureKey(), texture};
  // The texture holds the pixels now; a picture from a file need not keep a second copy.
  sprite->ReleasePixels();
  return texture;
}

SDL_Texture* Renderer::LayerFor(const SpritePtr& sprite, SDL_Texture* source, const LayerKey& key) {
  auto it = std::find_if(layers_.begin(), layers_.end(), [&](const Layer& layer) { return layer.key == key; });
  if (it == layers_.end()) {
    // First frame at this size: drawn directly; a size that changes every frame never caches.
    layers_.push_back({key, sprite->PictureKey(), nullptr, frame_});
    return nullptr;
  }
  it->lastFrame = frame_;
  if (it->texture) return it->texture;
  // The picture's own format: the copy then blends through the same conversion as the
  // picture scaled on the fly, so the pixels match exactly.
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr);
  SDL_Texture* layer = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, key.w, key.h);
  if (!layer) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  bool ok = SDL_SetRenderTarget(renderer_, layer) == 0;
  if (ok) {
    SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    const SDL_Rect from{key.sx, key.sy, key.sw, key.sh};
    const SDL_Rect to{0, 0, key.w, key.h};
    ok = SDL_RenderCopy(renderer_, source, &from, &to) == 0;
    SDL_SetRenderTarget(renderer_, previous);
    SDL_RenderSetViewport(renderer_, &viewport);
  }
  if (!ok) {
    SDL_DestroyTexture(layer);
    return nullptr;
  }
  it->texture = layer;
  return layer;
}

bool Renderer::InsideClips(const Quad& quad) const {
  for (const auto& clip : clips_)
    for (const Point& corner : quad)
      if (!ContainsPoint(clip, corner)) return false;
  return true;
}

bool Renderer::IsRectangle(const Quad& q) const {
  Point a = q[1] - q[0];
  Point b = q[3] - q[0];
  float dot = a.x * b.x + a.y * b.y;
  return std::fabs(dot) <= 1e-3f * (Length(a) * Length(b) + 1e-6f);
}

void Renderer::DrawGeometry(SDL_Texture* texture, std::vector<Vertex> polygon) {
  if (collecting_) return;
  FlushBackdrop();
  for (const auto& clip : clips_) {
    polygon = ClipToConvex(polygon, clip);
    if (polygon.empty()) return;
  }
  if (polygon.size() < 3) return;
  // Opaque plain fills grow by half a pixel: neighbouring fills (stacked liquid segments)
  // then never leave a hairline of what lies beneath along their shared edge.
  if (!texture && std::all_of(polygon.begin(), polygon.end(), [](const Vertex& v) { return v.color.a >= 1; })) {
    GrowConvex(polygon, 0.5f);
  }
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(polygon.size());
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vertex& v = polygon[i];
    vertices.push_back({{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
  }
  std::vector<int> indices;
  indices.reserve((polygon.size() - 2) * 3);
  for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
    indices.push_back(0);
    indices.push_back(static_cast<int>(i));
    indices.push_back(static_cast<int>(i + 1));
  }
  SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
  ++drawCalls_;
}

void Renderer::FillQuad(const Quad& quad, Color color) {
  if (color.a <= 0) return;
  std::vector<Vertex> polygon;
  for (const Point& p : quad) polygon.push_back({p, {}, color});
  DrawGeometry(nullptr, std::move(polygon));
}

void Renderer::FillPolygon(const std::vector<Point>& points, const std::vector<Color>& colors) {
  if (points.size() < 3 || colors.empty()) return;
  std::vector<Vertex> polygon;
  for (std::size_t i = 0; i < points.size(); ++i) {
    polygon.push_back({points[i], {}, colors.size() == points.size() ? colors[i] : colors.front()});
  }
  DrawGeometry(nullptr, std::move(polygon));
}

void Renderer::DrawSprite(const SpritePtr& sprite, const Quad& quad, Color tint, UvRect uv) {
  if (tint.a <= 0) return;
  SDL_Texture* texture = TextureFor(sprite);
  if (!texture) return;
  // A 9-slice piece wholly inside the clips needs no cutting: it takes the whole-pixel path,
  // whose neighbouring pieces meet without the hairline gaps drawn geometry leaves between them.
  if (!IsRectangle(quad) || (!clips_.empty() && !(slicing_ && InsideClips(quad)))) {
    std::vector<Vertex> polygon = {{quad[0], {uv.u0, uv.v0}, tint},
                                   {quad[1], {uv.u1, uv.v0}, tint},
                                   {quad[2], {uv.u1, uv.v1}, tint},
                                   {quad[3], {uv.u0, uv.v1}, tint}};
    DrawGeometry(texture, std::move(polygon));
    return;
  }
  Point across = quad[1] - quad[0];
  Point down = quad[3] - quad[0];
  float width = Length(across);
  float height = Length(down);
  if (width < 0.01f || height < 0.01f) return;
  Point centre = (quad[0] + quad[2]) * 0.5f;
  double angle = std::atan2(across.y, across.x) * 180.0 / std::numbers::pi;
  SDL_RendererFlip flip = Cross(across, down) < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  const float sw = static_cast<float>(sprite->Width());
  const float sh = static_cast<float>(sprite->Height());
  SDL_Rect source{static_cast<int>(std::lround(uv.u0 * sw)), static_cast<int>(std::lround(uv.v0 * sh)), 0, 0};
  source.w = static_cast<int>(std::lround(uv.u1 * sw)) - source.x;
  source.h = static_cast<int>(std::lround(uv.v1 * sh)) - source.y;
  if (source.w <= 0 || source.h <= 0) return;
  SDL_Color c = ToSdl(tint);
  if (std::fabs(angle) < 0.01) {
    // Unrotated: whole-pixel edges rounded from the corners themselves, so pieces that share
    // an edge (9-slices) round it alike and meet exactly; an edge rebuilt from the centre and
    // the length lands a hair off and, at a half pixel, rounds apart into a one-pixel gap.
    const int x0 = static_cast<int>(std::lround(std::min(quad[0].x, quad[2].x)));
    const int y0 = static_cast<int>(std::lround(std::min(quad[0].y, quad[2].y)));
    const int x1 = static_cast<int>(std::lround(std::max(quad[0].x, quad[2].x)));
    const int y1 = static_cast<int>(std::lround(std::max(quad[0].y, quad[2].y)));
    if (x1 <= x0 || y1 <= y0) return;
    if (flip == SDL_FLIP_NONE) {
      const RectDraw draw{sprite, source.x, source.y, source.w, source.h, x0, y0, x1 - x0, y1 - y0, c.r, c.g, c.b, c.a};
      if (openingFrame_ && IsBigLayer(draw)) {
        opening_.push_back(draw);
        return;
      }
      FlushBackdrop();
      DrawRect(draw);
      return;
    }
    FlushBackdrop();
    SetTint(texture, c, sprite->Opaque());
    SDL_Rect target{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderCopyEx(renderer_, texture, &source, &target, 0, nullptr, flip);
  } else {
    FlushBackdrop();
    SetTint(texture, c, sprite->Opaque());
    SDL_FRect target{centre.x - width / 2, centre.y - height / 2, width, height};
    SDL_RenderCopyExF(renderer_, texture, &source, &target, angle, nullptr, flip);
  }
  ++drawCalls_;
}

bool Renderer::IsBigLayer(const RectDraw& draw) const {
  const bool scaled = draw.w != draw.sw || draw.h != draw.sh;
  const long long area = static_cast<long long>(draw.w) * draw.h;
  const long long output = static_cast<long long>(OutputWidth()) * OutputHeight();
  return scaled && area * 16 >= output;
}

void Renderer::DrawRect(const RectDraw& draw) {
  SDL_Texture* texture = TextureFor(draw.sprite);
  if (!texture) return;
  const SDL_Rect source{draw.sx, draw.sy, draw.sw, draw.sh};
  const SDL_Rect target{draw.x, draw.y, draw.w, draw.h};
  if (layerCache_ && IsBigLayer(draw)) {
    if (SDL_Texture* layer =
            LayerFor(draw.sprite, texture,
                     {draw.sprite->PictureId(), source.x, source.y, source.w, source.h, target.w, target.h})) {
      SetTint(layer, {draw.r, draw.g, draw.b, draw.a}, draw.sprite->Opaque());
      SDL_RenderCopy(renderer_, layer, nullptr, &target);
      ++drawCalls_;
      ++cachedLayerDraws_;
      return;
    }
  }
  // LayerFor may have changed the picture's texture state for its copy: set it for this one.
  SetTint(texture, {draw.r, draw.g, draw.b, draw.a}, draw.sprite->Opaque());
  SDL_RenderCopyEx(renderer_, texture, &source, &target, 0, nullptr, SDL_FLIP_NONE);
  ++drawCalls_;
}

void Renderer::DrawSliced(const SpritePtr& sprite, const Quad& quad, Color tint, float borderScale) {
  if (!sprite || sprite->Border().Empty()) {
    DrawSprite(sprite, quad, tint);
    return;
  }
  const SliceBorder& b = sprite->Border();
  const float width = Length(quad[1] - quad[0]);
  const float height = Length(quad[3] - quad[0]);
  if (width <= 0 || height <= 0) return;
  // Borders shrink together when the quad is smaller than both of them.
  float scale = borderScale;
  if ((b.left + b.right) * scale > width) scale = width / (b.left + b.right);
  if ((b.top + b.bottom) * scale > height) scale = std::min(scale, height / (b.top + b.bottom));
  float xs[4] = {0, b.left * scale / width, 1 - b.right * scale / width, 1};
  float ys[4] = {0, b.top * scale / height, 1 - b.bottom * scale / height, 1};
  // Unrotated: the inner cuts on whole pixels, so neighbouring pieces share an exact edge and no
  // hairline of what lies beneath shows between them (a clipped picture is drawn as geometry,
  // whose fractional edges leave one).
  const Point across = quad[1] - quad[0];
  const Point down = quad[3] - quad[0];
  if (std::fabs(across.y) < 0.01f && std::fabs(down.x) < 0.01f) {
    const auto snap = [](float cut, float start, float length) {
      return std::clamp((std::round(start + cut * length) - start) / length, 0.0f, 1.0f);
    };
    for (int i : {1, 2}) {
      xs[i] = snap(xs[i], quad[0].x, across.x);
      ys[i] = snap(ys[i], quad[0].y, down.y);
    }
  }
  const float sw = static_cast<float>(sprite->Width());
  const float sh = static_cast<float>(sprite->Height());
  const float us[4] = {0, b.left / sw, 1 - b.right / sw, 1};
  const float vs[4] = {0, b.top / sh, 1 - b.bottom / sh, 1};
  slicing_ = true;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
      Quad piece = {QuadPoint(quad, xs[column], ys[row]), QuadPoint(quad, xs[column + 1], ys[row]),
                    QuadPoint(quad, xs[column + 1], ys[row + 1]), QuadPoint(quad, xs[column], ys[row + 1])};
      DrawSprite(sprite, piece, tint, {us[column], vs[row], us[column + 1], vs[row + 1]});
    }
  }
  slicing_ = false;
}

void Renderer::DrawLine(Point a, Point b, float width, Color color, const SpritePtr& sprite) {
  Point along = b - a;
  float length = Length(along);
  if (length < 0.01f || width <= 0) return;
  Point normal{-along.y / length * width / 2, along.x / length * width / 2};
  Quad quad = {a - normal, a + normal, b + normal, b - normal};
  if (sprite) {
    DrawSprite(sprite, quad, color);
  } else {
    FillQuad(quad, color);
  }
}

void Renderer::SetBounds(const PixelRect& bounds) {
  // Layers held for the backdrop are drawn inside the bounds they were given under; bounds
  // set before any (each frame's) leave the backdrop open.
  if (!opening_.empty()) FlushBackdrop();
  const SDL_Rect rect{bounds.x, bounds.y, std::max(bounds.width, 0), std::max(bounds.height, 0)};
  SDL_RenderSetClipRect(renderer_, &rect);
}

void Renderer::PushClip(ConvexPolygon polygon) {
  FlushBackdrop();
  clips_.push_back(std::move(polygon));
}

void Renderer::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

}  // namespace Engine
