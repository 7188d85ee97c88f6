#include "app/EditSession.h"
#include "app/FieldEntry.h"
#include "app/FormFields.h"

#include "core/Composer.h"
#include "core/CrLfLines.h"
#include "files/ComposeSheet.h"
#include "files/HtmlExporter.h"
#include "files/Profile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

using namespace nfo;
using namespace nfo::app;
using nfo::test::Slurp;
using nfo::test::Spit;

namespace {

using TRows = std::vector<std::string>;

const TSettingsKey& Key(std::string_view name)
{
    return *FindSettingsKey(name);
}

// A front end that only listens: the log, the questions it is told of, and
// the program settings kept in memory.
class TFakeHost : public TSessionHost {
public:
    void Log(std::string_view message) override { Logged.emplace_back(message); }
    void PictureMissing(std::string_view message) override { Missing.emplace_back(message); }
    TProgramSettings ProgramSettings() const override { return Settings; }
    void StoreProgramSettings(const TProgramSettings& settings) override
    {
        Settings = settings;
        ++Stored;
    }
    void LiveUpdatePending() override { ++Pending; }
    TPictureRead ReadPicture(const std::string& path) override
    {
        ++PicturesRead;
        return TSessionHost::ReadPicture(path);
    }

    std::vector<std::string> TakeLog() { return std::exchange(Logged, {}); }

    std::vector<std::string> Logged;
    std::vector<std::string> Missing;
    TProgramSettings Settings;
    int Stored = 0;
    int Pending = 0;
    int PicturesRead = 0;
};

class EditSessionTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return Dir.Path(name); }

    test::TTempDir Dir;
    TFakeHost Host;
    TEditSession Session{Host};
};

std::string Joined(const TRows& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? "\r\n" : "") + lines[i];
    return text;
}

TRows RowsOf(std::string_view text)
{
    TRows rows;
    ForEachCrLfLine(text, [&rows](std::string_view row) { rows.emplace_back(row); });
    return rows;
}

} // namespace

TEST_F(EditSessionTest, ReplacingLinesEditsTheTextAsAnEditorShowsIt)
{
    struct TCase {
        std::string Before;
        std::size_t First;
        std::size_t Removed;
        TRows Lines;
        std::string After;
    };
    const TCase cases[] = {
        {"", 0, 1, {"a"}, "a"},
        {"a\r\nb\r\nc", 1, 1, {"B"}, "a\r\nB\r\nc"},
        {"a\r\nb\r\nc", 1, 1, {"b1", "b2"}, "a\r\nb1\r\nb2\r\nc"},
        {"a\r\nb\r\nc", 0, 2, {"x"}, "x\r\nc"},
        {"a\r\nb\r\nc", 1, 0, {"new"}, "a\r\nnew\r\nb\r\nc"},
        {"a\r\n", 2, 0, {"after"}, "a\r\n\r\nafter"},
        {"a\r\nb", 2, 0, {"c"}, "a\r\nb\r\nc"},
        {"a\r\nb\r\nc", 1, 1, {}, "a\r\nc"},
        {"a\r\nb\r\nc", 1, 2, {}, "a"},
        {"a\r\nb\r\nc", 0, 3, {}, ""},
        {"a\r\n", 1, 1, {"end"}, "a\r\nend"},
    };
    for (const TCase& c : cases) {
        TEditSession session(Host);
        session.SetText(Key("Install-Text"), c.Before);
        session.ReplaceLines(Key("Install-Text"), c.First, c.Removed, c.Lines);
        EXPECT_EQ(session.Record().InstallText, c.After) << c.Before << " at " << c.First;
    }
}

