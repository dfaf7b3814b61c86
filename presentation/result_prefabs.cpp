/*
 * Builds the node trees of the message card, the result animations and the halo light in code,
 * then points each component's handles at the nodes it works on. Small helpers make the texts,
 * shadows, hidden groups and emitters, and each builder adds children from back to front. The
 * animation component is added last, once the nodes it needs exist, and it is returned as a
 * reference to a component that lives on its node. Whoever calls a builder supplies the words and
 * the playing.
 */
#include "presentation/result_prefabs.h"

#include "presentation/prefab_kit.h"

#include <string>

#include "engine/render/font.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/particle_emitter.h"
#include "engine/ui/text.h"

namespace Lumivar::Prefabs {

using Engine::Color;
using Engine::Image;
using Engine::Node;
using Engine::ParticleEmitter;
using Engine::Text;
using Engine::Vec2;

namespace {

// Keeps a shadow label in step with the label it belongs to: same words, same fading.
class TextShadow : public Engine::Component {
 public:
  Engine::Handle<Text> source;
  Engine::Handle<Text> shadow;
  float opacity = 0.5f;

  // Words and font are set only when they differ, while the alpha is written on every update
  // because fades change it continuously. With opacity 0.5, a label faded to 0.6 gets a shadow at
  // 0.3. If either text is gone, nothing happens.
  void OnUpdate() override {
    auto* from = source.Get();
    auto* to = shadow.Get();
    if (!from || !to) return;
    if (to->text != from->text) to->SetText(from->text);
    if (to->font != from->font) to->SetFont(from->font);
    to->color.a = opacity * from->color.a;
  }
  std::string TypeName() const override { return "TextShadow"; }
};

// The null key means no TranslatableText is attached, so the words stay whatever the owner sets.
// Long words wrap, then shrink to no less than 0.6 of the given size: 50 may go down to 30.
Text& AddText(Node& node, float size, Color color, bool bold) {
  return FitToBox(Words(node, nullptr, size, color, bold), true);
}

// A label with a soft drop shadow (a second text under it) so it reads on any backdrop.
Text& AddShadowedText(Node& parent, const std::string& name, Vec2 size, Vec2 position, float fontSize, Color color,
                      bool bold) {
  // Added before the label so that it lies beneath it, 7 units lower. Both are siblings under the
  // parent, so moving or scaling the parent carries them together.
  Node& shadow = Child(parent, name + " Shadow", CENTRE, size, position + Vec2{0, -7});
  auto& back = AddText(shadow, fontSize, Color::Rgba(0x1A123FFF), bold);
  Node& node = Child(parent, name, CENTRE, size, position);
  auto& text = AddText(node, fontSize, color, bold);
  auto& follow = shadow.AddComponent<TextShadow>();
  follow.source = Engine::HandleOf(text);
  follow.shadow = Engine::HandleOf(back);
  // Runs one step by hand: the shadow was built fully opaque, and this brings it to half the
  // label's alpha before the first regular update.
  follow.OnUpdate();
  return text;
}

// Besides being transparent, the group is taken out of raycasts, so a view that is built but not
// yet shown can't swallow taps meant for the game.
Engine::CanvasGroup& HiddenGroup(Node& node) {
  auto& group = node.AddComponent<Engine::CanvasGroup>();
  group.alpha = 0;
  group.interactable = false;
  group.blocksRaycasts = false;
  return group;
}

ParticleEmitter& AddEmitter(Node& parent, const std::string& name, const std::string& sprite, Color color) {
  Node& node = parent.AddChild(name);
  node.Rect().SetFixed(CENTRE, {10, 10});
  auto& emitter = node.AddComponent<ParticleEmitter>();
  emitter.sprite = Engine::SpriteLibrary::Shared().Get(sprite);
  emitter.startColor = color;
  // Ends on the same colour at zero alpha, so a particle fades out in its own tint instead of
  // vanishing abruptly.
  emitter.endColor = color.WithAlpha(0);
  return emitter;
}

// Confetti shot up from a point, fluttering down under gravity.
void AddConfettiFountain(Node& particles) {
  const struct {
    const char* sprite;
    std::uint32_t rgba;
  } pieces[] = {
      {"confetti_strip", 0xFF4D5EFF},  {"confetti_strip", 0xFFD23AFF}, {"confetti_square", 0x4FB4FFFF},
      {"confetti_square", 0x7ED957FF}, {"confetti_strip", 0xB27CFFFF}, {"confetti_square", 0xFF8AD0FF},
  };
  // Each row gets its own emitter, since sprite and colour are set per emitter. The index only
  // makes the names distinct, Confetti 0 to Confetti 5. With the glitter below, a fountain counts
  // 7 emitters, among which particleBurst is divided.
  int index = 0;
  for (const auto& piece : pieces) {
    auto& e = AddEmitter(particles, "Confetti " + std::to_string(index++), piece.sprite, Color::Rgba(piece.rgba));
    // Replaces the zero end alpha from AddEmitter, so the paper pieces are still faintly visible
    // at the end of their life.
    e.endColor = Color::Rgba(piece.rgba).WithAlpha(0.15f);
    e.startSize = 70;
    e.endSize = 48;
    e.lifetime = 2.4f;
    e.lifetimeVariance = 0.25f;
    e.speedMin = 900;
    e.speedMax = 1900;
    e.direction = 90;
    e.spread = 110;
    e.gravity = -1500;
    e.spawnRadius = 60;
  }
  auto& glitter = AddEmitter(particles, "Glitter", "sparkle", Color::Rgba(0xFFF6C8FF));
  glitter.startSize = 54;
  glitter.endSize = 6;
  glitter.lifetime = 1.4f;
  glitter.speedMin = 250;
  glitter.speedMax = 900;
  glitter.gravity = -300;
  glitter.spawnRadius = 120;
}

}  // namespace

UIPopUpView& CreatePopUpView(Node& parent) {
  const Vec2 size = MESSAGE_POP_UP_SIZE;
  // Anchored to the middle of the parent's top edge. The centre lies at -(10 + 104 / 2) = -62, so
  // the card covers 10 to 114 below the top and ends above the kitty icon at 125.
  Node& root = Child(parent, "PopUpView", {0.5f, 1}, size, {0, MESSAGE_POP_UP_CENTRE_Y});
  HiddenGroup(root);
  Node& shadow = Child(root, "Shadow", CENTRE, size, {0, -8});
  AddImage(shadow, "panel_rounded", Theme::BUBBLE_SHADOW).type = Image::Type::Sliced;
  Node& panel = Child(root, "Panel", CENTRE, size);
  // A passing note: taps on the card reach what is under it, so play never waits for it.
  AddImage(panel, "panel_rounded", Color::Rgba(0xFFFFFFFF)).type = Image::Type::Sliced;
  Node& badge = Child(root, "Badge", {0, 0.5f}, {76, 76}, {58, 0});
  AddImage(badge, "button_circle", Color::Rgba(0xFF9A2EFF));
  Node& mark = Child(badge, "Mark", CENTRE, {76, 76}, {0, 4});
  auto& bang = AddText(mark, 50, Color::White(), true);
  bang.SetText("!");
  // Two lines of the longest message between the badge and the card's right edge, shrunk to fit.
  const float textLeft = 112, textRight = 24;
  // The anchor is the card's left middle and the position is the box's centre, hence the half
  // width added to textLeft. On a card 600 wide the box is 464 wide with its centre at 344, so it
  // runs from 112 to 576 and leaves 24 free. The badge ends at 58 + 38 = 96, 16 before the text.
  Node& message = Child(root, "Message", {0, 0.5f}, {size.x - textLeft - textRight, size.y - 16},
                        {textLeft + (size.x - textLeft - textRight) / 2, 0});
  auto& text = AddText(message, 38, Theme::TITLE_INK, true);
  text.alignment = Engine::TextAlign::Left;

  auto& view = root.AddComponent<UIPopUpView>();
  // HiddenGroup has already put this component on the root, so the lookup can be dereferenced
  // without a check. The same holds in the builders below.
  view.canvasGroup = Engine::HandleOf(*root.GetComponent<Engine::CanvasGroup>());
  view.messageText = Engine::HandleOf(text);
  view.SetShownImmediately(false);
  return view;
}

FinishDefaultAnim& CreateFinishDefaultAnim(Node& parent) {
  Node& root = parent.AddChild("FinishDefaultAnim");
  root.Rect().SetStretch();
  HiddenGroup(root);

  // Bursts from behind the stars, away from the level's card below the title: the pieces
  // fall back behind the card, never over the level's name.
  Node& particles = Child(root, "Particles", {0.5f, 0.5f}, {10, 10}, {0, 330});
  AddConfettiFountain(particles);
  // Stays off until ResultAnim::Show switches it on; Hide stops and clears the emitters before
  // switching it off again.
  particles.SetActive(false);

  // Glow, stars, ribbon and words all hang under this node, and it is what the animation receives
  // as textTransform, so the whole block moves as one.
  Node& title = Child(root, "Title", {0.5f, 0.64f}, {1000, 560});
  Node& glow = Child(title, "Glow", CENTRE, {1050, 1050}, {0, 30});
  AddImage(glow, "light_halo", Color::Rgba(0xFFE38A90));
  const Vec2 stars[] = {{-190, 150}, {0, 205}, {190, 150}};
  const float starSizes[] = {170, 220, 170};
  for (int i = 0; i < 3; ++i) {
    Node& star = Child(title, "Star " + std::to_string(i + 1), CENTRE, {starSizes[i], starSizes[i]}, stars[i]);
    AddImage(star, "icon_star");
    // Gives 12, 0 and -12 degrees: the outer stars lean opposite ways and the larger middle one
    // stands straight.
    star.Rect().rotation = (i - 1) * -12.0f;
  }
  Node& ribbon = Child(title, "Ribbon", CENTRE, {920, 190}, {0, -60});
  AddImage(ribbon, "panel_rounded", Theme::VIOLET).type = Image::Type::Sliced;
  Node& ribbonLight = Child(ribbon, "Sheen", {0.5f, 1}, {860, 60}, {0, -40});
  AddImage(ribbonLight, "panel_rounded", Color::Rgba(0xFFFFFF30)).type = Image::Type::Sliced;
  // DisplayFace changes only the front text; TextShadow notices the different font on its next
  // update and copies it to the shadow.
  DisplayFace(AddShadowedText(title, "Text", {900, 170}, {0, -60}, 92, Color::White(), true));

  auto& anim = root.AddComponent<FinishDefaultAnim>();
  anim.canvasGroup = Engine::HandleOf(*root.GetComponent<Engine::CanvasGroup>());
  anim.particle = particles.GetHandle();
  anim.particleBurst = 150;
  anim.textTransform = title.GetHandle();
  // Called after the wiring, because the starting pose can only reach nodes whose handles are
  // already set.
  anim.Reset();
  // Built hidden as its group is, so the first win's Show is a fade in like every later one.
  anim.SetShownImmediately(false);
  return anim;
}

FlaskSolvedAnim& CreateFlaskSolvedAnim(Node& parent) {
  Node& root = parent.AddChild("FlaskSolvedAnim");
  root.Rect().SetFixed(CENTRE, {320, 320});
  HiddenGroup(root);
  Node& light = Child(root, "Light", CENTRE, {380, 380});
  auto& glow = AddImage(light, "light_halo");
  Node& particles = Child(root, "Particles", CENTRE, {10, 10});
  particles.SetActive(false);
  // Left white here, as is the glow above. Sparkles fall under negative gravity, while the motes
  // below have a positive one and rise.
  auto& sparkles = AddEmitter(particles, "Sparkles", "sparkle", Color::White());
  sparkles.startSize = 48;
  sparkles.endSize = 8;
  sparkles.lifetime = 1.1f;
  sparkles.speedMin = 220;
  sparkles.speedMax = 620;
  sparkles.direction = 90;
  sparkles.spread = 200;
  sparkles.gravity = -650;
  sparkles.spawnRadius = 40;
  auto& motes = AddEmitter(particles, "Motes", "particle_soft", Color::White());
  motes.startSize = 26;
  motes.endSize = 4;
  motes.lifetime = 1.6f;
  motes.speedMin = 60;
  motes.speedMax = 240;
  motes.gravity = 120;  // drift upwards like bubbles
  motes.spawnRadius = 70;

  auto& anim = root.AddComponent<FlaskSolvedAnim>();
  anim.canvasGroup = Engine::HandleOf(*root.GetComponent<Engine::CanvasGroup>());
  anim.particle = particles.GetHandle();
  // Two emitters share this, so each bursts 22.
  anim.particleBurst = 44;
  anim.lightImage = Engine::HandleOf(glow);
  return anim;
}

FinishAchievementAnim& CreateFinishAchievementAnim(Node& parent) {
  Node& root = parent.AddChild("FinishAchievementAnim");
  root.Rect().SetStretch();
  HiddenGroup(root);

  // Light, particles and emblem share the anchor {0.5, 0.6}, which keeps the burst and the glow
  // centred on the medal. Change all three together.
  Node& light = Child(root, "Light", {0.5f, 0.6f}, {1250, 1250});
  auto& lightImage = AddImage(light, "light_halo", Color::Rgba(0xFFD86BFF));

  Node& particles = Child(root, "Particles", {0.5f, 0.6f}, {10, 10});
  particles.SetActive(false);
  AddConfettiFountain(particles);

  Node& emblem = Child(root, "Emblem", {0.5f, 0.6f}, {480, 480});
  AddImage(emblem, "emblem_ribbon");
  Node& icon = Child(emblem, "Icon", CENTRE, {210, 210}, {0, 18});
  auto& iconImage = AddImage(icon, "icon_star");
  Node& clip = Child(emblem, "FlareClip", CENTRE, {312, 312}, {0, 18});
  auto& mask = clip.AddComponent<Engine::Mask>();
  // Half of the clip's 312 on every corner turns the square mask into a circle, so the flare shows
  // only within the medal's disc.
  mask.topRadius = mask.bottomRadius = 156;
  // Parked out of sight: half the flare's diagonal is about 212, so even rotated it ends left of
  // -388, well beyond the circle's edge at -156. It appears only when moved across.
  Node& flare = Child(clip, "Flare", CENTRE, {300, 300}, {-600, 0});
  AddImage(flare, "light_flare", Color::Rgba(0xFFFFFFD0));
  flare.Rect().rotation = 35;

  Node& texts = Child(root, "TextBlock", {0.5f, 0.32f}, {960, 360});
  auto& header = AddShadowedText(texts, "Header", {960, 130}, {0, 80}, 84, Color::Rgba(0xFFE45CFF), true);
  header.wrap = false;
  DisplayFace(header);
  auto& description = AddShadowedText(texts, "Description", {900, 170}, {0, -70}, 50, Color::White(), false);

  auto& anim = root.AddComponent<FinishAchievementAnim>();
  anim.canvasGroup = Engine::HandleOf(*root.GetComponent<Engine::CanvasGroup>());
  anim.particle = particles.GetHandle();
  anim.particleBurst = 140;
  anim.achieveTransform = emblem.GetHandle();
  anim.lightTransform = light.GetHandle();
  anim.lightImage = Engine::HandleOf(lightImage);
  anim.lightFlareTransform = flare.GetHandle();
  anim.textTransform = texts.GetHandle();
  anim.iconImage = Engine::HandleOf(iconImage);
  anim.headerText = Engine::HandleOf(header);
  anim.descriptionText = Engine::HandleOf(description);
  anim.Reset();
  return anim;
}

UIHaloLightAnimation& CreateHaloLight(Node& parent, float size) {
  Node& root = parent.AddChild("HaloLight");
  root.Rect().SetFixed(CENTRE, {size, size});
  // A plain group without HiddenGroup's settings, so unlike the views above the halo isn't made
  // transparent here.
  root.AddComponent<Engine::CanvasGroup>();
  Node& light = Child(root, "Light", CENTRE, {size, size});
  AddImage(light, "light_halo", Color::Rgba(0xFFF0B0FF));
  auto& halo = root.AddComponent<UIHaloLightAnimation>();
  halo.canvasGroup = Engine::HandleOf(*root.GetComponent<Engine::CanvasGroup>());
  halo.lightTransform = light.GetHandle();
  return halo;
}

}  // namespace Lumivar::Prefabs
