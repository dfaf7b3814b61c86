// UIFlaskSegment: one run of liquid as the flask view shows it — a band of the run's colour
// whose height is `size` units of liquid. The view follows the model with a delay: UpdateData
// takes the model's colour and size at once and animates the height towards it, so the
// height is what the player sees while `size` is already the truth. With the colour-blind aid
// on, the run also shows its colour id's symbol (ColorSymbols), placed by the flask on what
// shows of the run in the glass.
#pragma once

#include <functional>

#include "engine/scene/vec2.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "presentation/ui_image.h"
#include "puzzle/flask_segment.h"

namespace Lumivar {

class UIFlaskSegment : public UIImage {
 public:
  int colorId = 0;
  int size = 0;
  // Height of one unit of liquid (the template's layout height unless overridden).
  float unitHeight = 72;
  // Called whenever the height changes, so the flask restacks its column.
  std::function<void()> onHeightChanged;
  // The symbol drawn on the run (a child of the segment's node; optional).
  Engine::Handle<Engine::Image> symbolImage;

  void Init(const FlaskSegment& segment, const UIColor& color, bool setSize);
  // Colour and size at once; the height follows over animTime.
  Engine::TweenHandle UpdateData(const FlaskSegment& segment, const UIColor& color, float animTime,
                                 bool overrideAnimation);
  Engine::TweenHandle ScaleToZero(float animTime);

  // The height the run's units take (what the player reads as its amount).
  float Height() const { return height; }
  void SetHeight(float height);
  // Drawn this much taller than Height() (the lowest run fills the glass's rounded end).
  void SetDrawnExtra(float extra);
  float DrawnHeight() const { return height + drawnExtra; }
  bool IsAnimating() const { return heightAnimation.IsActive(); }

  // Where the symbol goes: its centre from the segment's bottom middle and its side, in the
  // column's units; the column's vertical stretch (a tilted glass) is undone so the symbol
  // keeps its shape. A side of 0 hides it; `alpha` fades a symbol too small to read.
  struct SymbolPlace {
    Engine::Vec2 centre;
    float side = 0;
    float alpha = 1;
    float columnStretch = 1;
  };
  void PlaceSymbol(const SymbolPlace& place);
  bool SymbolShown() const;
  // What the shown symbol was placed for: the flask skips the geometry while nothing changed.
  struct SymbolInputs {
    int colorId = -1;
    float from = 0, height = 0, tilt = 0, stretch = 0;
    Engine::Vec2 column, pivot;
    bool operator==(const SymbolInputs&) const = default;
  };
  SymbolInputs symbolPlacedFor;

  std::string TypeName() const override { return "UIFlaskSegment"; }

 private:
  Engine::TweenHandle AnimateHeight(float to, float animTime);
  Engine::TweenHandle heightAnimation;
  float height = 0;
  float drawnExtra = 0;
  int symbolColorId = -1;
};

}  // namespace Lumivar
