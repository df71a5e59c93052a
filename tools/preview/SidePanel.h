#pragma once
// What the window shows beside the view: a few status lines (scene, visitor, frame rate, keys), then
// every event the host app received, newest at the bottom; and the command line under the view.
#include <deque>
#include <string>
#include <vector>

#include "tools/preview/PanelImage.h"

namespace lotus::preview {

class SidePanel {
 public:
  static constexpr std::size_t kKeptEvents = 500;
  // Status lines always take this many rows (fewer lines leave rows blank), so the event list stays put.
  static constexpr std::size_t kStatusLines = 5;

  void AddEvent(double sceneTime, const std::string& message);
  void SetStatus(std::vector<std::string> lines);
  // The panel at that size, drawn again only when something changed.
  const PanelImage& Draw(int width, int height);
  // The first row of the event list.
  static int EventsTop();

 private:
  struct Row {
    std::string time, event, payload;
  };
  std::vector<std::string> status_;
  std::deque<Row> events_;
  PanelImage image_;
  bool dirty_ = true;
};

class CommandLine {
 public:
  bool focused() const { return focused_; }
  void SetFocused(bool focused);
  const std::string& text() const { return text_; }
  void Type(const std::string& utf8);
  void Backspace();
  // The typed line, now left empty.
  std::string Take();
  // The line under the command: what the last command came to.
  void SetNote(std::string note);
  const PanelImage& Draw(int width, int height);

 private:
  bool focused_ = false;
  std::string text_;
  std::string note_;
  PanelImage image_;
  bool dirty_ = true;
};

}  // namespace lotus::preview
