/*
 * Checks how a TNfoProject record becomes the [Vorlane] section of a settings file and how it is
 * read back. Most tests save with WriteSettingsFile, then look at the raw bytes, at single keys
 * through TProfile, or at the record that ReadSettingsFile returns. Others hand text straight to
 * TProfile::Parse and LoadSettings, without touching the disk. A text of several lines is stored
 * as one numbered key per line, followed by an empty key, and much of the testing concerns how
 * those keys are written, dropped and put together again.
 */
#include "files/FileIo.h"
#include "files/InputLimits.h"
#include "files/Profile.h"
#include "tests/support/RecordPrinter.h"
#include "files/SettingsFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace nfo;
using nfo::test::Slurp;
using nfo::test::Spit;

namespace {

// Appends count lines, each ending in CR LF and carrying its index: a count of 2 gives "line0" and
// "line1". With a count of 0 only the prefix comes back.
std::string Numbered(const std::string& prefix, int count, const std::string& line = "line")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + std::to_string(i) + "\r\n";
    return prefix + text;
}

} // namespace

TEST(SettingsFileTest, FreshRecordWritesEveryKeyInOrder)
{
    nfo::test::TTempDir dir;
    WriteSettingsFile(TNfoProject{}, dir.Path("new.VRLP"));
    // Pins the exact bytes, since key names, their spelling and their order are all part of the
    // format. An empty text still writes its key (0). The custom text starts as one empty line, so
    // it writes (0) for that line and (1) as the closing key. Title-Font and Wrap-Words are absent
    // because they are written only when set.
    EXPECT_EQ(Slurp(dir.Path("new.VRLP")),
              "[Vorlane]\r\nTitle-Title=\r\nTitle-Text=1\r\nTitle-Fill=-\r\nTitle-WordAfter=Peresents\r\n"
              "Title-FileName=\r\nRelease-ProgramName=\r\nRelease-Fill=.\r\nRelease-Tools=1\r\n"
              "Release-Programmer=\r\nRelease-Language=\r\nRelease-Cracker=\r\nRelease-Protection=\r\n"
              "Release-Supplied=\r\nRelease-Pacjaged=\r\nRelease-EmptyFiled=< No Info >\r\nRelease-Version=\r\n"
              "Release-Size=\r\nRelease-URL=\r\nRelease-Date=\r\nRelease-Type=\r\nRelease-OS=\r\n"
              "Release-ByGroup13=\r\nInformation-Title=Description\r\nInformation-Text (0)=\r\n"
              "Install-Title=Installation Help\r\nInstall-Text (0)=\r\nGreethings-Title=Greetings\r\n"
              "Greethings-Text (0)=\r\nTitle-CustomText (0)=\r\nTitle-CustomText (1)=\r\nOA=1\r\n");
}

TEST(SettingsFileTest, RoundTripKeepsEveryValue)
{
    nfo::test::TTempDir dir;
    Spit(dir.Path("pic.nfo"), "\xDB\xDB\r\n");
    TNfoProject project;
    project.TitleName = "\"GROUP\"";
    project.TitleFill = "\xB0";
    project.TitlePictureFile = dir.Path("pic.nfo");
    // The three flags are on in a fresh record, so turning them off shows that the values really
    // come from the file.
    project.TitleIsText = false;
    project.ReleaseIsTools = false;
    project.AddCredit = false;
    // Reading strips outer blanks and a pair of quotes, so values that have their own must be
    // saved in a form that survives this.
    project.ProgramName = "  Padded Program  ";
    project.Version = "'1.0'";
    project.Cracker = "\x01\x02";
    project.EmptyField = "";
    project.ReleaseFill = "\x1A";
    // Ends in exactly one line break on purpose: a text without one gains it on loading, and
    // further empty lines at the end are lost, so either would break the comparison below.
    project.InformationText = "   indented first line\r\n\r\n  \"quoted\"  \r\nlast\r\n";
    project.InstallText = "one\r\n";
    project.GreetingsText = "";
    project.TitleCustomText = "\xB2 custom \xB2\r\n";
    WriteSettingsFile(project, dir.Path("r.VRLP"));
    EXPECT_EQ(ReadSettingsFile(dir.Path("r.VRLP")), project);
}

