/*
 * Follows a start of the program from its arguments to the opened window. The first tests give
 * argument lists to ParseCommandLine and MissingDisplay and need no window. The file tests write
 * sample files, parse a command line that names one of them and pass the resulting path to a shown
 * form, then look at the title mode, the current page, the log and the error messages. A case's
 * file name alone decides which way of opening it takes.
 */
#include "ui/CommandLine.h"
#include "ui/Dialogs.h"
#include "ui/TForm1.h"
#include "tests/ui/WindowTest.h"

#include "ui/ConsoleView.h"
#include "ui/Cp437Edit.h"
#include "files/FileIo.h"
#include "files/SettingsFile.h"

#include <QDir>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using nfo::ui::TCommandLine;
using nfo::ui::TDialogs;
using TRequest = TCommandLine::TRequest;

namespace {

struct TLineCase {
    const char* Name;
    QStringList Arguments; // after the program's name
    TRequest Request;
    const char* File;      // relative to the working folder; nullptr: none
};

// Names the case in a failure message, where GoogleTest would otherwise print the bytes of the
// struct.
void PrintTo(const TLineCase& c, std::ostream* os)
{
    *os << c.Name;
}

class TCommandLineTest : public ::testing::TestWithParam<TLineCase> {};

TEST_P(TCommandLineTest, ReadsTheRequest)
{
    const TLineCase& c = GetParam();
    const TCommandLine line = nfo::ui::ParseCommandLine(QStringList{"plakarto"} + c.Arguments);
    EXPECT_EQ(line.Request, c.Request);
    // The path is expected to be absolute, so it stays right if the working folder changes later.
    // No file, and an empty argument too, give an empty string.
    EXPECT_EQ(line.File, c.File ? QDir::current().absoluteFilePath(QString::fromLatin1(c.File)) : QString());
    // The error text and the Error request belong together: either one without the other fails the
    // case.
    EXPECT_EQ(line.Error.isEmpty(), c.Request != TRequest::Error) << line.Error.toStdString();
}

// After -- an argument is a file even if it starts with a dash. An option of Qt is passed over
// together with its value: in QtOptionValueIsNoFile fusion belongs to -style, and a.VRLP is left
// as the one file. Options are compared as whole words, so -reverse does not count as -v.
INSTANTIATE_TEST_SUITE_P(Lines, TCommandLineTest,
    ::testing::Values(TLineCase{"Nothing", {}, TRequest::Run, nullptr},
        TLineCase{"SettingsFile", {"sheet.VRLP"}, TRequest::Run, "sheet.VRLP"},
        TLineCase{"ArtFileInAFolder", {"art/logo.nfo"}, TRequest::Run, "art/logo.nfo"},
        TLineCase{"FileLikeAnOption", {"--", "-v.VRLP"}, TRequest::Run, "-v.VRLP"},
        TLineCase{"EmptyFile", {""}, TRequest::Run, nullptr},
        TLineCase{"Help", {"--help"}, TRequest::Help, nullptr},
        TLineCase{"ShortHelp", {"-h"}, TRequest::Help, nullptr},
        TLineCase{"Version", {"--version"}, TRequest::Version, nullptr},
        TLineCase{"ShortVersion", {"-v"}, TRequest::Version, nullptr},
        // Before QApplication has taken its own options out of the line.
        TLineCase{"VersionAmongQtOptions", {"-platform", "offscreen", "-v"}, TRequest::Version, nullptr},
        TLineCase{"QtOptionIsNoVersion", {"-reverse"}, TRequest::Run, nullptr},
        TLineCase{"QtOptionValueIsNoFile", {"-style", "fusion", "--platform=offscreen", "a.VRLP"}, TRequest::Run, "a.VRLP"},
        TLineCase{"UnknownOptionWithQtOptions", {"-platform", "offscreen", "--bogus"}, TRequest::Error, nullptr},
        TLineCase{"HelpWinsOverAFile", {"a.VRLP", "--help"}, TRequest::Help, nullptr},
        TLineCase{"TwoFiles", {"a.VRLP", "b.VRLP"}, TRequest::Error, nullptr},
        TLineCase{"UnknownOption", {"--open", "a.VRLP"}, TRequest::Error, nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

// Whether the toolkit would find a display: {arguments, QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY}.
TEST(CommandLineDisplay, IsMissingOnlyWhenTheChosenPlatformNeedsOneThatIsNotThere)
{
    struct TCase {
        QStringList Arguments;
        const char* Platform;
        const char* X11;
        const char* Wayland;
        bool Missing;
    };
    // The platform in the arguments goes before the one in the environment: with offscreen set
    // there but -platform xcb given, a display is needed and missing. xcb is not content with a
    // Wayland display, nor wayland with an X11 one, while an unnamed platform takes either. A
    // -display argument stands in for the DISPLAY variable, and what follows the colon in
    // vnc:size=800x600 does not hide the platform's name.
    const TCase cases[] = {
        {{}, "", "", "", true},
        {{}, "", ":0", "", false},
        {{}, "", "", "wayland-0", false},
        {{}, "xcb", "", "wayland-0", true},
        {{}, "wayland", ":0", "", true},
        {{}, "offscreen", "", "", false},
        {{"-platform", "offscreen"}, "", "", "", false},
        {{"-platform", "xcb"}, "offscreen", "", "", true},
        {{"-display", ":1"}, "", "", "", false},
        {{"--platform=vnc:size=800x600"}, "", "", "", false},
    };
    for (const TCase& c : cases) {
        // The answer is a reason in words, and an empty one means that nothing is missing.
        const QString why = nfo::ui::MissingDisplay(QStringList{"plakarto"} + c.Arguments, QString::fromLatin1(c.Platform),
            QString::fromLatin1(c.X11), QString::fromLatin1(c.Wayland));
        EXPECT_EQ(!why.isEmpty(), c.Missing) << c.Arguments.join(' ').toStdString() << " / " << c.Platform;
    }
}

TEST(CommandLineText, HelpNamesTheOptionsAndTheFile)
{
    const QString help = nfo::ui::CommandLineHelp();
    for (const char* part : {"-h, --help", "-v, --version", "[FILE]", ".VRLP", ".ans"})
        EXPECT_TRUE(help.contains(QLatin1String(part))) << part;
    EXPECT_EQ(nfo::ui::VersionText(), "plakarto 1.0\n");
}

TEST(ArtFileName, TellsArtFromSettingsByExtensionInAnyCase)
{
    // Only the last extension of the file's own name counts. A folder called folder.nfo does not
    // make its files art, a.nfo.bak is not art, and neither is a file named nfo without a dot.
    for (const char* name : {"a.nfo", "A.NFO", "b.Asc", "c.diz", "d.txt", "e.ANS", "/some/folder.nfo/f.txt"})
        EXPECT_TRUE(TForm1::IsArtFileName(QString::fromLatin1(name))) << name;
    for (const char* name : {"a.VRLP", "a.vrlp", "nfo", "a.nfo.bak", "a.png", "/art.nfo/settings"})
        EXPECT_FALSE(TForm1::IsArtFileName(QString::fromLatin1(name))) << name;
}

// The file of the command line, opened in a fresh window.
struct TStartFileCase {
    const char* Name;
    const char* File;
    bool TitleIsText;
    int Page;
    QStringList Log;
    const char* Error; // part of the error box's message; nullptr: none
};

void PrintTo(const TStartFileCase& c, std::ostream* os)
{
    *os << c.Name;
}

// TWindowTest already brings the test base class, so just the parameter interface is added;
// TestWithParam would bring that base in a second time.
class TStartFileTest : public TWindowTest, public ::testing::WithParamInterface<TStartFileCase> {};

TEST_P(TStartFileTest, OpensTheFileByItsKind)
{
    const auto write = [this](const char* name, const std::string& bytes) {
        nfo::WriteFileAtomically(QFile::encodeName(Dir.filePath(name)).toStdString(), bytes);
    };
    // The sample files are written for every case, whichever one it opens. The cases named gone.*
    // have no file here, which is what makes them missing.
    nfo::TNfoProject settings;
    settings.TitleName = "LOADED";
    nfo::WriteSettingsFile(settings, QFile::encodeName(Dir.filePath("sheet.VRLP")).toStdString());
    // DB is the full block in code page 437, so these bytes can be taken over as they are.
    write("logo.DIZ", "\xDB\xDB logo\r\n");
    // A UTF-8 byte order mark and a snowman, U+2603, which code page 437 doesn't have; the import
    // must refuse it and name the character.
    write("snow.txt", "\xEF\xBB\xBF\xE2\x98\x83\r\n");

    const TStartFileCase& c = GetParam();
    const TCommandLine line = nfo::ui::ParseCommandLine({"plakarto", Dir.filePath(c.File)});
    ASSERT_EQ(line.Request, TRequest::Run);
    Form->show();
    Form->OpenFile(line.File);

    EXPECT_EQ(Form->TitleIsText(), c.TitleIsText);
    EXPECT_EQ(Find<QTabWidget>("Vorlane")->currentIndex(), c.Page);
    EXPECT_EQ(LogMessages(), c.Log);
    const QStringList errors = TDialogs::TakeMessages();
    EXPECT_EQ(errors.size(), c.Error ? 1 : 0);
    // The size check above doesn't stop the test, so an empty list has to be kept from being
    // indexed.
    if (c.Error && !errors.isEmpty()) {
        EXPECT_TRUE(errors[0].contains(QLatin1String(c.Error))) << errors[0].toStdString();
    }
    if (!c.TitleIsText) {
        EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), line.File);
        // The line break that ends the file does not show up as another line of the view.
        EXPECT_EQ(Find<TConsoleView>("Memo3")->Text(), "\xDB\xDB logo");
        EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 0);
    }
}

// A missing file is told in the log and without an error box, whatever its kind. A file that is
// there but refused is the reverse: an error box and an empty log.
INSTANTIATE_TEST_SUITE_P(Files, TStartFileTest,
    ::testing::Values(TStartFileCase{"Settings", "sheet.VRLP", true, 0, {"Please wait...", "Personal file loaded."}, nullptr},
        TStartFileCase{"Art", "logo.DIZ", false, 1, {}, nullptr},
        TStartFileCase{"MissingArt", "gone.nfo", true, 0, {"I can't find any things! Opening canceled."}, nullptr},
        TStartFileCase{"MissingSettings", "gone.VRLP", true, 0, {"I can't find any things! Opening canceled."}, nullptr},
        // Refused by the picture import: nothing changes, not even the mode.
        TStartFileCase{"ArtWithoutGlyphs", "snow.txt", true, 0, {}, "U+2603"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