TEST_F(EditSessionTest, EditsAnywhereGiveTheTextAnEditorWouldHold)
{
    // Edits at random places, against the lines spliced by hand, with the
    // place of a line kept between edits.
    std::mt19937 random(7);
    TRows lines{"first"};
    Session.SetText(Key("Information-Text"), "first");
    for (int edit = 0; edit < 2000; ++edit) {
        const std::size_t first = random() % (lines.size() + 1);
        const std::size_t removed = first == lines.size() ? 0 : random() % std::min<std::size_t>(3, lines.size() - first + 1);
        TRows added;
        for (std::size_t k = random() % 3; k > 0; --k)
            added.push_back(std::string(random() % 5, static_cast<char>('a' + random() % 26)));
        if (removed == 0 && added.empty())
            continue;
        if (removed == lines.size() && added.empty())
            added.push_back({});
        Session.ReplaceLines(Key("Information-Text"), first, removed, added);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                    lines.begin() + static_cast<std::ptrdiff_t>(first + removed));
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(first), added.begin(), added.end());
        ASSERT_EQ(Session.Record().InformationText, Joined(lines)) << "edit " << edit;
        const std::size_t probe = random() % lines.size();
        ASSERT_EQ(Session.Line(Key("Information-Text"), probe), lines[probe]) << "edit " << edit;
    }
}

TEST_F(EditSessionTest, WhatChangedIsTrackedAndAnUndoIsNoChange)
{
    struct TCase {
        const char* Name;
        std::function<void(TEditSession&)> Change;
        std::function<void(TEditSession&)> Undo;
    };
    const TCase cases[] = {
        {"line", [](TEditSession& s) { s.SetText(Key("Release-Version"), "1.3"); },
         [](TEditSession& s) { s.SetText(Key("Release-Version"), ""); }},
        {"flag", [](TEditSession& s) { s.SetFlag(Key("Release-Tools"), false); },
         [](TEditSession& s) { s.SetFlag(Key("Release-Tools"), true); }},
        {"typed text", [](TEditSession& s) { s.ReplaceLines(Key("Install-Text"), 0, 1, {"ab"}); },
         [](TEditSession& s) { s.ReplaceLines(Key("Install-Text"), 0, 1, {""}); }},
        {"text set whole", [](TEditSession& s) { s.SetText(Key("Greethings-Text"), "hi\r\n"); },
         [](TEditSession& s) { s.SetText(Key("Greethings-Text"), ""); }},
        {"same size", [](TEditSession& s) { s.SetText(Key("Title-CustomText"), "xy"); },
         [](TEditSession& s) { s.ReplaceLines(Key("Title-CustomText"), 0, 1, {"", ""}); }},
    };
    for (const TCase& c : cases) {
        TEditSession session(Host);
        EXPECT_FALSE(session.IsModified()) << c.Name;
        c.Change(session);
        EXPECT_TRUE(session.IsModified()) << c.Name;
        c.Undo(session);
        EXPECT_FALSE(session.IsModified()) << c.Name;
    }
    // A long text edited in its middle and back: only the edited part is compared.
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    Session.SetText(Key("Information-Text"), text);
    Session.SaveSettings(Path("long.VRLP"));
    ASSERT_FALSE(Session.IsModified());
    Session.ReplaceLines(Key("Information-Text"), 500, 1, {"line 5OO"});
    EXPECT_TRUE(Session.IsModified(Key("Information-Text")));
    Session.ReplaceLines(Key("Information-Text"), 500, 1, {"line 500"});
    EXPECT_FALSE(Session.IsModified());
}

TEST_F(EditSessionTest, TheTitleFillIsNeverEmpty)
{
    EXPECT_EQ(Session.SetText(Key("Title-Fill"), ""), " ");
    EXPECT_EQ(Session.Record().TitleFill, " ");
    TNfoProject loaded;
    loaded.TitleFill.clear();
    Session.SetRecord(loaded);
    EXPECT_EQ(Session.Record().TitleFill, " ");
}

TEST_F(EditSessionTest, AsksBeforeChangesWouldBeDroppedOrAFileReplaced)
{
    EXPECT_EQ(Session.BeforeDropping(TDropReason::Closing), std::nullopt);
    Session.SetText(Key("Title-Title"), "ACME");
    EXPECT_EQ(Session.BeforeDropping(TDropReason::Closing)->Text,
              "This sheet has changes that were not saved.\nSave them before closing?");
    ASSERT_TRUE(Session.SaveSettings(Path("acme.VRLP")));
    EXPECT_EQ(Session.BeforeDropping(TDropReason::Loading), std::nullopt);
    Session.SetFlag(Key("OA"), false);
    EXPECT_EQ(Session.BeforeDropping(TDropReason::Loading)->Text,
              "\"acme.VRLP\" has changes that were not saved.\nSave them before loading another file?");

    EXPECT_EQ(Session.BeforeReplacing(Path("new.NFO")), std::nullopt);
    EXPECT_EQ(Session.BeforeReplacing(Path("acme.VRLP"))->Text, "acme.VRLP already exists.\nDo you want to replace it?");
}

