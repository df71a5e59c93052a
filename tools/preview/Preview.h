#pragma once
// One preview run: the module with the runner's virtual phone and in-process host app, the window,
// and the loop that feeds the window's input to the phone, runs a frame, lists the events the host
// received and shows the frame.
#include <iosfwd>

#include "tools/preview/PreviewOptions.h"

namespace lotus::preview {

// Exit status: 0 the window was closed (or --frames ran through), 1 the module or the site service
// could not start or a start-up step failed, 2 no window could be opened.
int RunPreview(const PreviewOptions& options, std::ostream& out, std::ostream& err);

}  // namespace lotus::preview
