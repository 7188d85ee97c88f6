#include "files/BannerFont.h"

namespace nfo {

// libcaca and the font files stay on the desktop: the page draws the band and
// pictures, and says so for a record that asks for big letters.
std::vector<std::string> BannerRowsFor(const TNfoProject& project)
{
    if (project.TitleStyle() != TTitleStyle::BigLetters)
        return {};
    throw TBannerFontError("the title font \"" + project.TitleFont +
                           "\" cannot be drawn in the browser: big letters are drawn by the desktop programs only");
}

} // namespace nfo
