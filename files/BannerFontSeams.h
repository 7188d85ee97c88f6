#pragma once

// A hook for the tests of TBannerFont: a font is handed to libcaca with only
// the glyphs a title can use, and whether that draws exactly as the whole file
// does can only be seen by loading both.

namespace nfo::detail {

struct TBannerFontSeams {
    /// Hand libcaca every font file as it is.
    bool WholeFonts = false;
};

extern TBannerFontSeams BannerFontSeams;

} // namespace nfo::detail
