#pragma once

#include "app/EditSession.h"

#include <string>

namespace nfo::ui {

/// Reads and plays the title picture `path` on a thread of its own. A picture
/// can take seconds to play: meanwhile the windows paint and their timers run,
/// but take no input that could start another command. `reading` is true
/// while the call waits.
app::TPictureRead ReadPictureWhilePainting(const std::string& path, bool& reading);

} // namespace nfo::ui
