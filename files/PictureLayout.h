#pragma once

#include "core/ConsoleRenderer.h"

#include <string_view>
#include <vector>

namespace nfo {

/// A sheet as the picture exports draw it: the scale, the grid and the lines
/// (by the rules of ConsoleLines; none for an empty sheet).
struct TPictureLayout {
    int Scale = 1;
    TConsoleGrid Grid;
    std::vector<std::string_view> Lines;
};

/// Lays `document` out at `scale`, kept within 1 to ConsoleMaxScale. Throws
/// TPictureLimitError when the picture would be beyond the bounds of
/// ConsoleRenderer.h.
TPictureLayout LayOutPicture(std::string_view document, int scale);

} // namespace nfo
