/*
 * Keeps a label's string as valid UTF-8 and measures it on demand; line breaks and widths are
 * computed at each call, so a new font size or spacing counts at once.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/engine/Engine.h"
#include "platform/render/SharedFont.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

void Text::DeclareOperations(OperationTable& ops) {
  ops.Add("SetText", [](Component& c, const std::string& s) { static_cast<Text&>(c).SetText(s); });
}

void Text::SetText(std::string_view text) {
  if (IsValidUtf8(text)) {
    text_.assign(text);
    return;
  }
  Log::Warning(Cat(Engine::Describe(this), ": text is not well-formed UTF-8; broken sequences shown as U+FFFD"));
  text_ = SanitizeUtf8(text);
}

float Text::EffectiveFontSize() const {
  if (fontSize > 0) return static_cast<float>(fontSize);
  // The key holds slot and generation, so one text's warning does not silence another's.
  CanvasRegistry::Current().WarnOnce(Cat(slot(), '.', generation(), ".font"),
                                     Cat(Engine::Describe(this), ": font size ", fontSize, " is not positive; nothing is measured"));
  return 0;
}

float Text::lineHeight() const {
  const float spacing = std::isfinite(lineSpacing) ? lineSpacing : 1.0f;
  return EffectiveFontSize() * kLineHeightEm * spacing;
}

float Text::WrapWidth() const {
  if (horizontalOverflow != HorizontalWrapMode::Wrap) return 0;
  const RectTransform* rect = rectTransform();
  // Without a rect the width is 0, the same as for a text that does not wrap.
  return rect != nullptr ? rect->rect().width : 0;
}

std::vector<TextLine> Text::Lines() const {
  const float size = EffectiveFontSize();
  if (size <= 0) return {};
  return BreakLines(text_, size, WrapWidth(), SharedFonts());
}

float Text::preferredWidth() const {
  const float size = EffectiveFontSize();
  return size > 0 ? UnwrappedWidth(text_, size, SharedFonts()) : 0;
}

// Depends on the rect's width when wrapping, since that sets the number of lines. A font size that
// is not positive gives no lines and so 0.
float Text::preferredHeight() const { return static_cast<float>(Lines().size()) * lineHeight(); }

}  // namespace lotus