TEST_F(EditSessionTest, LoadingAndSavingTellTheirCourse)
{
    Session.SetText(Key("Release-ProgramName"), "Lamp");
    EXPECT_TRUE(Session.SaveSettings(Path("lamp.VRLP")));
    EXPECT_EQ(Host.TakeLog(), (std::vector<std::string>{"Saving Started.", "File name : lamp.VRLP",
                                                        "Save dir : " + Path("lamp.VRLP"),
                                                        "All Personal Profile was saved successfully."}));
    EXPECT_EQ(Session.FileName(), Path("lamp.VRLP"));
    EXPECT_EQ(Session.DisplayName(), "lamp.VRLP");

    TEditSession other(Host);
    other.Compose();
    ASSERT_TRUE(other.HasSheet());
    EXPECT_TRUE(other.LoadSettings(Path("lamp.VRLP")));
    EXPECT_EQ(Host.TakeLog(), (std::vector<std::string>{"Please wait...", "Personal file loaded."}));
    EXPECT_EQ(other.Record().ProgramName, "Lamp");
    EXPECT_FALSE(other.IsModified());
    // The sheet of the file before is no preview of this one.
    EXPECT_FALSE(other.HasSheet());

    EXPECT_FALSE(other.LoadSettings(""));
    EXPECT_FALSE(other.LoadSettings(Path("gone.VRLP")));
    EXPECT_EQ(Host.TakeLog(), (std::vector<std::string>{"Opening canceled by user.",
                                                        "I can't find any things! Opening canceled."}));
    EXPECT_FALSE(other.SaveSettings(""));
    EXPECT_EQ(Host.TakeLog(), std::vector<std::string>{"Saving canceled by user."});
}

TEST_F(EditSessionTest, AFrontEndThatWritesFilesItselfGetsTheBytesASaveWrites)
{
    // Over a file with an entry of its own, which both keep.
    Spit(Path("lamp.VRLP"), "[Vorlane]\r\nRelease-Version=1.0\r\n[Other]\r\nKept=1\r\n");
    ASSERT_TRUE(Session.LoadSettings(Path("lamp.VRLP")));
    Session.SetText(Key("Release-ProgramName"), "Lamp");
    Host.TakeLog();
    const std::string bytes = Session.SaveSettingsBytes(Path("lamp.VRLP"));
    const std::vector<std::string> told = Host.TakeLog();
    EXPECT_FALSE(Session.IsModified());
    ASSERT_TRUE(Session.SaveSettings(Path("lamp.VRLP")));
    EXPECT_EQ(Host.TakeLog(), told);
    EXPECT_EQ(bytes, Slurp(Path("lamp.VRLP")));
    EXPECT_NE(bytes.find("Kept=1"), std::string::npos);

    Session.Make();
    Session.SaveSheetAs(Path("lamp.html"));
    EXPECT_EQ(Session.ExportBytes(HtmlExporter), Slurp(Path("lamp.html")));
}