TEST(SettingsFileTest, MultiLineFieldsLoseOnlyTrailingEmptyLines)
{
    nfo::test::TTempDir dir;
    struct Case {
        std::string saved, loaded;
    };
    // Loading drops the empty lines at the end and closes each remaining line with CR LF. So "a",
    // "b" and two empty lines come back as "a" and "b", and a last line without a break gets one.
    // A text of empty lines alone becomes the empty text.
    const Case cases[] = {
        {"a\r\nb\r\n\r\n\r\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},
        {"\r\n\r\n", ""},
        {"\r\n", ""}, // the initial custom text: two empty keys, loaded as the empty text
        {"", ""},
    };
    for (const Case& c : cases) {
        TNfoProject project;
        project.TitleCustomText = c.saved;
        WriteSettingsFile(project, dir.Path("m.VRLP"));
        EXPECT_EQ(ReadSettingsFile(dir.Path("m.VRLP")).TitleCustomText, c.loaded);
    }
    TNfoProject three;
    three.InstallText = "x\r\ny\r\nz";
    WriteSettingsFile(three, dir.Path("three.VRLP"));
    const TProfile profile = TProfile::Parse(Slurp(dir.Path("three.VRLP")));
    // Three lines fill the keys (0) to (2), (3) is the empty closing key, and nothing is written
    // after it.
    EXPECT_EQ(profile.Find("Vorlane", "Install-Text (2)"), "z");
    EXPECT_EQ(profile.Find("Vorlane", "Install-Text (3)"), "");
    EXPECT_EQ(profile.Find("Vorlane", "Install-Text (4)"), std::nullopt);
}

TEST(SettingsFileTest, LongTextsComeBackWhole)
{
    nfo::test::TTempDir dir;
    TNfoProject project;
    // The last line has index 599, past the 501 lines that every text is read to, so loading it
    // whole depends on the file itself having enough lines.
    project.GreetingsText = Numbered("", 600);
    WriteSettingsFile(project, dir.Path("long.VRLP"));
    EXPECT_EQ(ReadSettingsFile(dir.Path("long.VRLP")).GreetingsText, project.GreetingsText);
}

TEST(SettingsFileTest, SavingOverAnOldFileDropsItsExtraLinesAndKeepsForeignEntries)
{
    nfo::test::TTempDir dir;
    const std::string file = dir.Path("over.VRLP");
    TNfoProject longer;
    longer.InformationText = Numbered("", 5);
    WriteSettingsFile(longer, file);
    // Neither entry belongs to the record. The second has the name of a numbered text line but
    // sits in another section, so clearing old lines must stay within [Vorlane].
    IniWrite("Vorlane", "Own-Key", "kept", file);
    IniWrite("Elsewhere", "Information-Text (9)", "other section", file);

    TNfoProject shorter;
    shorter.InformationText = "only\r\n";
    WriteSettingsFile(shorter, file);

    const TProfile profile = TProfile::Parse(Slurp(file));
    // The longer text took the keys (0) to (4) and the empty (5). The shorter one needs only (0)
    // and an empty (1), so (2) to (5) have to be gone, or old lines would reappear on loading.
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(profile.Find("Vorlane", "Information-Text (" + std::to_string(i) + ")"), std::nullopt) << i;
    EXPECT_EQ(profile.Read("Vorlane", "Own-Key"), "kept");
    EXPECT_EQ(profile.Read("Elsewhere", "Information-Text (9)"), "other section");
    EXPECT_EQ(ReadSettingsFile(file).InformationText, "only\r\n");
}

TEST(SettingsFileTest, FilesWithoutTheSectionAreRefused)
{
    nfo::test::TTempDir dir;
    // Known keys under another section are not enough, and in the last content the section name
    // stands inside a line instead of starting it. Empty content is refused as well.
    for (const std::string content : {"just some text\r\n", "[Elsewhere]\r\nTitle-Title=x\r\nOA=1\r\n", "",
                                      "\xC9\xCD\xBB\r\n\xBA [Vorlane] \xBA\r\n"}) {
        Spit(dir.Path("other.nfo"), content);
        // Caught by hand because two parts of the message are checked: the path and the reason.
        // ADD_FAILURE is reached only if the file loads.
        try {
            ReadSettingsFile(dir.Path("other.nfo"));
            ADD_FAILURE() << "loaded: " << content;
        } catch (const TFileError& e) {
            EXPECT_NE(std::string(e.what()).find(dir.Path("other.nfo")), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("not a settings file"), std::string::npos) << e.what();
        }
    }
}

TEST(SettingsFileTest, SectionWithoutKeysIsTheEmptyRecordAndAByteOrderMarkIsSkipped)
{
    nfo::test::TTempDir dir;
    // The lower-case section name is accepted. Missing keys read as empty or off, not as the
    // values of a fresh record: TitleFill, "-" when fresh, is "" here.
    Spit(dir.Path("empty.VRLP"), "[vorlane]\r\n");
    const TNfoProject project = ReadSettingsFile(dir.Path("empty.VRLP"));
    EXPECT_EQ(project.TitleName, "");
    EXPECT_EQ(project.TitleFill, "");
    EXPECT_EQ(project.TitleWordAfter, "");
    EXPECT_EQ(project.EmptyField, "");
    EXPECT_EQ(project.InformationTitle, "");
    EXPECT_EQ(project.TitleCustomText, "");
    EXPECT_FALSE(project.TitleIsText);
    EXPECT_FALSE(project.ReleaseIsTools);
    EXPECT_FALSE(project.AddCredit);

    TNfoProject saved;
    saved.TitleName = "GROUP";
    saved.InformationText = "text\r\n";
    WriteSettingsFile(saved, dir.Path("plain.VRLP"));
    // The three bytes are the UTF-8 byte order mark. Unless skipped, they would stand before the
    // bracket that opens the section line.
    Spit(dir.Path("marked.VRLP"), "\xEF\xBB\xBF" + Slurp(dir.Path("plain.VRLP")));
    EXPECT_EQ(ReadSettingsFile(dir.Path("marked.VRLP")), ReadSettingsFile(dir.Path("plain.VRLP")));
    // Saving into it keeps one section, without the mark.
    WriteSettingsFile(saved, dir.Path("marked.VRLP"));
    EXPECT_EQ(Slurp(dir.Path("marked.VRLP")), Slurp(dir.Path("plain.VRLP")));
}

TEST(SettingsFileTest, RelativePicturePathIsFoundBesideTheSettingsFile)
{
    nfo::test::TTempDir dir;
    std::filesystem::create_directories(dir.Path("release/art"));
    Spit(dir.Path("release/art/logo.nfo"), "\xDB\r\n");
    Spit(dir.Path("release/r.VRLP"), "[Vorlane]\r\nTitle-FileName=art/logo.nfo\r\n");
    Spit(dir.Path("release/gone.VRLP"), "[Vorlane]\r\nTitle-FileName=art/gone.nfo\r\n");

    // From another working folder, the record holds the path it found.
    const auto oldFolder = std::filesystem::current_path();
    // Makes the working folder differ from the settings file's folder. Looked up from here,
    // art/logo.nfo would not exist; it has to be resolved from release/.
    std::filesystem::current_path(dir.Path(""));
    std::string missing;
    const TNfoProject project = ReadSettingsFile("release/r.VRLP", &missing);
    const TNfoProject gone = ReadSettingsFile("release/gone.VRLP", &missing);
    // The working folder belongs to the whole process, so it is put back before the checks.
    std::filesystem::current_path(oldFolder);

    EXPECT_EQ(project.TitlePictureFile, dir.Path("release/art/logo.nfo"));
    // Kept where it would be found, so that a later save keeps it.
    EXPECT_EQ(gone.TitlePictureFile, dir.Path("release/art/gone.nfo"));
    // The caller gets the path as the file spells it, while the record holds the resolved one.
    EXPECT_EQ(missing, "art/gone.nfo");
}

TEST(SettingsFileTest, FlagsAreSetOnlyByOne)
{
    nfo::test::TTempDir dir;
    struct Case {
        std::string value;
        bool set;
    };
    // The value loses its outer blanks and must then be exactly "1": " 1 " sets the flag, while
    // "11" and "yes" do not.
    const Case cases[] = {{"1", true}, {"0", false}, {"yes", false}, {"", false}, {" 1 ", true}, {"11", false}};
    for (const Case& c : cases) {
        Spit(dir.Path("f.VRLP"), "[Vorlane]\r\nTitle-Text=" + c.value + "\r\nRelease-Tools=" + c.value + "\r\nOA=" +
                                     c.value + "\r\n");
        const TNfoProject project = ReadSettingsFile(dir.Path("f.VRLP"));
        EXPECT_EQ(project.TitleIsText, c.set) << c.value;
        EXPECT_EQ(project.ReleaseIsTools, c.set) << c.value;
        EXPECT_EQ(project.AddCredit, c.set) << c.value;
    }
}

TEST(SettingsFileTest, LoadingMatchesKeyByKeyReads)
{
    nfo::test::TTempDir dir;
    const std::string file = dir.Path("messy.VRLP");
    // Mixes what a hand-edited file may hold: LF and lone CR line ends, blanks around names and
    // values, both kinds of quotes, other letter case, repeated keys and a repeated section.
    Spit(file, "[vorlane]\n  title-title =  \"Spaced\"  \nRELEASE-VERSION='2.0'\rRelease-URL=" + std::string(300, 'u') +
                   "\nrelease-size=1\nRelease-Size=2\n"
                   "Information-Text (0)=a\nInformation-Text (00)=zero\nInformation-Text (2)=c\n"
                   "Information-Text (999999999)=far away\n[Vorlane]\nTitle-Title=second section\n");
    const TNfoProject project = ReadSettingsFile(file);
    // Loading the whole record must give the same as one IniRead per key. Only keys of the kind
    // Text are compared, through the member pointer in the key table; the numbered lines are
    // checked separately below.
    for (const TSettingsKey& key : SettingsKeys) {
        if (key.Kind == TSettingsKind::Text) {
            EXPECT_EQ(project.*(key.Text), IniRead("Vorlane", key.Key, file)) << key.Key;
        }
    }
    EXPECT_EQ(project.TitleName, "Spaced");
    // A value is cut to 254 characters, so 46 of the 300 are lost.
    EXPECT_EQ(project.URL, std::string(254, 'u'));
    // The first of two equal keys counts, whatever its letter case. The same holds for the section
    // above, where "second section" is ignored.
    EXPECT_EQ(project.Size, "1");
    // Key (1) is missing and becomes an empty line between "a" and "c". (00) is not another
    // spelling of (0), and the line at 999999999 is out of reach, so it does not stretch the text.
    EXPECT_EQ(project.InformationText, "a\r\n\r\nc\r\n");
}

// A text's lines are read in file order, most of them by the key a save would
// write next; every line spelt or placed otherwise must still read as a look-up
// of each numbered key would.
TEST(SettingsFileTest, TextLinesReadAsLookUpsOfEachKey)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines; // after "Install-Text "
        std::string text;
    };
    // Twelve lines take the index from one digit to two, where the expected next key grows longer.
    std::vector<std::string> twelve;
    std::string twelveText;
    for (int i = 0; i < 12; ++i) {
        twelve.push_back("(" + std::to_string(i) + ")=v" + std::to_string(i));
        twelveText += "v" + std::to_string(i) + "\r\n";
    }
    // Whatever the order in the file, the index decides a line's place and its first occurrence
    // decides the value, even an empty one: "(0)=" followed by "(0)=x" stays empty. Gaps become
    // empty lines, but empty lines at the end are dropped, so (0)=a, (3)=d and "(4)=" give four
    // lines.
    const Case cases[] = {
        {"saved", {"(0)=a", "(1)=b", "(2)=c"}, "a\r\nb\r\nc\r\n"},
        {"past 9 and 10", twelve, twelveText},
        {"repeated, the first counts", {"(0)=a", "(1)=b", "(1)=again", "(0)=again", "(2)=c"}, "a\r\nb\r\nc\r\n"},
        {"out of order", {"(0)=a", "(2)=c", "(1)=b"}, "a\r\nb\r\nc\r\n"},
        {"backwards", {"(2)=c", "(1)=b", "(0)=a"}, "a\r\nb\r\nc\r\n"},
        {"an empty line given, then again", {"(0)=", "(1)=b", "(0)=x", "(2)=c"}, "\r\nb\r\nc\r\n"},
        {"a missing line, then given", {"(1)=b", "(2)=c", "(0)=a"}, "a\r\nb\r\nc\r\n"},
        {"empty and missing lines", {"(0)=a", "(1)=", "(3)=d", "(4)="}, "a\r\n\r\n\r\nd\r\n"},
        {"blanks and quotes", {"(0)=a", "(1)= b ", "(2)=\"c\"", "(3)='d", "(4)=e"}, "a\r\nb\r\nc\r\n'd\r\ne\r\n"},
        {"a line without its key", {"(0)=a", "(1)b", "(2)=c"}, "a\r\n\r\nc\r\n"},
        {"a line broken by LF alone", {"(0)=a", "(1)=b\nInstall-Text (2)=c", "(3)=d"}, "a\r\nb\r\nc\r\nd\r\n"},
        {"a line past the cut", {"(0)=a", "(1)=" + std::string(300, 'x'), "(2)=c"},
         "a\r\n" + std::string(254, 'x') + "\r\nc\r\n"},
    };
    for (const Case& c : cases) {
        std::string file = "[Vorlane]\r\n";
        for (const std::string& line : c.lines)
            file += "Install-Text " + line + "\r\n";
        EXPECT_EQ(LoadSettings(TProfile::Parse(file)).InstallText, c.text) << c.name;
    }
    // Other spellings of the key in the middle of a saved run.
    const std::string spelt[] = {"install-TEXT (1)=b", "  Install-Text (1)  =b", "Install-Text (01)=x\r\nInstall-Text (1)=b",
                                 "Install-Text(1)=x\r\nInstall-Text (1)=b"};
    // LF, CR LF and a lone CR each end a line here, so the run must hold across all three.
    for (const std::string& line : spelt)
        EXPECT_EQ(LoadSettings(TProfile::Parse("[Vorlane]\nInstall-Text (0)=a\r\n" + line + "\rInstall-Text (2)=c\n"))
                      .InstallText,
                  "a\r\nb\r\nc\r\n")
            << line;
}

