/*
 * Draws the event panel and the command line as pictures for the window to copy in. Both classes
 * keep their last picture and a dirty_ flag: changes set the flag, and Draw makes a new picture
 * only when it is set or the size differs. Draw returns a reference to the kept picture, so its
 * content holds only until the next Draw.
 */
#include "tools/preview/SidePanel.h"

#include <algorithm>
#include <utility>

#include "bridge/HostMessage.h"
#include "platform/core/NumberFormat.h"

namespace lotus::preview {

namespace {

constexpr Color32 kBackground{24, 26, 30, 255};
constexpr Color32 kRule{60, 64, 72, 255};
constexpr Color32 kStatus{170, 176, 186, 255};
constexpr Color32 kTime{120, 126, 136, 255};
constexpr Color32 kEvent{240, 196, 90, 255};
constexpr Color32 kPayload{220, 224, 230, 255};
constexpr Color32 kCommandBackground{12, 12, 14, 255};
constexpr Color32 kCommandFocused{34, 40, 56, 255};
constexpr int kPad = 8;
constexpr int kTextPixels = 14;
constexpr int kLine = 20;

}  // namespace

void SidePanel::AddEvent(double sceneTime, const std::string& message) {
  // Splits at the first separator only, so later ones stay in the payload. Without one, npos makes
  // substr take the whole message as the name, and the payload stays empty.
  const std::size_t at = message.find(HostMessage::kSeparator);
  Row row{FormatFixed(sceneTime, 3), message.substr(0, at), ""};
  if (at != std::string::npos) row.payload = message.substr(at + HostMessage::kSeparator.size());
  events_.push_back(std::move(row));
  if (events_.size() > kKeptEvents) events_.pop_front();
  dirty_ = true;
}

void SidePanel::SetStatus(std::vector<std::string> lines) {
  // Fixes the count before comparing; otherwise a list of another length would never equal the
  // stored one, and each call would force a redraw.
  lines.resize(kStatusLines);
  if (lines == status_) return;
  status_ = std::move(lines);
  dirty_ = true;
}

// With five status lines this is 8 + 100 + 8 = 116.
int SidePanel::EventsTop() { return kPad + static_cast<int>(kStatusLines) * kLine + 8; }

const PanelImage& SidePanel::Draw(int width, int height) {
  if (!dirty_ && image_.width() == width && image_.height() == height) return image_;
  image_ = PanelImage(width, height, kBackground);
  int y = kPad + kLine - 5;
  for (const std::string& line : status_) {
    image_.DrawText(line, kPad, y, kTextPixels, kStatus, width - kPad);
    y += kLine;
  }
  const int first = EventsTop();
  image_.Fill(0, first - 4, width, 1, kRule);
  // An event takes two lines: its time and name, then its payload.
  const int rows = std::max((height - first - kPad) / (2 * kLine), 0);
  // At height 960 with events from 116 down, (960 - 116 - 8) / 40 leaves room for 20. When more
  // are kept, the newest 20 show, the latest at the bottom.
  const std::size_t shown = std::min<std::size_t>(events_.size(), static_cast<std::size_t>(rows));
  y = first + kLine - 5;
  for (std::size_t i = events_.size() - shown; i < events_.size(); ++i) {
    const Row& r = events_[i];
    const int x = image_.DrawText(r.time, kPad, y, kTextPixels, kTime, width - kPad);
    image_.DrawText(r.event, x + kPad, y, kTextPixels, kEvent, width - kPad);
    image_.DrawText(r.payload, 3 * kPad, y + kLine, kTextPixels, kPayload, width - kPad);
    y += 2 * kLine;
  }
  dirty_ = false;
  return image_;
}

void CommandLine::SetFocused(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  dirty_ = true;
}

void CommandLine::Type(const std::string& utf8) {
  text_ += utf8;
  dirty_ = true;
}

void CommandLine::Backspace() {
  if (text_.empty()) return;
  // Back over the continuation bytes to the start of the last character.
  std::size_t at = text_.size() - 1;
  while (at > 0 && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) --at;
  // For "é", bytes C3 A9, the loop has stepped from A9 back to C3, so both bytes go.
  text_.erase(at);
  dirty_ = true;
}

std::string CommandLine::Take() {
  dirty_ = true;
  return std::exchange(text_, std::string());
}

void CommandLine::SetNote(std::string note) {
  note_ = std::move(note);
  dirty_ = true;
}

const PanelImage& CommandLine::Draw(int width, int height) {
  if (!dirty_ && image_.width() == width && image_.height() == height) return image_;
  image_ = PanelImage(width, height, focused_ ? kCommandFocused : kCommandBackground);
  const int baseline = height / 2 + kTextPixels / 2 - 2;
  int x = image_.DrawText("> ", kPad, baseline, kTextPixels, kEvent, width - kPad);
  // Typed text gets the left half and the note the right: a width of 900 gives a limit of 450 and
  // a note from 458. The hint shows only when the line is unfocused and empty, so text left behind
  // by Escape stays in view.
  if (focused_ || !text_.empty()) {
    x = image_.DrawText(text_, x, baseline, kTextPixels, kPayload, width / 2);
    if (focused_) image_.Fill(x + 1, baseline - kTextPixels + 2, 2, kTextPixels, kPayload);
  } else {
    x = image_.DrawText("Tab: command line (send NAME PAYLOAD, ...)", x, baseline, kTextPixels,
                        kTime, width / 2);
  }
  image_.DrawText(note_, width / 2 + kPad, baseline, kTextPixels, kStatus, width - kPad);
  dirty_ = false;
  return image_;
}

}  // namespace lotus::preview
