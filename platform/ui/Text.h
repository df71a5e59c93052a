#pragma once
// A text graphic. Sizes are measured by the rule of TextLayout.h with the process's fonts when there
// are any (SharedFont.h); the renderer draws the lines that Lines() gives, placed by alignment inside the
// rect.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace lotus {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Behaviour<Text, Graphic> {
 public:
  int fontSize = 14;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

  const std::string& text() const { return text_; }
  // Text that is not well-formed UTF-8 is repaired (U+FFFD for each broken sequence), with a log line.
  void SetText(std::string_view text);

  // Width of the widest line when only line breaks break; height of the lines at the rect's width
  // when wrapping (at no width when overflowing). Empty text measures 0 x 0.
  float preferredWidth() const;
  float preferredHeight() const;
  // The lines as drawn: wrapped at the rect's width when horizontalOverflow is Wrap.
  std::vector<TextLine> Lines() const;
  // One line's height: fontSize x 1.2 x lineSpacing.
  float lineHeight() const;

  static void DeclareOperations(OperationTable& ops);

 private:
  float EffectiveFontSize() const;
  float WrapWidth() const;

  std::string text_;
};

}  // namespace lotus