// Beyond the 501 lines every text is read to, a text reaches as far as the
// whole file has lines (the sections before ours count), and the texts share
// that reach in the order of the key table.
TEST(SettingsFileTest, FarLinesReachAsFarAsTheFileHasLines)
{
    struct Case {
        const char* name;
        std::size_t otherSections;
        std::vector<std::pair<const char*, std::size_t>> lines; // key, index of its one line
        std::vector<std::size_t> kept;                          // lines each text has then
    };
    // With 2000 other sections the file has 2002 lines, so index 1500 lies within it and the text
    // has 1501 lines, all but the last empty. With 1000 it has 1002 lines, the index lies beyond
    // them, and the text stays empty.
    const Case cases[] = {
        {"within the file's lines, beyond our section's", 2000, {{"Information-Text", 1500}}, {1501}},
        {"beyond the file's lines", 1000, {{"Information-Text", 1500}}, {0}},
        {"two texts share the reach", 2000, {{"Information-Text", 1500}, {"Install-Text", 1500}}, {1501, 1501}},
        {"a third finds it spent", 2000,
         {{"Information-Text", 1500}, {"Install-Text", 1500}, {"Greethings-Text", 1500}}, {1501, 1501, 0}},
    };
    // Counts CR LF pairs, stepping over both characters each time. Loaded texts end each line with
    // one, so this is the number of lines.
    const auto linesOf = [](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
            ++count;
        return count;
    };
    for (const Case& c : cases) {
        std::string file;
        for (std::size_t k = 0; k < c.otherSections; ++k)
            file += "[Other" + std::to_string(k) + "]\r\n";
        file += "[Vorlane]\r\n";
        for (const auto& [key, index] : c.lines)
            file += std::string(key) + " (" + std::to_string(index) + ")=x\r\n";
        const TNfoProject project = LoadSettings(TProfile::Parse(file));
        // Must stand in the same order as the numbers in kept; texts beyond the end of kept are
        // not compared.
        const std::string* texts[] = {&project.InformationText, &project.InstallText, &project.GreetingsText};
        for (std::size_t k = 0; k < c.kept.size(); ++k)
            EXPECT_EQ(linesOf(*texts[k]), c.kept[k]) << c.name << ", text " << k;
    }
}

