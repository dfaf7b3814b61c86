// Horizontal and vertical layout groups: place the active children of their node in a row
// or a column, with padding, spacing and a child alignment, each child keeping its own size.
// Children are anchored to the group's top-left corner; their pivots are respected. Layout
// runs every frame and on demand (SetLayoutNow) for code that reads positions right after
// building children. A child with a LayoutElement marked ignoreLayout is left alone.
#pragma once

#include "engine/scene/component.h"

namespace Engine {

class Node;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

enum class ChildAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  float spacing = 0;
  ChildAlignment childAlignment = ChildAlignment::UpperLeft;

  void SetLayoutNow();
  void OnUpdate() override { SetLayoutNow(); }

 protected:
  explicit LayoutGroup(bool horizontal) : horizontal_(horizontal) {}

 private:
  bool horizontal_;
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  HorizontalLayoutGroup() : LayoutGroup(true) {}
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  VerticalLayoutGroup() : LayoutGroup(false) {}
};

}  // namespace Engine
