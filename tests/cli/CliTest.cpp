/*
 * Runs plakarto-cli commands and checks the exit status, both output streams and the files left
 * behind. Cli runs a command inside the test process on string streams; CliProcess starts the
 * built program where real descriptors or a real exit status matter. Expected sheets come from a
 * TNfoProject, filled by hand or read with ReadSettingsFile, and passed to Composed, so those
 * tests pin which record a command ends up with rather than the sheet's layout. Status 0 is
 * success, warnings included; 1 means the title picture was missing but the output was still
 * written; 2 is an error. Input and output files lie in the fixture's temporary folder, and Slurp
 * reads them back as raw bytes.
 */
#include "core/Cp437.h"
#include "core/DizComposer.h"
#include "core/Layout.h"
#include "files/ComposeSheet.h"
#include "files/FileIo.h"
#include "tests/support/Composed.h"
#include "tests/support/RecordPrinter.h"
#include "tests/cli/CliRun.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "files/Exporters.h"
#include "files/Profile.h"
#include "files/SettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace nfo;
using nfo::test::Cli;
using nfo::test::Composed;
using nfo::test::Slurp;
using nfo::test::Spit;

namespace {

// GoogleTest builds a new fixture object for each test, so no test sees files another one left,
// and fixed names such as out.nfo can be used again.
class CliTest : public ::testing::Test {
protected:
    // Dir.Path(name) gives the path of a name inside the folder; Dir.Path("") gives the folder
    // itself.
    test::TTempDir Dir;
};

} // namespace