TEST(SettingsFileTest, PicturePathOfNoFileIsKeptAndNamed)
{
    nfo::test::TTempDir dir;
    TNfoProject project;
    project.TitlePictureFile = dir.Path("gone.nfo");
    WriteSettingsFile(project, dir.Path("p.VRLP"));
    std::string missing;
    // A full path to a missing picture is not an error: the record keeps it, and the caller learns
    // of it through the second argument.
    EXPECT_EQ(ReadSettingsFile(dir.Path("p.VRLP"), &missing).TitlePictureFile, dir.Path("gone.nfo"));
    EXPECT_EQ(missing, dir.Path("gone.nfo"));
}

TEST(SettingsFileTest, FailuresAreReportedAndLeaveTheOldFile)
{
    nfo::test::TTempDir dir;
    EXPECT_THROW(ReadSettingsFile(dir.Path("absent.VRLP")), TFileError);
    // An empty name gives the folder itself, which can be neither read nor replaced as a settings
    // file.
    EXPECT_THROW(ReadSettingsFile(dir.Path("")), TFileError);
    EXPECT_THROW(WriteSettingsFile(TNfoProject{}, dir.Path("")), TFileError);
    // The missing parent folder is not created for the caller.
    EXPECT_THROW(WriteSettingsFile(TNfoProject{}, dir.Path("missing/x.VRLP")), TFileError);
}

