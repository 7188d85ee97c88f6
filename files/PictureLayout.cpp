/*
 * Clamps the scale, then checks the measured grid against the bounds before the lines are split,
 * so that an oversized picture costs no line list. The lines are views, so the document must
 * outlive the layout.
 */
#include "files/PictureLayout.h"

#include "files/Exporters.h"

#include <algorithm>

namespace nfo {

TPictureLayout LayOutPicture(std::string_view document, int scale)
{
    TPictureLayout layout;
    layout.Scale = std::clamp(scale, 1, ConsoleMaxScale);
    layout.Grid = MeasureConsole(document);
    if (const auto overLimit = ConsolePictureOverLimit(layout.Grid, layout.Scale))
        throw TPictureLimitError(*overLimit);
    layout.Lines = ConsoleLines(document);
    return layout;
}

} // namespace nfo