TEST(FieldEntryTest, TypedTextIsTakenAsTheFieldTakesIt)
{
    const TFormField& name = *FieldOf(Key("Release-ProgramName")); // 50 bytes
    const TFormField& fill = *FieldOf(Key("Release-Fill"));        // typed one byte at a time
    const TFormField& text = *FieldOf(Key("Information-Text"));
    struct TCase {
        const TFormField* Field;
        std::string Typed;
        std::string Held;
        std::string Bytes;
        bool Refused;
        std::string Notice;
    };
    const TCase cases[] = {
        {&name, "Caf\xC3\xA9 \xE2\x80\xA6", "", "Caf\x82 ...", false, "Not in code page 437: \xE2\x80\xA6 (U+2026) as ...."},
        {&name, "a\tb", "", "a       b", false, ""},
        {&name, std::string(51, 'x'), "", "", true, ""},
        // A longer value from a settings file can be edited down, not up.
        {&name, std::string(59, 'x'), std::string(60, 'x'), std::string(59, 'x'), false, ""},
        {&name, std::string(61, 'x'), std::string(60, 'x'), std::string(60, 'x'), true, ""},
        {&name, "two\nlines", "kept", "kept", true, ""},
        {&fill, "\xE2\x80\x94", ".", "-", false, "Not in code page 437: \xE2\x80\x94 (U+2014) as -."},
        {&fill, "..", ".", ".", true, ""},
        {&text, "one\ntwo\r\nthree\r\xE2\x97\x99", "", "one\r\ntwo\r\nthree\r\n\x0A", false, ""},
        {&text, "a\n\xF0\x9F\x98\x80", "", "a\r\n", false, "Not in code page 437: \xF0\x9F\x98\x80 (U+1F600) left out."},
    };
    for (const TCase& c : cases) {
        const TFieldEntry entry = EnterIntoField(*c.Field, c.Typed, c.Held);
        EXPECT_EQ(entry.Bytes, c.Bytes) << c.Typed;
        EXPECT_EQ(entry.Refused, c.Refused) << c.Typed;
        EXPECT_EQ(entry.Notice(), c.Notice) << c.Typed;
    }
    EXPECT_EQ(EnterIntoField(text, "\xF0\x9F\x98\x80\n\xF0\x9F\x98\x80", "").Changes.back().Line, 2u);
}

TEST_F(EditSessionTest, AFileThatCannotBeReadLeavesTheSessionAsItWas)
{
    Session.SetText(Key("Title-Title"), "KEPT");
    Spit(Path("bad.VRLP"), "not a settings file\r\n");
    EXPECT_THROW(Session.LoadSettings(Path("bad.VRLP")), TFileError);
    EXPECT_EQ(Session.Record().TitleName, "KEPT");
    EXPECT_TRUE(Session.IsModified());
    EXPECT_EQ(Session.FileName(), "");
}

TEST_F(EditSessionTest, RecentFilesAndFoldersAreKeptAsData)
{
    for (int k = 0; k < 7; ++k)
        ASSERT_TRUE(Session.SaveSettings(Path("s" + std::to_string(k) + ".VRLP")));
    ASSERT_TRUE(Session.LoadSettings(Path("s2.VRLP")));
    EXPECT_EQ(Host.Settings.RecentFiles, (std::vector<std::string>{Path("s2.VRLP"), Path("s6.VRLP"), Path("s5.VRLP"),
                                                                   Path("s4.VRLP"), Path("s3.VRLP")}));
    EXPECT_EQ(Host.Settings.Folders[static_cast<std::size_t>(TFolderKind::Settings)],
              std::filesystem::path(Path("s2.VRLP")).parent_path().string());
    EXPECT_EQ(Session.LoadSettingsDialog().Folder, Host.Settings.Folders[static_cast<std::size_t>(TFolderKind::Settings)]);
    EXPECT_EQ(Session.LoadSettingsDialog().InitialName, Path("s2.VRLP"));
    // A recent file that is gone leaves the list.
    std::filesystem::remove(Path("s6.VRLP"));
    EXPECT_FALSE(Session.LoadSettings(Path("s6.VRLP")));
    EXPECT_EQ(Host.Settings.RecentFiles.size(), 4u);
    EXPECT_EQ(std::count(Host.Settings.RecentFiles.begin(), Host.Settings.RecentFiles.end(), Path("s6.VRLP")), 0);

    Session.SetFollowForm(true);
    EXPECT_TRUE(Host.Settings.FollowForm);
    EXPECT_TRUE(Session.FollowsForm());
    EXPECT_EQ(ContactAddressOf(Host.Settings), DefaultContactAddress);
    Host.Settings.ContactAddress = "  me@example.org \n";
    EXPECT_EQ(ContactAddressOf(Host.Settings), "me@example.org");
}