TEST(SettingsFileTest, SetValueByKey)
{
    TNfoProject project;
    // Keys are matched without regard to letter case, and the result tells whether the key is
    // known.
    EXPECT_TRUE(SetSettingsValue(project, "release-version", "3.1"));
    EXPECT_TRUE(SetSettingsValue(project, "Title-Text", "0"));
    EXPECT_TRUE(SetSettingsValue(project, "OA", "0"));
    EXPECT_TRUE(SetSettingsValue(project, "Release-Tools", "0"));
    // The whole name has to match: one letter too many makes the key unknown, and Version keeps
    // "3.1".
    EXPECT_FALSE(SetSettingsValue(project, "Release-Versions", "x"));
    EXPECT_EQ(project.Version, "3.1");
    EXPECT_FALSE(project.TitleIsText);
    EXPECT_FALSE(project.AddCredit);
    EXPECT_FALSE(project.ReleaseIsTools);
}

TEST(SettingsFileTest, TitleFontIsWrittenOnlyWhenSet)
{
    nfo::test::TTempDir dir;
    TNfoProject project;
    project.TitleFont = "pagga";
    WriteSettingsFile(project, dir.Path("f.VRLP"));
    const std::string withFont = Slurp(dir.Path("f.VRLP"));
    // The font key comes after OA, the last key of a fresh file, so a record without a font gives
    // the same bytes as before.
    EXPECT_TRUE(withFont.ends_with("OA=1\r\nTitle-Font=pagga\r\n")) << withFont;
    EXPECT_EQ(ReadSettingsFile(dir.Path("f.VRLP")).TitleFont, "pagga");
    EXPECT_TRUE(SetSettingsValue(project, "title-font", "mono9"));
    EXPECT_EQ(project.TitleFont, "mono9");

    // Back to the band: the key goes, and the file is the band's file again.
    project.TitleFont.clear();
    // Saving over the file has to remove the key. Unknown entries are kept on a save, so a font
    // key merely left out would survive and be loaded again.
    WriteSettingsFile(project, dir.Path("f.VRLP"));
    WriteSettingsFile(project, dir.Path("band.VRLP"));
    EXPECT_EQ(Slurp(dir.Path("f.VRLP")), Slurp(dir.Path("band.VRLP")));
    // Equal files alone would not show this, as both could hold the key.
    EXPECT_EQ(Slurp(dir.Path("band.VRLP")).find("Title-Font"), std::string::npos);
}