// With neither a settings file nor -o, the command starts from a default TNfoProject and writes
// the sheet's own code page 437 bytes to standard output.
TEST_F(CliTest, ComposesTheInitialRecordWithoutSettings)
{
    const auto run = Cli({"compose"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, Composed(TNfoProject{}));
    EXPECT_EQ(run.Err, "");
}

TEST_F(CliTest, ComposesASettingsFileAsTheWindowLoadsIt)
{
    // The record carries what a save and load could spoil: an empty fill, leading blanks in a
    // text, CRLF line ends and a flag turned off.
    TNfoProject project;
    project.TitleName = "GROUP";
    project.TitleFill = ""; // the window turns an empty fill into one space
    project.Version = "1.0";
    project.InformationText = "  first\r\nsecond\r\n";
    project.AddCredit = false;
    WriteSettingsFile(project, Dir.Path("r.VRLP"));

    const auto run = Cli({"compose", Dir.Path("r.VRLP"), "-o", Dir.Path("out.nfo")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    // The expected sheet comes from the file read back, not from `project`, so whatever the format
    // itself changes is the same on both sides. The reader leaves the empty fill empty; the single
    // space is a later step of the command, which the test does by hand.
    TNfoProject loaded = ReadSettingsFile(Dir.Path("r.VRLP"));
    EXPECT_EQ(loaded.TitleFill, "");
    loaded.TitleFill = " ";
    const std::string expected = Composed(loaded);
    EXPECT_EQ(Slurp(Dir.Path("out.nfo")), expected);
    // The name already ends in .nfo, so no second extension may be added to it.
    EXPECT_FALSE(std::filesystem::exists(Dir.Path("out.nfo.NFO")));
    // "-" names standard output, and the bytes must be the same as those written to the file.
    EXPECT_EQ(Cli({"compose", Dir.Path("r.VRLP"), "-o", "-"}).Out, expected);
    EXPECT_EQ(Cli({"compose", Dir.Path("r.VRLP"), "--utf8"}).Out, Cp437TextToUtf8(expected));
}

TEST_F(CliTest, OverridesFieldsAfterLoading)
{
    // One line for each kind of line end: LF, CR and CRLF. Texts hold CRLF, so "unix line\nmac
    // line\r" must arrive as "unix line\r\nmac line\r\n", while the CRLF already there must not be
    // doubled.
    Spit(Dir.Path("desc.txt"), "unix line\nmac line\rdos line\r\n");
    // Keys are matched without regard to case: release-version and Release-Tools both find their
    // fields. OA=0 is the key behind AddCredit.
    const auto run = Cli({"compose", "--set", "release-version=2.5", "--set", "Release-Tools=0", "--set", "OA=0",
                          "--text", "information-text=" + Dir.Path("desc.txt")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    TNfoProject project;
    project.Version = "2.5";
    project.ReleaseIsTools = false;
    project.AddCredit = false;
    project.InformationText = "unix line\r\nmac line\r\ndos line\r\n";
    EXPECT_EQ(run.Out, Composed(project));
}

TEST_F(CliTest, MissingPictureWarnsWritesTheRestAndExitsWithOne)
{
    // No picture file is named here at all, which is another message than the one for a named file
    // that cannot be found.
    const auto run = Cli({"compose", "--set", "Title-Text=0", "-o", Dir.Path("out.nfo")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "plakarto-cli: warning: the title is a picture (Title-Text=0) but no picture file is named "
                       "(Title-FileName); the sheet is written without its title\n");
    // The expected record still says that its title is a picture, so Composed leaves the title out
    // just as the command has to.
    TNfoProject project;
    project.TitleIsText = false;
    EXPECT_EQ(Slurp(Dir.Path("out.nfo")), Composed(project));
}

TEST_F(CliTest, PictureRemarksAreWarningsAndTheRunSucceeds)
{
    const std::string logo = Dir.Path("logo.ans");
    // ESC [1;31m is a colour sequence in front of two full blocks. Removing it is worth a remark
    // but loses no part of the picture, hence status 0 and not 1.
    Spit(logo, "\x1B[1;31m\xDB\xDB logo\r\n");
    const auto run =
        Cli({"compose", "--set", "Title-Text=0", "--set", "Title-FileName=" + logo, "-o", Dir.Path("out.nfo")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "plakarto-cli: warning: \"" + logo + "\": ANSI codes were removed\n");
    // Nine bytes make the first row: two blocks, a space, the four letters of "logo", CR and LF.
    EXPECT_EQ(Slurp(Dir.Path("out.nfo")).substr(0, 9), "\xDB\xDB logo\r\n");
}

TEST_F(CliTest, ErrorsExitWithTwoAndWriteNothing)
{
    // Nearly every case below aims at this file or names it as one of two outputs; its old
    // contents show that a command which fails leaves its output alone.
    Spit(Dir.Path("keep.nfo"), "old");
    // A folder with a settings file's name can be neither read as input nor replaced as output;
    // the cases try it both ways.
    std::filesystem::create_directory(Dir.Path("folder.VRLP"));
    // The cases cover unreadable inputs, bad options and keys, options given twice, unusable
    // outputs, and a missing or unknown command. After "--" even -o is an operand, so that case
    // names no output at all.
    const std::vector<std::vector<std::string>> cases = {
        {"compose", Dir.Path("absent.VRLP"), "-o", Dir.Path("keep.nfo")},
        {"compose", Dir.Path("folder.VRLP"), "-o", Dir.Path("keep.nfo")},
        {"compose", "--bogus", "-o", Dir.Path("keep.nfo")},
        {"compose", "--set", "No-Such-Key=1", "-o", Dir.Path("keep.nfo")},
        {"compose", "--set", "Title-Title", "-o", Dir.Path("keep.nfo")},
        {"compose", "--set", "Title-Title=two\nlines", "-o", Dir.Path("keep.nfo")},
        {"compose", "--text", "Information-Text=" + Dir.Path("absent.txt"), "-o", Dir.Path("keep.nfo")},
        {"compose", "--text", "Release-URL=" + Dir.Path("keep.nfo"), "-o", Dir.Path("keep.nfo")},
        {"compose", "-o"},
        {"compose", "-o", Dir.Path("a.nfo"), "-o", Dir.Path("keep.nfo")},
        {"compose", "-f", "png", "--format", "nfo", "-o", Dir.Path("keep.nfo")},
        {"compose", "--utf8", "--format", "nfo", "-o", Dir.Path("keep.nfo")},
        {"compose", "--format", "gif", "-o", Dir.Path("keep.nfo")},
        {"compose", "--scale", "1", "--scale", "2", "--png", Dir.Path("keep.nfo")},
        {"compose", "--", "--help", "-o", Dir.Path("keep.nfo")},
        {"render", "-", "-o", Dir.Path("keep.nfo"), "-o", Dir.Path("a.png")},
        {"settings", "-o", Dir.Path("keep.nfo"), "-o", Dir.Path("keep.nfo")},
        {"compose", "-o", Dir.Path("no/such/folder/out.nfo")},
        {"compose", "-o", Dir.Path("folder.VRLP")},
        {"settings", "-o", Dir.Path("folder.VRLP")},
        {"settings"},
        {"frobnicate"},
        {},
    };
    for (const auto& args : cases) {
        const auto run = Cli(args);
        // The arguments joined into one line tell in a failure message which case it was.
        std::string shown;
        for (const auto& arg : args)
            shown += arg + " ";
        EXPECT_EQ(run.Status, 2) << shown;
        EXPECT_EQ(run.Out, "") << shown;
        EXPECT_FALSE(run.Err.empty()) << shown;
        EXPECT_EQ(Slurp(Dir.Path("keep.nfo")), "old") << shown;
    }
    // The two entries are keep.nfo and folder.VRLP. An a.nfo or a.png written before the second -o
    // was noticed would make a third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path("")), {}), 2); // no stray temporary files
}

TEST_F(CliTest, UsageMistakesSayWhat)
{
    // Message is a part that standard error must contain, not the whole of it.
    struct Case {
        std::vector<std::string> Args;
        const char* Message;
    };
    // The output names here are relative and so lie outside the temporary folder. Each command has
    // to be refused before it opens an output, or the test would leave files in the working
    // folder.
    const Case cases[] = {
        {{"compose", "-o", "a.nfo", "-o", "b.nfo"}, "plakarto-cli: compose: -o can be given only once\n"},
        {{"render", "-f", "png", "--format", "png", "-o", "a.png"},
         "plakarto-cli: render: -f/--format can be given only once\n"},
        {{"compose", "--format", "gif"}, "plakarto-cli: --format: unknown format \"gif\" (nfo, utf8, png, svg, pdf, html)\n"},
        {{"compose", "--utf8", "-f", "utf8"}, "--utf8 and --format both name the format"},
        {{"fonts", "--bogus"}, "plakarto-cli: fonts: unknown option --bogus\n"},
        {{"compose", "--set"}, "plakarto-cli: --set needs an argument\n"},
        {{"render", "-o", "x.jpg"},
         "plakarto-cli: render: no format has the extension .jpg of \"x.jpg\" (nfo, utf8, png, svg, pdf, html); name "
         "one with --format\n"},
    };
    for (const Case& c : cases) {
        const auto run = Cli(c.Args);
        EXPECT_EQ(run.Status, 2) << c.Message;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
    // Twenty bytes fill the Release-Version field exactly and are accepted;
    // RecordMistakesAreRefusedByName shows that 21 are refused.
    EXPECT_EQ(Cli({"compose", "--set", "Release-Version=" + std::string(20, 'v')}).Status, 0);
}

TEST_F(CliTest, ValuesLongerThanTheirFieldsFromAFileAreUsedWholeAndNamed)
{
    // A settings file's values are stored and used whole; the warning names
    // the keys once a row is wider than the sheet.
    struct Case {
        // Raw lines of the settings file, put in below the section header; a case can hold
        // several, parted by CRLF.
        std::string Entries;
        std::string Warning; // empty: none
    };
    // The first case is one byte over its field, 76 against 75. The second has two values that are
    // too long and expects both in one warning, joined by a semicolon. The last is longer than its
    // field but makes no row too wide, so nothing is said.
    const Case cases[] = {
        {"Release-URL=" + std::string(76, 'u'),
         "plakarto-cli: warning: rows of the sheet are wider than 78 columns: Release-URL holds 76 bytes where its "
         "field takes 75\n"},
        {"Release-ProgramName=" + std::string(70, 'p') + "\r\nRelease-Version=" + std::string(22, 'v'),
         "plakarto-cli: warning: rows of the sheet are wider than 78 columns: Release-ProgramName holds 70 bytes "
         "where its field takes 50; Release-Version holds 22 bytes where its field takes 20\n"},
        // Longer than its field, and still within its cell.
        {"Release-Date=" + std::string(25, 'd'), ""},
    };
    for (const Case& c : cases) {
        // Title-Text=1 makes the title a text, so no warning about a picture mixes with the one
        // under test.
        Spit(Dir.Path("long.VRLP"), "[Vorlane]\r\nTitle-Text=1\r\n" + c.Entries + "\r\n");
        const auto run = Cli({"compose", Dir.Path("long.VRLP"), "-o", Dir.Path("long.nfo")});
        EXPECT_EQ(run.Status, 0) << c.Entries;
        // Compared whole: an empty Warning demands a run that says nothing.
        EXPECT_EQ(run.Err, c.Warning);
        TNfoProject project = ReadSettingsFile(Dir.Path("long.VRLP"));
        // The command composes the loaded record after the fill rule, so the expected record needs
        // the same step before it is composed.
        project.ApplyFillRule();
        EXPECT_EQ(Slurp(Dir.Path("long.nfo")), nfo::test::Composed(project)) << c.Entries;
    }
}

TEST_F(CliTest, DoubleDashEndsTheOptions)
{
    // After --, "--sample" is a font name (and no offered one).
    const auto fonts = Cli({"fonts", "--", "--sample", "pagga"});
    // One name that is not offered fails the whole command, although pagga beside it is a valid
    // font.
    EXPECT_EQ(fonts.Status, 2);
    EXPECT_NE(fonts.Err.find("\"--sample\" is no offered banner font"), std::string::npos) << fonts.Err;
    EXPECT_EQ(Cli({"fonts", "--", "pagga"}).Out, "pagga\n");
    // For compose the operand is a settings file, so "--help" is looked for as a file and fails
    // under that name instead of printing the help.
    const auto settings = Cli({"compose", "--", "--help"});
    EXPECT_EQ(settings.Status, 2);
    EXPECT_NE(settings.Err.find("\"--help\""), std::string::npos) << settings.Err;
}

// The format of -o: named by --format (or --utf8), else picked by the
// extension, else the sheet's bytes.
TEST_F(CliTest, OutputFormatComesFromItsNameOrTheExtension)
{
    const std::string sheet = Composed(TNfoProject{});
    // --png writes a picture whatever the file is called, which gives a reference for the -o
    // cases. Comparing whole files also demands that drawing one sheet twice gives the same bytes.
    ASSERT_EQ(Cli({"compose", "--png", Dir.Path("reference.png")}).Status, 0);
    const std::string png = Slurp(Dir.Path("reference.png"));
    // A PNG file starts with the byte 0x89 and then the letters PNG, so the check skips byte 0.
    // ASSERT stops here, since every png case below leans on this reference.
    ASSERT_EQ(png.substr(1, 3), "PNG");
    struct Case {
        std::vector<std::string> Options;
        const char* Out;
        std::string Expected;
    };
    // Extensions count in either case, and an unknown one such as .dat falls back to the sheet's
    // bytes. A named format beats the extension: --format png fills sheet.nfo with a picture, and
    // --utf8 fills sheet.png with text.
    const Case cases[] = {
        {{}, "sheet.png", png},
        {{}, "SHEET.PNG", png},
        {{}, "sheet.txt", Cp437TextToUtf8(sheet)},
        {{}, "sheet.NFO", sheet},
        {{}, "sheet.dat", sheet},
        {{"--format", "png"}, "sheet.nfo", png},
        {{"-f", "UTF8"}, "sheet.png", Cp437TextToUtf8(sheet)},
        {{"--utf8"}, "sheet.png", Cp437TextToUtf8(sheet)},
        {{"-f", "nfo"}, "sheet.txt", sheet},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"compose", "-o", Dir.Path(c.Out)};
        // The options are put after -o, so the format must be settled once the whole command line
        // is read, not when the output name is met.
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const auto run = Cli(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        // Compared with == inside EXPECT_TRUE, so a mismatch reports the file's name and does not
        // print two binary files.
        EXPECT_TRUE(Slurp(Dir.Path(c.Out)) == c.Expected) << c.Out;
    }
    // Standard output has no extension: the bytes unless a format is named.
    EXPECT_TRUE(Cli({"compose", "-o", "-"}).Out == sheet);
    // Naming a format works without -o too: the picture goes to standard output.
    EXPECT_TRUE(Cli({"compose", "-f", "png"}).Out == png);
    // render draws unless the name or --format asks for the text.
    Spit(Dir.Path("in.nfo"), "\xDB\r\n");
    // render reads the sheet byte DB and writes U+2588 as UTF-8; the CRLF stays as it is.
    ASSERT_EQ(Cli({"render", Dir.Path("in.nfo"), "-o", Dir.Path("art.txt")}).Status, 0);
    EXPECT_EQ(Slurp(Dir.Path("art.txt")), "\u2588\r\n");
    // With no extension to go by, compose falls back to the sheet's bytes but render falls back to
    // a PNG.
    EXPECT_EQ(Cli({"render", Dir.Path("in.nfo"), "-o", "-"}).Out.substr(1, 3), "PNG");
}

TEST_F(CliTest, SettingsCommandWritesTheOverriddenRecord)
{
    TNfoProject project;
    project.TitleName = "TEMPLATE";
    WriteSettingsFile(project, Dir.Path("t.VRLP"));
    const auto run = Cli({"settings", Dir.Path("t.VRLP"), "--set", "Release-Size=12 MB", "-o", Dir.Path("r.VRLP")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The expected record is the template read back with one field changed. Comparing whole
    // records then catches any other field that the command altered.
    TNfoProject expected = ReadSettingsFile(Dir.Path("t.VRLP"));
    expected.Size = "12 MB";
    EXPECT_EQ(ReadSettingsFile(Dir.Path("r.VRLP")), expected);
}

TEST_F(CliTest, HelpAndVersion)
{
    // Help is reached by an option, by a command and by -h after other options. The third case
    // shows that -h wins over an -o given before it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"compose", "--help"}, {"compose", "-o", "x", "-h"},
          {"help", "compose"}}) {
        const auto run = Cli(args);
        EXPECT_EQ(run.Status, 0);
        EXPECT_NE(run.Out.find("plakarto-cli compose"), std::string::npos);
    }
    const auto version = Cli({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "plakarto-cli 1.0\n");
}

TEST_F(CliTest, HelpShowsEveryCommandOptionAndFormatOfTheTables)
{
    // The tables the parser uses are walked here, so a command, option or format added to them
    // without a help text fails this test.
    const std::string usage = Cli({"--help"}).Out;
    for (const cli::TCommand* command : cli::Commands()) {
        const std::string name(command->Name);
        // The line break and two spaces tie the match to the start of a list line; a mention
        // inside a sentence does not count.
        EXPECT_NE(usage.find("\n  plakarto-cli " + name + " "), std::string::npos) << name;
        const auto help = Cli({name, "--help"});
        EXPECT_EQ(help.Status, 0);
        // rfind with position 0 can match only at the very start, so this asks whether the text
        // begins with the usage line.
        EXPECT_EQ(help.Out.rfind("Usage: plakarto-cli " + name + " ", 0), 0u) << help.Out;
        // Every limit a text names is read from its constant.
        EXPECT_EQ(help.Out.find("${"), std::string::npos) << help.Out;
        // The words of the synopsis, without their brackets and dots.
        std::vector<std::string> words;
        std::istringstream synopsis{std::string(command->Synopsis)};
        for (std::string word; synopsis >> word;) {
            // Opening brackets are cut in front, closing brackets and dots behind: for "[-o" start
            // is 1 and the last kept index is 2, so substr(1, 2) gives "-o". A word made of "["
            // alone has no start, and substr would throw.
            const std::size_t start = word.find_first_not_of('[');
            words.push_back(word.substr(start, word.find_last_not_of("].") + 1 - start));
        }
        for (const cli::TOption* option : command->Options) {
            // The same spelling must stand in the command's own help and in the general one, in
            // both at the start of a line and followed by two spaces.
            const std::string spelling = cli::OptionSpelling(*option);
            EXPECT_NE(help.Out.find("\n  " + spelling + "  "), std::string::npos) << name << " " << spelling;
            EXPECT_NE(usage.find("\n  " + spelling + "  "), std::string::npos) << spelling;
            // An option may lack a short or a long name. The empty one is skipped, because a lone
            // "]" in the synopsis becomes an empty word and would match it.
            const bool inSynopsis = std::ranges::any_of(words, [&](const std::string& word) {
                return (!option->Short.empty() && word == option->Short) ||
                       (!option->Long.empty() && word == option->Long);
            });
            EXPECT_TRUE(inSynopsis) << name << " " << spelling;
        }
    }
    EXPECT_EQ(usage.find("${"), std::string::npos) << usage;
    // The numbers are built from DizLines and DizWidth, so the help has to follow when those
    // constants change.
    EXPECT_NE(Cli({"diz", "--help"}).Out.find("at most " + std::to_string(DizLines) + " lines of " +
                                              std::to_string(DizWidth) + " columns"),
              std::string::npos);
    // The exporters' names are searched from this heading on, so a format mentioned earlier in the
    // help does not pass for an entry of the list.
    const std::size_t formats = usage.find("\nFormats (--format):\n");
    ASSERT_NE(formats, std::string::npos);
    for (const TExporter* exporter : Exporters())
        EXPECT_NE(usage.find(" " + std::string(exporter->Name), formats), std::string::npos) << exporter->Name;
}

TEST_F(CliTest, HelpListsEveryKeyOfTheKeyTable)
{
    const std::string help = Cli({"--help"}).Out;
    const std::size_t settings = help.find("\nSettings keys:");
    const std::size_t texts = help.find("\nText keys (--text):");
    ASSERT_NE(settings, std::string::npos);
    ASSERT_NE(texts, std::string::npos);
    for (const TSettingsKey& key : SettingsKeys) {
        // The search starts at the settings heading and takes the first hit. A key of kind Lines
        // must therefore appear first below the text heading and the others above it; a Lines key
        // listed in both places would fail.
        const std::size_t at = help.find(" " + std::string(key.Key), settings);
        ASSERT_NE(at, std::string::npos) << key.Key;
        EXPECT_EQ(at > texts, key.Kind == TSettingsKind::Lines) << key.Key;
    }
}

// The program itself: its exit statuses and standard streams.
TEST_F(CliTest, WholeProcessWritesToItsStreamsAndExitsWithItsStatus)
{
    // Standard output is a real descriptor here, so this also checks that code page 437 bytes and
    // CRLF leave the process unchanged.
    const auto sheet = test::CliProcess({"compose", "--set", "OA=0"});
    EXPECT_EQ(sheet.Status, 0) << sheet.Err;
    TNfoProject project;
    project.AddCredit = false;
    EXPECT_EQ(sheet.Out, Composed(project));

    // Status 1 has to come through as the exit status of the process, not just as the value RunCli
    // returns.
    const auto missing = test::CliProcess({"compose", "--set", "Title-Text=0"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err.rfind("plakarto-cli: warning: the title is a picture", 0), 0u) << missing.Err;

    const auto error = test::CliProcess({"compose", Dir.Path("absent.VRLP")});
    EXPECT_EQ(error.Status, 2);
    EXPECT_EQ(error.Out, "");
    EXPECT_EQ(error.Err.rfind("plakarto-cli: ", 0), 0u) << error.Err;

    // Binary data in both directions: a lone DB byte is read from standard input, and a PNG goes
    // to standard output.
    const auto rendered = test::CliProcess({"render", "-", "-o", "-"}, "\xDB\r\n");
    EXPECT_EQ(rendered.Status, 0) << rendered.Err;
    EXPECT_EQ(rendered.Out.substr(1, 3), "PNG");
}

TEST_F(CliTest, RealFilesIn)
{
    // A settings file beside its picture, stored with a relative path.
    std::filesystem::create_directories(Dir.Path("release"));
    // The mark EF BB BF must be dropped and each E2 96 88 become the single byte DB, so the art
    // ends up as two bytes and CRLF.
    Spit(Dir.Path("release/logo.nfo"), "\xEF\xBB\xBF\xE2\x96\x88\xE2\x96\x88\r\n"); // UTF-8 art with a mark
    Spit(Dir.Path("release/r.VRLP"), "[Vorlane]\r\nTitle-Text=0\r\nTitle-FileName=logo.nfo\r\nOA=0\r\n");
    Spit(Dir.Path("release/gone.VRLP"), "[Vorlane]\r\nTitle-Text=0\r\nTitle-FileName=gone.nfo\r\n");
    // A small box drawing with no section or key, given below where a settings file is expected.
    Spit(Dir.Path("sheet.nfo"), "\xC9\xCD\xBB\r\n\xBA hi \xBA\r\n");

    // ReadSettingsFile takes the relative logo.nfo as lying beside the settings file. The ASSERT
    // on the first four bytes makes sure the picture really loaded; otherwise both sides could
    // agree on a sheet without a title.
    TNfoProject expected = ReadSettingsFile(Dir.Path("release/r.VRLP"));
    const std::string sheet = Composed(expected);
    ASSERT_EQ(sheet.substr(0, 4), "\xDB\xDB\r\n");

    // The working folder belongs to the whole process. The runs are made between the two calls and
    // checked only after it is restored, so failed checks cannot leave later tests in "/".
    const auto oldFolder = std::filesystem::current_path();
    std::filesystem::current_path("/");
    const auto fromElsewhere = Cli({"compose", Dir.Path("release/r.VRLP")});
    // The same settings by way of standard input: the bytes are equal, but no folder comes with
    // them.
    const auto fromInput = Cli({"compose", "-"}, Slurp(Dir.Path("release/r.VRLP")));
    const auto gone = Cli({"compose", Dir.Path("release/gone.VRLP"), "-o", Dir.Path("gone.nfo")});
    const auto goneSettings = Cli({"settings", Dir.Path("release/gone.VRLP"), "-o", Dir.Path("gone.VRLP")});
    const auto notSettings = Cli({"compose", Dir.Path("sheet.nfo"), "-o", Dir.Path("out.nfo")});
    std::filesystem::current_path(oldFolder);

    EXPECT_EQ(fromElsewhere.Status, 0) << fromElsewhere.Err;
    EXPECT_EQ(fromElsewhere.Out, sheet);
    // Standard input has no folder: its relative picture is looked for in the working folder.
    EXPECT_EQ(fromInput.Status, 1);
    EXPECT_NE(fromInput.Err.find("plakarto-cli: warning: the title picture \"logo.nfo\""), std::string::npos)
        << fromInput.Err;
    // compose and settings treat a missing picture alike: status 1 and a warning that names it.
    for (const auto* run : {&gone, &goneSettings}) {
        EXPECT_EQ(run->Status, 1);
        EXPECT_NE(run->Err.find("\"gone.nfo\""), std::string::npos) << run->Err;
    }
    // The sheet is written all the same; only its title is lacking.
    EXPECT_TRUE(std::filesystem::exists(Dir.Path("gone.nfo")));
    EXPECT_EQ(notSettings.Status, 2);
    EXPECT_NE(notSettings.Err.find("is not a settings file"), std::string::npos) << notSettings.Err;
    EXPECT_FALSE(std::filesystem::exists(Dir.Path("out.nfo")));
}

TEST_F(CliTest, WrapWordsIsASetting)
{
    TNfoProject project;
    // The text has 3 + 60 + 1 + 20 = 84 characters, too many for one row of a 78-column sheet, so
    // it must break and the two ways of breaking can differ.
    project.InformationText = "ab " + std::string(60, 'c') + " " + std::string(20, 'd');
    WriteSettingsFile(project, Dir.Path("f.VRLP"));
    project = ReadSettingsFile(Dir.Path("f.VRLP"));
    // Run first without the override, to show that the setting stored in the file is the one used.
    EXPECT_EQ(Cli({"compose", Dir.Path("f.VRLP")}).Out, Composed(project));
    project.WrapWords = true;
    const auto run = Cli({"compose", Dir.Path("f.VRLP"), "--set", "Wrap-Words=1"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, Composed(project));
    // With words kept whole, the run of d gets a row of its own: border, 3 blanks, 20 letters, 53
    // blanks and border make 78 columns. A break inside the word would leave no such row.
    EXPECT_NE(run.Out.find("\xBA   " + std::string(20, 'd') + std::string(53, ' ') + "\xBA"), std::string::npos);
}

TEST_F(CliTest, BigLetterTitles)
{
    TNfoProject project;
    project.TitleName = "ACME";
    project.TitleFont = "pagga";
    const auto run = Cli({"compose", "--set", "Title-Font=pagga", "--set", "Title-Title=ACME"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, Composed(project));
    // Each letter of ACME is 4 columns wide, 16 in all, and (78 - 16) / 2 = 31 blanks stand on
    // each side. With CR and LF the row is 80 bytes.
    EXPECT_EQ(run.Out.substr(0, 80), std::string(31, ' ') + "\xB0\xDB\xDF\xDB\xB0\xDB\xDF\xDF\xB0\xDB\xDC\xDB\xB0\xDB\xDF\xDF" +
                                        std::string(31, ' ') + "\r\n");

    // Settings files bring the font back.
    ASSERT_EQ(Cli({"settings", "--set", "Title-Font=pagga", "--set", "Title-Title=ACME", "-o", Dir.Path("f.VRLP")}).Status, 0);
    EXPECT_EQ(Cli({"compose", Dir.Path("f.VRLP")}).Out, Composed(ReadSettingsFile(Dir.Path("f.VRLP"))));
    EXPECT_EQ(ReadSettingsFile(Dir.Path("f.VRLP")).TitleFont, "pagga");

    // A font that is not offered is refused when it is set, with its name quoted, and no sheet is
    // written in some other font instead.
    for (const char* font : {"smblock", "no-such-font"}) {
        const auto refused = Cli({"compose", "--set", std::string("Title-Font=") + font, "-o", Dir.Path("out.nfo")});
        EXPECT_EQ(refused.Status, 2);
        EXPECT_NE(refused.Err.find(std::string("\"") + font + "\""), std::string::npos) << refused.Err;
        EXPECT_FALSE(std::filesystem::exists(Dir.Path("out.nfo")));
    }
}

TEST_F(CliTest, FontsListsTheOfferedFontsAndSamplesThem)
{
    const auto list = Cli({"fonts"});
    EXPECT_EQ(list.Status, 0);
    // The list has one name on a line. The line break put in front lets the first name match as
    // well, and the breaks on both sides make it a match of whole lines, so "big" is not found
    // inside a longer name.
    for (const char* offered : {"\npagga\n", "\nmono9\n", "\nstandard\n", "\nbig\n", "\nslant\n"})
        EXPECT_NE(("\n" + list.Out).find(offered), std::string::npos) << offered;
    for (const char* refused : {"\nsmblock\n", "\nfuture\n"})
        EXPECT_EQ(("\n" + list.Out).find(refused), std::string::npos) << refused;

    // The sample has the same 31 blanks as the title in BigLetterTitles, but its blocks come as
    // UTF-8: B0 DB DF DB there is U+2591 U+2588 U+2580 U+2588 here.
    const auto sample = Cli({"fonts", "--sample", "ACME", "pagga"});
    EXPECT_EQ(sample.Status, 0);
    EXPECT_EQ(sample.Out.rfind("pagga\n" + std::string(31, ' ') + "\u2591\u2588\u2580\u2588", 0), 0u) << sample.Out;
    // A font that is not offered is an error, with or without a sample, and nothing is listed.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"fonts", "nosuchfont"},
             {"fonts", "--sample", "ACME", "pagga", "smblock"}}) {
        // In the second command pagga could be sampled. The empty output shows that the names are
        // checked before the first sample is printed.
        const auto refused = Cli(args);
        EXPECT_EQ(refused.Status, 2);
        EXPECT_EQ(refused.Out, "");
        EXPECT_NE(refused.Err.find("is no offered banner font"), std::string::npos) << refused.Err;
    }
    EXPECT_EQ(Cli({"fonts", "--sample", "\xE2\x98\x83"}).Status, 2); // a snowman has no byte
}

TEST_F(CliTest, FontsFitListsTheFontsThatSuitTheTextFirst)
{
    // The fonts are named in another order than the expected one, so the order in the output is
    // the command's own ranking.
    const auto fit = Cli({"fonts", "--fit", "ACME RELEASE GROUP", "big", "term", "standard", "mini"});
    EXPECT_EQ(fit.Status, 0) << fit.Err;
    // mini fits on one band, standard and big need two, in fewer rows for standard.
    EXPECT_EQ(fit.Out, "term\t18\t1\nmini\t64\t3\nstandard\t105\t11\nbig\t120\t20\n");
    // A font that is not offered, or a text that code page 437 cannot hold, is refused here as it
    // is with --sample.
    EXPECT_EQ(Cli({"fonts", "--fit", "ACME", "smblock"}).Status, 2);
    EXPECT_EQ(Cli({"fonts", "--fit", "\xE2\x98\x83"}).Status, 2);
}

TEST_F(CliTest, OutputsNeverDestroyWhatTheyReplace)
{
    const std::string nodes = Dir.Path("null");
    // Making device nodes takes privileges that an ordinary user lacks. Where mknod fails, the
    // device checks are skipped and the rest of the test still runs.
    const bool haveNodes = ::mknod(nodes.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                           ::mknod(Dir.Path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    if (haveNodes) {
        // A device is written into, never replaced by a file; a full one is an error.
        EXPECT_EQ(Cli({"compose", "-o", Dir.Path("null")}).Status, 0);
        EXPECT_TRUE(std::filesystem::is_character_file(Dir.Path("null")));
        const auto full = Cli({"compose", "-o", Dir.Path("full")});
        EXPECT_EQ(full.Status, 2);
        // Opening this device succeeds and only the write fails, so the error of the write itself
        // has to reach the user.
        EXPECT_NE(full.Err.find("No space left on device"), std::string::npos) << full.Err;
        EXPECT_TRUE(std::filesystem::is_character_file(Dir.Path("full")));
    }
    // A link stays a link; its target gets the sheet.
    Spit(Dir.Path("target.nfo"), "old");
    // The link's target is relative and is resolved from the link's own folder, not from the
    // working folder.
    std::filesystem::create_symlink("target.nfo", Dir.Path("link.nfo"));
    EXPECT_EQ(Cli({"compose", "-o", Dir.Path("link.nfo")}).Status, 0);
    // Putting a finished file in place under the link's name would replace the link and leave the
    // target old; both are checked.
    EXPECT_TRUE(std::filesystem::is_symlink(Dir.Path("link.nfo")));
    EXPECT_EQ(Slurp(Dir.Path("target.nfo")), Composed(TNfoProject{}));
}

// Mistakes a new user made, each refused in words that name the key or file.
TEST_F(CliTest, RecordMistakesAreRefusedByName)
{
    // As in UsageMistakesSayWhat, Message is a part of standard error.
    struct Case {
        std::vector<std::string> Args;
        const char* Message;
    };
    // Keys are reported in the table's spelling, so oa comes back as OA. A near miss gets a
    // suggestion; for Nothing-Like-It the line break right after the quote proves there is none.
    // The last two cases are one byte over their fields: --set refuses what a settings file may
    // hold with a warning at most.
    const Case cases[] = {
        {{"compose", "--set", "Title-Text=yes"}, "--set Title-Text: a flag takes 1 or 0, not \"yes\""},
        {{"compose", "--set", "oa=2"}, "--set OA: a flag takes 1 or 0, not \"2\""},
        {{"compose", "--set", "Release-Packaged=X"}, "unknown key \"Release-Packaged\" (did you mean Release-Pacjaged?)"},
        {{"compose", "--text", "Information-Txt=x"}, "unknown key \"Information-Txt\" (did you mean Information-Text?)"},
        {{"compose", "--set", "Nothing-Like-It=1"}, "unknown key \"Nothing-Like-It\"\n"},
        {{"compose", "--set", "Release-Version=" + std::string(21, 'v')},
            "Release-Version: the value is 21 bytes, more than the 20 its field takes"},
        {{"settings", "--set", "Title-Title=" + std::string(74, 'T'), "-o", "-"},
            "Title-Title: the value is 74 bytes, more than the 73 its field takes"},
    };
    for (const Case& c : cases) {
        const auto run = Cli(c.Args);
        EXPECT_EQ(run.Status, 2) << c.Message;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
}

TEST_F(CliTest, OnlyAPictureTitleLooksForItsPicture)
{
    TNfoProject project;
    project.TitlePictureFile = "art/logo.nfo"; // beside the settings file, which is read from elsewhere
    // The path stays the same in both rounds and only the kind of title changes, so any difference
    // comes from Title-Text. A path that no one needs must cause no warning.
    for (const bool picture : {false, true}) {
        project.TitleIsText = !picture;
        WriteSettingsFile(project, Dir.Path("s.VRLP"));
        // The file's bytes go in through standard input, so the relative path has no folder of its
        // own to start from.
        const auto run = Cli({"compose", "-", "-o", Dir.Path("out.nfo")}, Slurp(Dir.Path("s.VRLP")));
        EXPECT_EQ(run.Status, picture ? 1 : 0) << run.Err;
        EXPECT_EQ(run.Err.empty(), !picture) << run.Err;
        if (picture) {
            EXPECT_EQ(run.Err, "plakarto-cli: warning: the title picture \"art/logo.nfo\" (Title-FileName) of the "
                               "settings file was not found\n");
        }
    }
}

TEST_F(CliTest, AnOutputThatIsAnInputIsRefusedUntouched)
{
    WriteSettingsFile(TNfoProject{}, Dir.Path("s.VRLP"));
    Spit(Dir.Path("p.nfo"), "\xDB\r\n");
    Spit(Dir.Path("t.txt"), "text\r\n");
    std::filesystem::create_symlink("s.VRLP", Dir.Path("link.VRLP"));
    // The bytes before the runs, for comparing at the end.
    const std::string settings = Slurp(Dir.Path("s.VRLP"));
    // An output can meet an input under the same name, through a link, as a --text file or as the
    // target of --png. For settings only the --text file is tried, because writing over its own
    // settings file is allowed; see SettingsUpdatesItsOwnSettingsFileInPlace.
    const std::vector<std::string> cases[] = {
        {"compose", Dir.Path("s.VRLP"), "-o", Dir.Path("s.VRLP")},
        {"compose", Dir.Path("s.VRLP"), "-o", Dir.Path("link.VRLP")},
        {"compose", "--text", "Install-Text=" + Dir.Path("t.txt"), "-o", Dir.Path("t.txt")},
        {"compose", Dir.Path("s.VRLP"), "--png", Dir.Path("s.VRLP")},
        {"settings", "--text", "Install-Text=" + Dir.Path("t.txt"), "-o", Dir.Path("t.txt")},
        {"render", Dir.Path("p.nfo"), "-o", Dir.Path("p.nfo")},
    };
    // Every case names its output last, so args.back() tells which one failed.
    for (const std::vector<std::string>& args : cases) {
        const auto run = Cli(args);
        EXPECT_EQ(run.Status, 2) << args.back();
        EXPECT_NE(run.Err.find("is also an input"), std::string::npos) << run.Err;
    }
    EXPECT_EQ(Slurp(Dir.Path("s.VRLP")), settings);
    EXPECT_EQ(Slurp(Dir.Path("p.nfo")), "\xDB\r\n");
    EXPECT_EQ(Slurp(Dir.Path("t.txt")), "text\r\n");
}

// Every file a run reads is an input, and two names of one file are one
// output: a command writes each file once and never over what it read.
TEST_F(CliTest, ThePictureIsAnInputAndOneFileIsOneOutput)
{
    std::filesystem::create_directories(Dir.Path("o"));
    // The link points to the folder it lies in, so o/self is o again and a file there has a second
    // name. It also makes ".." matter: o/self/../art.nfo is art.nfo in the top folder, whereas
    // shortening the text alone would give o/art.nfo.
    std::filesystem::create_directory_symlink(".", Dir.Path("o/self"));
    Spit(Dir.Path("art.nfo"), "\xDB\r\n");
    TNfoProject project;
    project.TitleIsText = false;
    project.TitlePictureFile = Dir.Path("art.nfo");
    WriteSettingsFile(project, Dir.Path("s.VRLP"));
    Spit(Dir.Path("same.nfo"), "old\r\n");
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    // The picture counts as an input even with Title-Text=1, when the title does not use it. The
    // last two cases have outputs that meet each other, once through "./" and once through the
    // link.
    const Case cases[] = {
        {{"compose", Dir.Path("s.VRLP"), "-o", Dir.Path("art.nfo")}, "is also an input (\"" + Dir.Path("art.nfo")},
        {{"compose", Dir.Path("s.VRLP"), "--png", Dir.Path("art.nfo")}, "is also an input"},
        {{"compose", "--set", "Title-FileName=" + Dir.Path("art.nfo"), "--set", "Title-Text=1", "-o",
          Dir.Path("./art.nfo")},
         "is also an input"},
        {{"settings", Dir.Path("s.VRLP"), "-o", Dir.Path("art.nfo")}, "is also an input"},
        {{"diz", Dir.Path("s.VRLP"), "-o", Dir.Path("o/self/../art.nfo")}, "is also an input"},
        {{"compose", "-o", Dir.Path("same.nfo"), "--png", Dir.Path("./same.nfo")}, "are one file"},
        {{"compose", "-o", Dir.Path("o/new.nfo"), "--png", Dir.Path("o/self/new.nfo")}, "are one file"},
    };
    for (const Case& c : cases) {
        const auto run = Cli(c.Args);
        EXPECT_EQ(run.Status, 2) << c.Args.back();
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
    EXPECT_EQ(Slurp(Dir.Path("art.nfo")), "\xDB\r\n");
    EXPECT_EQ(Slurp(Dir.Path("same.nfo")), "old\r\n");
    // o/new.nfo never existed, so its two names had to be recognised as one before any file was
    // there to compare.
    EXPECT_FALSE(std::filesystem::exists(Dir.Path("o/new.nfo")));
}

// Names and values from inputs never reach the terminal as control codes.
TEST_F(CliTest, MessagesShowControlCharactersEscaped)
{
    // ESC ]2; up to BEL is the sequence with which xterm and its kin set the window title. Printed
    // raw, the key's name would act on the user's terminal.
    const auto run = Cli({"compose", "--set", "Title\x1B]2;pwned\x07=1"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Err, "plakarto-cli: --set: unknown key \"Title\\x1B]2;pwned\\x07\"\n");
    // A lone 9B is no UTF-8 and is escaped. C2 9B is valid UTF-8 but encodes the control character
    // U+009B, so both bytes are. The block E2 96 88 is printable and stays; 7F is a control again.
    // The literal is split after \x9B because the next letter would be read as a further hex
    // digit.
    EXPECT_EQ(nfo::cli::Shown("a\x9B" "b \xC2\x9B" "c \xE2\x96\x88 \x7F"), "a\\x9Bb \\xC2\\x9Bc \xE2\x96\x88 \\x7F");
}

// Saving over the loaded file is the window's ordinary Save; a script does
// the same with a template.
TEST_F(CliTest, SettingsUpdatesItsOwnSettingsFileInPlace)
{
    TNfoProject project;
    project.ProgramName = "Lamp";
    project.InformationText = "one\r\ntwo\r\n";
    project.TitleCustomText.clear(); // a lone empty line is not kept
    WriteSettingsFile(project, Dir.Path("s.VRLP"));
    // No field of the record holds this key. A file rewritten from the record alone would lose it,
    // so the save has to change the file that is there.
    IniWrite("Vorlane", "Own-Key", "kept", Dir.Path("s.VRLP"));
    std::filesystem::create_symlink("s.VRLP", Dir.Path("link.VRLP"));
    // The second round writes the same file through its link, and must neither replace the link
    // nor change the result.
    for (const std::string& out : {Dir.Path("s.VRLP"), Dir.Path("link.VRLP")}) {
        const auto run = Cli({"settings", Dir.Path("s.VRLP"), "--set", "Release-Version=1.3", "-o", out});
        EXPECT_EQ(run.Status, 0) << run.Err;
    }
    project.Version = "1.3";
    EXPECT_EQ(ReadSettingsFile(Dir.Path("s.VRLP")), project);
    EXPECT_EQ(IniRead("Vorlane", "Own-Key", Dir.Path("s.VRLP")), "kept");
    EXPECT_TRUE(std::filesystem::is_symlink(Dir.Path("link.VRLP")));
}

// Text from the command line is the user's UTF-8, entered as the window
// takes typed text; bytes that are no UTF-8 are code page 437 already.
TEST_F(CliTest, TextFromTheCommandLineBecomesCodePage437)
{
    // UTF-8 with a mark in front. The tab stands after the 5 columns of "Gr\x81\xE1e" and fills up
    // to column 8, which makes the 3 blanks expected below; counting UTF-8 bytes instead of
    // columns would give another number.
    Spit(Dir.Path("text.txt"), "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\t\xE2\x80\x94 Kr\xC3\xB8ll\r\n");
    // These bytes are not valid UTF-8, so they are kept as code page 437; only the tab after two
    // columns changes, into 6 blanks.
    Spit(Dir.Path("cp437.txt"), "\xB0\xB1\tGr\x81\xE1" "e\r\n");
    Spit(Dir.Path("nul.txt"), std::string("ok\nab\0c\n", 9));
    struct Case {
        std::vector<std::string> Args;
        // A pointer to a member lets one loop check a different field of the record in each case.
        std::string TNfoProject::*Field; // null: refused
        std::string Bytes;               // the field's bytes, or the error
        std::string Warning = {};
    };
    // Characters that code page 437 has, such as the u with two dots, are converted without a
    // word. Those with a look-alike are replaced and listed in a warning, each with its code
    // point. One with neither, like U+1F600, refuses the command.
    const Case cases[] = {
        {{"--set", "Release-Programmer=J\xC3\xBCrgen"}, &TNfoProject::Programmer, "J\x81rgen"},
        {{"--set", "Title-Title=GR\xC3\x9CN"}, &TNfoProject::TitleName, "GR\x9AN"},
        {{"--set", "Release-Fill=\xB0"}, &TNfoProject::ReleaseFill, "\xB0"},
        {{"--set", "Release-Programmer=it\xE2\x80\x99s \xE2\x80\x9Cme\xE2\x80\x9D"}, &TNfoProject::Programmer,
         "it's \"me\"",
         "plakarto-cli: warning: --set Release-Programmer: written with look-alikes for what code page 437 lacks: "
         "\xE2\x80\x99 (U+2019) "
         "as ', \xE2\x80\x9C (U+201C) as \", \xE2\x80\x9D (U+201D) as \"\n"},
        {{"--set", "Release-Programmer=a\tb"}, &TNfoProject::Programmer, "a       b"},
        {{"--text", "Information-Text=" + Dir.Path("text.txt")}, &TNfoProject::InformationText,
         "Gr\x81\xE1" "e   - Kroll\r\n",
         "plakarto-cli: warning: \"" + Dir.Path("text.txt") + "\": written with look-alikes for what code page 437 lacks: "
         "\xE2\x80\x94 (U+2014) as -, \xC3\xB8 (U+00F8) as o\n"},
        {{"--text", "Information-Text=" + Dir.Path("cp437.txt")}, &TNfoProject::InformationText,
         "\xB0\xB1      Gr\x81\xE1" "e\r\n"},
        {{"--set", "Release-Programmer=\xF0\x9F\x98\x80"}, nullptr,
         "plakarto-cli: --set Release-Programmer: U+1F600 \xF0\x9F\x98\x80 at column 1 has no code page 437 "
         "character\n"},
        {{"--text", "Install-Text=" + Dir.Path("nul.txt")}, nullptr,
         "plakarto-cli: \"" + Dir.Path("nul.txt") + "\": a NUL character at line 2, column 3 cannot be part of a "
         "text\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"settings"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        args.insert(args.end(), {"-o", Dir.Path("out.VRLP")});
        // Removed first, so a file left by the case before can neither satisfy this one nor hide
        // that a refused command wrote something.
        std::filesystem::remove(Dir.Path("out.VRLP"));
        const auto run = Cli(args);
        if (!c.Field) {
            EXPECT_EQ(run.Status, 2) << c.Args.back();
            EXPECT_EQ(run.Err, c.Bytes);
            EXPECT_FALSE(std::filesystem::exists(Dir.Path("out.VRLP")));
            continue;
        }
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, c.Warning);
        // Read back from the written file, so the check covers the stored bytes and not just the
        // record in memory.
        EXPECT_EQ(ReadSettingsFile(Dir.Path("out.VRLP")).*c.Field, c.Bytes) << c.Args.back();
    }
    // The sheet and the DIZ take the same bytes.
    TNfoProject project;
    project.Programmer = "J\x81rgen";
    EXPECT_EQ(Cli({"compose", "--set", "Release-Programmer=J\xC3\xBCrgen"}).Out, Composed(project));
    EXPECT_NE(Cli({"diz", "--set", "Release-ProgramName=J\xC3\xBCrgen"}).Out.find("J\x81rgen"), std::string::npos);
}

// A terminal gets text it can show; a pipe or file gets exactly the bytes asked for.
TEST_F(CliTest, StandardOutputThatIsATerminalGetsNoBinary)
{
    const std::string sheet = Composed(TNfoProject{});
    // Unasked, a terminal gets the sheet as UTF-8. Asking for nfo by name gives the raw bytes even
    // there.
    EXPECT_EQ(Cli({"compose"}, "", true).Out, Cp437TextToUtf8(sheet));
    EXPECT_EQ(Cli({"compose", "--format", "nfo"}, "", true).Out, sheet);
    EXPECT_EQ(Cli({"compose"}, "", false).Out, sheet);
    // The input given below matters only to render, which reads it through "-"; the compose
    // commands name no input.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"compose", "--png", "-"},
             {"compose", "-f", "png"}, {"render", "-", "-o", "-"}}) {
        const auto run = Cli(args, "\xDB\r\n", true);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find("is binary and standard output is a terminal: name a file with -o FILE"),
            std::string::npos) << run.Err;
        // The same arguments succeed when standard output is no terminal, so nothing but the
        // terminal caused the refusal.
        EXPECT_EQ(Cli(args, "\xDB\r\n", false).Status, 0);
    }
}

TEST_F(CliTest, StandardOutputByAnyNameIsWrittenInto)
{
    const std::string sheet = Composed(TNfoProject{});
    // These Linux paths all lead to the process's own descriptor 1. It takes a separate process to
    // test them: inside the test program they would be the test's own output and not the string
    // stream Cli collects.
    for (const char* name : {"/dev/stdout", "/proc/self/fd/1", "/dev/fd/1"}) {
        const auto run = test::CliProcess({"compose", "-o", name});
        EXPECT_EQ(run.Status, 0) << name << run.Err;
        EXPECT_EQ(run.Out, sheet) << name;
    }
    // The settings file goes there too.
    const auto settings = Cli({"settings", "--set", "Title-Title=PIPED", "-o", "-"});
    EXPECT_EQ(settings.Status, 0) << settings.Err;
    // Saved and read back, the piped output proves to be a complete settings file.
    Spit(Dir.Path("piped.VRLP"), settings.Out);
    EXPECT_EQ(ReadSettingsFile(Dir.Path("piped.VRLP")).TitleName, "PIPED");
}

TEST_F(CliTest, AFailedSecondOutputSaysTheFirstWasWritten)
{
    // The picture can be written, but the folder of the sheet does not exist. Status 2 alone would
    // suggest that nothing was written, so the message has to name the file that was.
    const auto run = Cli({"compose", "--png", Dir.Path("a.png"), "-o", Dir.Path("no/dir/b.NFO")});
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(std::filesystem::exists(Dir.Path("a.png")));
    EXPECT_NE(run.Err.find("(\"" + Dir.Path("a.png") + "\" was written)"), std::string::npos) << run.Err;
}

// No input grows without bound: each input byte makes one sheet row at most,
// and numbered keys far apart make no rows for the gap.
TEST_F(CliTest, ASheetTakesAtMostOneRowPerInputByte)
{
    // The size of a sheet without added text, the base for the sums below.
    const std::string empty = Cli({"compose"}).Out;
    for (const std::size_t lines : {std::size_t{1}, std::size_t{4096}}) {
        Spit(Dir.Path("lf.txt"), std::string(lines, '\n'));
        const auto run = Cli({"compose", "--text", "Information-Text=" + Dir.Path("lf.txt")});
        EXPECT_EQ(run.Status, 0) << run.Err;
        // Each LF, one byte of input, adds one empty row of SheetWidth columns plus CR and LF. At
        // the 78 columns the warnings speak of, that is 80 bytes, so 4096 lines add 327,680.
        EXPECT_EQ(run.Out.size(), empty.size() + lines * (SheetWidth + 2)) << lines;
    }
    // Each text has a single line, numbered 2,000,000. Rows for the lines in between would come to
    // 160,000,000 bytes per text at 80 bytes a row, far over the limit checked below.
    std::string settings = "[Vorlane]\r\nTitle-Text=1\r\n";
    for (const char* key : {"Information-Text", "Install-Text", "Greethings-Text", "Title-CustomText"})
        settings += std::string(key) + " (2000000)=x\r\n";
    Spit(Dir.Path("gaps.VRLP"), settings);
    const auto gaps = Cli({"compose", Dir.Path("gaps.VRLP")});
    EXPECT_EQ(gaps.Status, 0) << gaps.Err;
    EXPECT_LE(gaps.Out.size(), (settings.size() + empty.size()) * (SheetWidth + 2));

    // Lines enough for one far index do not pay for it again in every text.
    for (const char* lineBreak : {"\r\n", "\n"}) {
        // The blank lines give the file as many lines as the index is high. A limit on gaps taken
        // from the file's size would then let each of the three texts have 100,000 rows.
        constexpr std::size_t Far = 100000;
        std::string padded = "[Vorlane]\r\nTitle-Text=1\r\n";
        for (std::size_t k = 0; k < Far; ++k)
            padded += lineBreak;
        for (const char* key : {"Information-Text", "Install-Text", "Greethings-Text"})
            padded += std::string(key) + " (" + std::to_string(Far) + ")=x" + lineBreak;
        Spit(Dir.Path("padded.VRLP"), padded);
        const auto run = Cli({"compose", Dir.Path("padded.VRLP")});
        EXPECT_EQ(run.Status, 0) << run.Err;
        // Counted in rows: three filled gaps would make 300,000, while the file has about 200,000
        // bytes with CRLF and about 100,000 with LF. The rows of the sheet without text are
        // allowed on top.
        EXPECT_LE(run.Out.size() / (SheetWidth + 2), padded.size() + empty.size() / (SheetWidth + 2)) << lineBreak;
    }
}

// A picture that is not there now (an art share not mounted, a file moved)
// keeps its path: saving again writes it as it was, composing tells it missing.
TEST_F(CliTest, AMissingPictureKeepsItsPath)
{
    std::filesystem::create_directories(Dir.Path("out"));
    Spit(Dir.Path("s.VRLP"), "[Vorlane]\r\nTitle-Text=0\r\nTitle-FileName=art/gone.nfo\r\n");
    // The first round saves over the file that the later rounds read, so the path must survive
    // that save for the others to find it.
    for (const std::string& out : {Dir.Path("s.VRLP"), Dir.Path("copy.VRLP"), Dir.Path("out/new.VRLP")}) {
        const auto run = Cli({"settings", Dir.Path("s.VRLP"), "--set", "Release-Version=2", "-o", out});
        EXPECT_EQ(run.Status, 1) << run.Err;
        EXPECT_NE(run.Err.find("\"art/gone.nfo\" (Title-FileName) of the settings file was not found"),
                  std::string::npos) << run.Err;
        // For a file in another folder the path is written anew from there: art/gone.nfo becomes
        // ../art/gone.nfo, though no such picture exists to be found.
        EXPECT_EQ(IniRead("Vorlane", "Title-FileName", out), out == Dir.Path("out/new.VRLP") ? "../art/gone.nfo"
                                                                                            : "art/gone.nfo");
    }
    // s.VRLP has been saved over by now and still names the picture, so composing it reports the
    // path as first written.
    const auto compose = Cli({"compose", Dir.Path("s.VRLP"), "-o", Dir.Path("s.nfo")});
    EXPECT_EQ(compose.Status, 1);
    EXPECT_EQ(compose.Err, "plakarto-cli: warning: the title picture \"art/gone.nfo\" (Title-FileName) of the "
                           "settings file was not found\n");
}

// A picture path a settings file holds relative is written back relative, from
// wherever the new file is, so that it still finds the same picture.
TEST_F(CliTest, SettingsKeepPicturePathsPortable)
{
    std::filesystem::create_directories(Dir.Path("art"));
    std::filesystem::create_directories(Dir.Path("out"));
    Spit(Dir.Path("art/pic.nfo"), "\xDB\r\n");
    // Two settings files for one picture: this one names it relative to itself, the next by its
    // full path.
    Spit(Dir.Path("art/s.VRLP"), "[Vorlane]\r\nTitle-Text=0\r\nTitle-FileName=pic.nfo\r\n");
    Spit(Dir.Path("art/abs.VRLP"), "[Vorlane]\r\nTitle-Text=0\r\nTitle-FileName=" + Dir.Path("art/pic.nfo") + "\r\n");
    struct Case {
        std::vector<std::string> Args;
        std::string Stored;
    };
    // Only a path that was relative in the file is rewritten for the new folder. A full path stays
    // full, and so does one given with --set, although the file it overrides held a relative one.
    const Case cases[] = {
        {{"settings", Dir.Path("art/s.VRLP"), "-o", Dir.Path("art/copy.VRLP")}, "pic.nfo"},
        {{"settings", Dir.Path("art/s.VRLP"), "-o", Dir.Path("out/new.VRLP")}, "../art/pic.nfo"},
        {{"settings", Dir.Path("art/abs.VRLP"), "-o", Dir.Path("out/new.VRLP")}, Dir.Path("art/pic.nfo")},
        {{"settings", Dir.Path("art/s.VRLP"), "--set", "Title-FileName=" + Dir.Path("art/pic.nfo"), "-o",
             Dir.Path("out/new.VRLP")},
            Dir.Path("art/pic.nfo")},
    };
    for (const Case& c : cases) {
        const auto run = Cli(c.Args);
        // ASSERT, because the checks after it read the file that this run has to write.
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(IniRead("Vorlane", "Title-FileName", c.Args.back()), c.Stored) << c.Args.back();
        // However the path is stored, reading it back must give the same full path: out/ with
        // ../art/pic.nfo leads to art/pic.nfo with no ".." left in it.
        EXPECT_EQ(ReadSettingsFile(c.Args.back()).TitlePictureFile, Dir.Path("art/pic.nfo"));
    }
}