TEST_F(EditSessionTest, TheLiveViewGetsTheRowsOfTheFieldEdited)
{
    // Each edit, and the part of the sheet it marks.
    struct TCase {
        const char* Name;
        std::function<void(TEditSession&)> Edit;
        std::size_t MarkFirst; // SIZE_MAX: the credit's row, counted from the end
        std::size_t MarkCount;
    };
    TNfoProject project;
    project.InformationText = "one\r\ntwo\r\nthree\r\n";
    Session.SetRecord(project);
    Session.SetLiveViewOpen(true);
    ASSERT_EQ(Host.Pending, 1);
    TRows shown = RowsOf(*Session.TakeLiveUpdate().Sheet);

    const auto composed = [this] {
        TNfoDocument doc;
        TComposeSink quiet;
        ComposeSheet(doc, Session.Record(), quiet);
        return RowsOf(doc.Text());
    };
    const auto apply = [&shown](const TLiveUpdate& update) {
        if (update.Sheet) {
            shown = RowsOf(*update.Sheet);
            return;
        }
        for (const TRowChange& change : update.Changes) {
            shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(change.FirstRow),
                        shown.begin() + static_cast<std::ptrdiff_t>(change.FirstRow + change.RemovedRows));
            const TRows rows = RowsOf(change.Rows);
            shown.insert(shown.begin() + static_cast<std::ptrdiff_t>(change.FirstRow), rows.begin(), rows.end());
        }
    };
    const std::size_t head = 15 + 5 + 9; // title, release heading, table
    const TCase cases[] = {
        {"a fact", [](TEditSession& s) { s.SetText(Key("Release-Version"), "2.0"); }, 0, head},
        {"a section's title", [](TEditSession& s) { s.SetText(Key("Install-Title"), "Setup"); }, head + 11, 5},
        {"a line typed", [](TEditSession& s) { s.ReplaceLines(Key("Information-Text"), 1, 1, {"TWO"}); }, head + 6, 1},
        {"a line set whole", [](TEditSession& s) { s.SetText(Key("Information-Text"), "one\r\nTWO\r\nthree!\r\n"); },
         head + 7, 1},
        {"the credit", [](TEditSession& s) { s.SetFlag(Key("OA"), false); }, SIZE_MAX, 0},
    };
    for (const TCase& c : cases) {
        const int pending = Host.Pending;
        c.Edit(Session);
        EXPECT_EQ(Host.Pending, pending + 1) << c.Name;
        const TLiveUpdate update = Session.TakeLiveUpdate();
        EXPECT_FALSE(update.Sheet) << c.Name;
        apply(update);
        EXPECT_EQ(shown, composed()) << c.Name;
        if (c.MarkFirst != SIZE_MAX) {
            EXPECT_EQ(update.MarkFirst, c.MarkFirst) << c.Name;
            EXPECT_EQ(update.MarkCount, c.MarkCount) << c.Name;
        } else {
            EXPECT_EQ(update.MarkFirst, shown.size()) << c.Name;
        }
    }
    // A change of every row's layout takes the sheet whole; a closed view takes nothing.
    Session.SetFlag(Key("Wrap-Words"), true);
    EXPECT_TRUE(Session.TakeLiveUpdate().Sheet);
    Session.SetLiveViewOpen(false);
    Session.SetText(Key("Release-Size"), "1 MB");
    EXPECT_TRUE(Session.TakeLiveUpdate().Empty());
}

TEST_F(EditSessionTest, AMissingPictureKeepsItsPathAndSaysSo)
{
    Spit(Path("gone.VRLP"), "[Vorlane]\r\nTitle-Text=0\r\nTitle-FileName=art/gone.nfo\r\n");
    ASSERT_TRUE(Session.LoadSettings(Path("gone.VRLP")));
    EXPECT_EQ(Host.TakeLog(), (std::vector<std::string>{"Please wait...", "Picture not found : art/gone.nfo",
                                                        "Personal file loaded."}));
    EXPECT_EQ(Session.Record().TitlePictureFile, Path("art/gone.nfo"));
    EXPECT_EQ(Session.PictureView(), "The picture file was not found.");
    Session.Make();
    EXPECT_EQ(Host.Missing.size(), 1u);
    ASSERT_TRUE(Session.SaveSettings(Path("again.VRLP")));
    EXPECT_EQ(IniRead("Vorlane", "Title-FileName", Path("again.VRLP")), "art/gone.nfo");
}