TEST(SettingsFileTest, WrapWordsIsWrittenOnlyWhenOn)
{
    nfo::test::TTempDir dir;
    TNfoProject project;
    // Saved with wrapping off, as the file to compare with once the key has been removed again.
    WriteSettingsFile(project, dir.Path("cut.VRLP"));
    project.WrapWords = true;
    WriteSettingsFile(project, dir.Path("f.VRLP"));
    EXPECT_TRUE(Slurp(dir.Path("f.VRLP")).ends_with("OA=1\r\nWrap-Words=1\r\n")) << Slurp(dir.Path("f.VRLP"));
    EXPECT_TRUE(ReadSettingsFile(dir.Path("f.VRLP")).WrapWords);

    project.WrapWords = false;
    WriteSettingsFile(project, dir.Path("f.VRLP"));
    EXPECT_EQ(Slurp(dir.Path("f.VRLP")), Slurp(dir.Path("cut.VRLP")));
    EXPECT_FALSE(ReadSettingsFile(dir.Path("f.VRLP")).WrapWords);
    EXPECT_TRUE(SetSettingsValue(project, "wrap-words", "1"));
    EXPECT_TRUE(project.WrapWords);
}

TEST(SettingsFileTest, ANewFileIsWhatAnEmptyProfileTakes)
{
    // Written straight from the record, a new file holds the bytes the
    // profile would have made of it.
    TNfoProject texts;
    // Gathers what could set the two ways of writing apart: an empty line in the middle, outer
    // blanks, quotes, a last line without a break, and keys that a fresh record leaves out.
    texts.InformationText = "one\r\n\r\n  padded  \r\n\"quoted\"";
    texts.TitleCustomText = "\r\n";
    texts.DizText = "own\r\n";
    texts.TitleFont = "standard";
    texts.WrapWords = true;
    texts.TitleName = " blanks ";
    texts.ProgramName = "'single'";
    texts.ReleaseIsTools = false;
    for (const TNfoProject& project : {TNfoProject{}, texts}) {
        TProfile profile = TProfile::Parse(std::string());
        StoreSettings(profile, project);
        std::string streamed;
        // The text arrives in pieces, each appended to streamed during the call, so only the
        // joined result is compared and not where it was split.
        WriteNewSettings(project, [&streamed](std::string_view piece) { streamed += piece; });
        EXPECT_EQ(streamed, profile.Serialize());

        // A new folder for each record, so that new.VRLP does not exist yet and the save creates
        // it instead of merging into the previous one.
        nfo::test::TTempDir dir;
        WriteSettingsFile(project, dir.Path("new.VRLP"));
        EXPECT_EQ(Slurp(dir.Path("new.VRLP")), profile.Serialize());
    }
}
