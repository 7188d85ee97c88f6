#pragma once

#include <string>

namespace nfo {

/// How the sheet's title is drawn: the shaded band around the name, the name
/// in big letters of a banner font, or the picture of an art file.
enum class TTitleStyle { Band, BigLetters, Picture };

/// Every input of one NFO sheet. All text is code page 437 bytes; multi-line
/// fields hold their raw text, lines separated by CR LF.
struct TNfoProject {
    std::string TitleName;
    std::string TitleFill = "-";
    std::string TitleWordAfter = "Peresents";
    std::string TitlePictureFile;
    std::string TitleCustomText = "\r\n";
    std::string TitleFont; // empty: the shaded band

    std::string ProgramName;
    std::string Version;
    std::string Size;
    std::string ReleaseType;
    std::string OS;
    std::string URL;
    std::string ByGroup;
    std::string Date;
    std::string Programmer;
    std::string Language;
    std::string Cracker;
    std::string Protection;
    std::string Supplied;
    std::string Packaged;
    std::string ReleaseFill = ".";
    std::string EmptyField = "< No Info >";

    std::string InformationTitle = "Description";
    std::string InstallTitle = "Installation Help";
    std::string GreetingsTitle = "Greetings";
    std::string InformationText;
    std::string InstallText;
    std::string GreetingsText;
    std::string DizText; // empty: the FILE_ID.DIZ takes its description from InformationText

    bool TitleIsText = true;
    bool ReleaseIsTools = true;
    bool AddCredit = true;
    /// Section lines too long for a row break at their last space before it.
    bool WrapWords = false;

    TTitleStyle TitleStyle() const
    {
        if (!TitleIsText)
            return TTitleStyle::Picture;
        return TitleFont.empty() ? TTitleStyle::Band : TTitleStyle::BigLetters;
    }

    /// The value itself, or the placeholder `EmptyField` when it is empty.
    const std::string& OrPlaceholder(const std::string& value) const
    {
        return value.empty() ? EmptyField : value;
    }

    /// The main window never holds an empty title fill: it becomes one space.
    /// Whoever builds a record for the composer applies this rule.
    void ApplyFillRule()
    {
        if (TitleFill.empty())
            TitleFill.assign(1, ' ');
    }

    bool operator==(const TNfoProject&) const = default;
};

/// Typing limits of the editors, in bytes. Values loaded from a settings file
/// are not cut to them.
namespace Limits {
inline constexpr int TitleName = 73;
inline constexpr int TitleFill = 1;
inline constexpr int TitleWordAfter = 77;
inline constexpr int ProgramName = 50;
inline constexpr int URL = 75;
inline constexpr int ReleaseFact = 20; // Version, Size, Type, OS, group, date and the mode fields
inline constexpr int ReleaseFill = 1;
inline constexpr int EmptyField = 20;
inline constexpr int SectionTitle = 60;
} // namespace Limits

} // namespace nfo