TEST_F(EditSessionTest, APictureThatComesLaterIsDrawnInTheLiveSheet)
{
    Spit(Path("late.VRLP"), "[Vorlane]\r\nTitle-Text=0\r\nTitle-FileName=late.nfo\r\n");
    ASSERT_TRUE(Session.LoadSettings(Path("late.VRLP")));
    Session.SetLiveViewOpen(true);
    EXPECT_EQ(Session.TakeLiveUpdate().Sheet->find("LATE ART"), std::string::npos);
    EXPECT_EQ(Session.LiveSheetFacts().TitleRows, 0u);
    // The file it names is there now, and chosen: the same path.
    Spit(Path("late.nfo"), "LATE ART\r\n");
    Session.ChoosePicture(Session.Record().TitlePictureFile);
    const TLiveUpdate update = Session.TakeLiveUpdate();
    // The changes come last row first.
    ASSERT_FALSE(update.Changes.empty());
    EXPECT_EQ(update.Changes.back().FirstRow, 0u);
    EXPECT_NE(update.Changes.back().Rows.find("LATE ART"), std::string::npos);
    EXPECT_EQ(update.MarkFirst, 0u);
    EXPECT_EQ(Session.LiveSheetFacts().TitleText, "title picture");
    EXPECT_EQ(Session.LiveSheetFacts().TitleRows, 1u);
    EXPECT_FALSE(Session.IsModified());
}

TEST_F(EditSessionTest, APictureIsReadOnceWhileItsFileIsUnchanged)
{
    Spit(Path("art.ans"), "\x1B[31m\xDB\xDB art\r\n");
    ASSERT_TRUE(Session.OpenPicture(Path("art.ans")));
    EXPECT_EQ(Session.PictureView(), "\xDB\xDB art\r\n");
    Session.Make();
    Session.Make();
    EXPECT_EQ(Host.PicturesRead, 1);
    // Its remarks are told each time it is used.
    EXPECT_EQ(std::count(Host.Logged.begin(), Host.Logged.end(), "Picture : ANSI codes were removed."), 3);
    EXPECT_NE(Session.Document()->Text().find("\xDB\xDB art"), std::string::npos);
    Spit(Path("art.ans"), "changed, and longer\r\n");
    Session.Make();
    EXPECT_EQ(Host.PicturesRead, 2);
    EXPECT_NE(Session.Document()->Text().find("changed, and longer"), std::string::npos);
}

TEST_F(EditSessionTest, TheFormsFieldsAreTheKeysOfTheRecord)
{
    // Every key that holds an input has one field, and a line editor's limit
    // is the key's but for the fills, typed one byte at a time.
    for (const TSettingsKey& key : SettingsKeys) {
        const TFormField* field = FieldOf(key);
        ASSERT_NE(field, nullptr) << key.Key;
        if (field->Kind != TFieldKind::Line)
            continue;
        const bool fill = key.Key == "Title-Fill" || key.Key == "Release-Fill";
        EXPECT_EQ(field->TypingLimit(), fill ? 1 : key.ByteLimit) << key.Key;
    }
    EXPECT_TRUE(IsArtFileName("logo.NFO"));
    EXPECT_TRUE(IsArtFileName("/art/x.Ans"));
    EXPECT_FALSE(IsArtFileName("release.VRLP"));
    EXPECT_FALSE(IsArtFileName("nfo"));
    EXPECT_EQ(TEditSession::SettingsFileFor("release"), "release.VRLP");
    EXPECT_EQ(TEditSession::SettingsFileFor("release.ini"), "release.ini");
    EXPECT_EQ(TEditSession::NfoFileFor("rel.nfo"), "rel.nfo");
    EXPECT_EQ(TEditSession::NfoFileFor("Untitled"), "Untitled.NFO");
}
