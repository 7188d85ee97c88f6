#pragma once

#include "core/NfoProject.h"

#include <string>
#include <string_view>

namespace nfo {

/// A FILE_ID.DIZ is at most this many lines of at most this many columns, by
/// the convention of archives and download lists.
inline constexpr int DizWidth = 45;
inline constexpr int DizLines = 10;
/// What ends a description cut where it no longer fits.
inline constexpr std::string_view DizCutMark = "...";

struct TDiz {
    /// The DIZ's bytes: CR LF after every line, the last one too.
    std::string Text;
    /// The line of `DizText` (from 1) that would go past the last line of the
    /// DIZ; 0 when the text fits. The written text is never cut: when this is
    /// set, Text is empty.
    int RefusedLine = 0;
};

/// The FILE_ID.DIZ of `project`: the program name and version centred, the
/// group and date centred, then the description wrapped at word boundaries.
/// The description is `DizText` when it is not empty, its lines kept, or else
/// the information text with its paragraphs reflowed, cut after the last line
/// that fits and then ending in "...".
/// Empty fields leave their part out.
TDiz ComposeDiz(const TNfoProject& project);

} // namespace nfo
