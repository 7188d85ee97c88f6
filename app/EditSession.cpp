/*
 * Keeps one record under edit beside the copy last loaded or saved, and derives from that pair
 * which fields are modified. Edits come in through SetText, SetFlag, ReplaceLines or SetRecord;
 * they update the record, then pass to the live view the part or lines that changed, and the host
 * is told when an update is due. Loading and saving both end in SettingsFileDone, which makes the
 * record the saved one. Compose turns the record and its title art into the document that the NFO
 * and sheet exports write, so these show the record as last composed, not later edits.
 */
#include "app/EditSession.h"

#include "core/CrLfLines.h"
#include "files/BannerFont.h"
#include "files/ComposeSheet.h"
#include "files/FileIo.h"
#include "files/NfoFile.h"
#include "files/PictureFile.h"
#include "files/Profile.h"
#include "files/SheetFacts.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace nfo::app {

namespace {

constexpr std::string_view NotFound = "I can't find any things! Opening canceled.";
constexpr std::string_view MissingPictureView = "The picture file was not found.";
constexpr std::string_view LineBreak = "\r\n";

// The line breaks that start in [from, to) of `text`.
std::size_t CountBreaks(std::string_view text, std::size_t from, std::size_t to)
{
    std::size_t count = 0;
    // A break counts by where its first byte lies, so one that starts just before `to` is counted
    // even when its second byte is past it. The npos of a failed search is larger than any `to`
    // and ends the loop.
    for (std::size_t at = text.find(LineBreak, from); at < to; at = text.find(LineBreak, at + LineBreak.size()))
        ++count;
    return count;
}

const TSettingsKey& Key(std::string_view name)
{
    // `name` has to be in the settings table, since the result is dereferenced unchecked.
    return *FindSettingsKey(name);
}

std::string Absolute(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // When the path cannot be made absolute it is returned as given. Otherwise "." and ".." are
    // folded by text alone, without following links, so that one file named in two ways is more
    // likely to give one path.
    return error ? path : absolute.lexically_normal().string();
}

std::string BaseName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// The position in the list is the section number the live view is told. TakeLiveUpdate turns that
// number back into a key with a list of its own, and SectionOfTitle numbers the titles alike, so
// the three lists must keep the same order. Any other key, "Diz-Text" among them, gives -1.
int SectionOfText(const TSettingsKey& key)
{
    constexpr std::string_view Texts[] = {"Information-Text", "Install-Text", "Greethings-Text"};
    const auto at = std::find(std::begin(Texts), std::end(Texts), key.Key);
    return at == std::end(Texts) ? -1 : static_cast<int>(at - std::begin(Texts));
}

int SectionOfTitle(const TSettingsKey& key)
{
    constexpr std::string_view Titles[] = {"Information-Title", "Install-Title", "Greethings-Title"};
    const auto at = std::find(std::begin(Titles), std::end(Titles), key.Key);
    return at == std::end(Titles) ? -1 : static_cast<int>(at - std::begin(Titles));
}

// What tells one state of a file from another: where it is, its size and
// the time of its last change; empty when nothing is there.
std::string StampOf(const std::string& path)
{
    namespace fs = std::filesystem;
    // Both queries report through `error` instead of throwing, so a missing file gives an empty
    // stamp. A file of 1200 bytes gives "1200:" and the tick count of its last change.
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error)
        return {};
    const auto changed = fs::last_write_time(path, error);
    if (error)
        return {};
    return std::to_string(size) + ':' + std::to_string(static_cast<long long>(changed.time_since_epoch().count()));
}

// A dialog of `kind`'s folder, `title` and `filters`, started with `initialName`.
TFileDialog Dialog(std::string title, std::vector<TFileDialog::TFilter> filters, const TProgramSettings& settings,
                   TFolderKind kind, std::string initialName)
{
    TFileDialog dialog;
    dialog.Title = std::move(title);
    dialog.Filters = std::move(filters);
    dialog.Folder = settings.Folders[static_cast<std::size_t>(kind)];
    dialog.InitialName = std::move(initialName);
    return dialog;
}

// Two strings swapped for the guard's life, and back however it ends.
class TSwapped {
public:
    // Only references are held, so both strings must outlive the guard.
    TSwapped(std::string& a, std::string& b) : FA(a), FB(b) { std::swap(FA, FB); }
    ~TSwapped() { std::swap(FA, FB); }
    // A copy would swap a second time when it ends and leave the strings exchanged, so there is
    // none.
    TSwapped(const TSwapped&) = delete;
    TSwapped& operator=(const TSwapped&) = delete;

private:
    std::string& FA;
    std::string& FB;
};

TFileDialog::TFilter SettingsFilter()
{
    return {"Vorlane Easy Plakarto Files ( *." + std::string(SettingsExtension) + " )",
            {"*." + std::string(SettingsExtension)}};
}

// The composer's and the picture import's words, told to the host: remarks in
// the log, a missing picture for the error box.
class THostSink : public TComposeSink {
public:
    explicit THostSink(TSessionHost& host)
        : FHost(host)
    {
    }
    void Progress(int step) override { FHost.Progress(step); }
    // The path is dropped here; the log entry holds the remark alone.
    void PictureWarning(const std::string&, const std::string& warning) override
    {
        FHost.Log("Picture : " + warning + ".");
    }
    void PictureMissing(std::string_view message) override { FHost.PictureMissing(message); }
    void SheetWarning(const std::string& warning) override { FHost.Log("Sheet : " + warning + "."); }

private:
    TSessionHost& FHost;
};

} // namespace

void TSessionHost::Log(std::string_view) {}

void TSessionHost::Progress(int) {}

void TSessionHost::PictureMissing(std::string_view) {}

TProgramSettings TSessionHost::ProgramSettings() const
{
    return {};
}

void TSessionHost::StoreProgramSettings(const TProgramSettings&) {}

void TSessionHost::LiveUpdatePending() {}

TPictureRead TSessionHost::ReadPicture(const std::string& path)
{
    // Unless a host overrides this, the picture is read on the calling thread and the command
    // waits for it.
    return ReadPictureAt(path);
}

TPictureRead ReadPictureAt(const std::string& path)
{
    TPictureRead read;
    // Failures are handed back as text instead of thrown, so a host can run this on another thread
    // and pass the result on; TitlePicture turns the text into a TFileError again.
    try {
        read.Picture = ReadPictureFile(path);
    } catch (const std::exception& e) {
        read.Error = e.what();
    }
    return read;
}

bool IsArtFileName(std::string_view fileName)
{
    // The extensions are compared without regard to case, so "RELEASE.NFO" is an art file as much
    // as "release.nfo".
    const std::string_view extension = ExtensionOf(fileName);
    return std::any_of(std::begin(ArtExtensions), std::end(ArtExtensions), [extension](std::string_view art) {
        return EqualsNoCase(extension, art);
    });
}

// A multi-line field as the session keeps track of it: how much of it is
// known to be as saved, and where a line starts, so that an edit near the
// last one needs no walk over the lines before it.
struct TEditSession::TText {
    // Points into the settings table and is matched by address, so it also tells which field of
    // the record and of the saved copy this entry belongs to.
    const TSettingsKey* Key = nullptr;
    // Bytes at the start and the end known equal to the saved text; a text
    // of the saved size whose known ends meet is the saved text.
    mutable std::size_t SameHead = 0;
    mutable std::size_t SameTail = 0;
    // A line number and the byte where it starts, always set as a pair. Like the two counts above
    // they are mutable, because reading a line or asking whether a field is modified moves them on
    // without changing the text.
    mutable std::size_t KnownLine = 0;
    mutable std::size_t KnownStart = 0;

    /// The byte where line `line` of `text` starts, or nothing when the text
    /// has no such line.
    std::optional<std::size_t> Start(std::string_view text, std::size_t line) const
    {
        if (line < KnownLine || KnownStart > text.size()) {
            KnownLine = 0;
            KnownStart = 0;
        }
        std::size_t at = KnownStart;
        for (std::size_t n = KnownLine; n < line; ++n) {
            const std::size_t next = text.find(LineBreak, at);
            if (next == std::string_view::npos)
                return std::nullopt;
            at = next + LineBreak.size();
            KnownLine = n + 1;
            KnownStart = at;
        }
        return at;
    }

    /// The byte after the line that starts at `start`, before its break.
    static std::size_t End(std::string_view text, std::size_t start)
    {
        // A last line without a break makes the search give npos, the largest value, so the
        // minimum is then the end of the text.
        return std::min(text.find(LineBreak, start), text.size());
    }

    // `begin` and `end` bound the replaced bytes in the text before the edit. What lies outside
    // them is untouched, so the known ends shrink at most to the `begin` bytes before and the
    // `oldSize - end` bytes after.
    void Edited(std::size_t oldSize, std::size_t begin, std::size_t end)
    {
        SameHead = std::min(SameHead, begin);
        SameTail = std::min(SameTail, oldSize - end);
    }

    /// Compared afresh with `saved`, the whole text.
    void Compare(std::string_view text, std::string_view saved) const
    {
        const std::size_t most = std::min(text.size(), saved.size());
        SameHead = static_cast<std::size_t>(std::mismatch(text.begin(), text.begin() + most, saved.begin()).first -
                                            text.begin());
        // The tail may only use what the head left over, so the two never overlap. Without that
        // limit "aa" against "aaa" would count two equal bytes from both ends, more than the
        // shorter text has.
        SameTail = static_cast<std::size_t>(
            std::mismatch(text.rbegin(), text.rbegin() + (most - SameHead), saved.rbegin()).first - text.rbegin());
        // The text may have been replaced whole, so no line start found earlier can be relied on.
        KnownLine = 0;
        KnownStart = 0;
    }

    bool Modified(std::string_view text, std::string_view saved) const
    {
        if (text.size() != saved.size())
            return true;
        // With "abcd" saved, both counts are 4. Replacing byte 1 by another single byte cuts them
        // to 1 and 2; their sum of 3 is below the size of 4, so just that byte is compared below.
        if (SameHead + SameTail >= text.size())
            return false;
        // Only what was edited since is compared: the ends known to be as saved
        // grow to what still is, so an undo back to the saved text is no change.
        const std::size_t end = text.size() - SameTail;
        const auto head = std::mismatch(text.begin() + SameHead, text.begin() + end, saved.begin() + SameHead);
        SameHead = static_cast<std::size_t>(head.first - text.begin());
        // The gap has closed, so the whole text is as saved; a head of full size lets the next
        // call return at once.
        if (SameHead == end) {
            SameHead = text.size();
            return false;
        }
        // The head now stops at a byte that differs, so the scan from the other side ends there at
        // the latest and the two counts cannot overlap.
        const auto tail = std::mismatch(text.rbegin() + SameTail, text.rend() - SameHead, saved.rbegin() + SameTail);
        SameTail = static_cast<std::size_t>(tail.first - text.rbegin());
        return true;
    }
};

TEditSession::TEditSession(TSessionHost& host)
    : FHost(host)
    , FDocument(std::make_shared<TNfoDocument>())
{
    // The entries are made once and none is added later, so references from TextOf stay good for
    // the session's life.
    for (const TSettingsKey& entry : SettingsKeys)
        if (entry.Kind == TSettingsKind::Lines)
            FTexts.push_back(TText{&entry});
    // Applied before MarkSaved, so that a value the rule fills in is in the saved copy too and a
    // new session does not count as modified.
    FRecord.ApplyFillRule();
    MarkSaved();
}

// Defined here because the header only declares TText, and destroying the vector of them needs the
// whole type.
TEditSession::~TEditSession() = default;

TEditSession::TText& TEditSession::TextOf(const TSettingsKey& key)
{
    // The key is found by address, so it must be the settings table's own entry, not a copy, and
    // one of the Lines kind; nothing else has an entry to find.
    return *std::find_if(FTexts.begin(), FTexts.end(), [&key](const TText& text) { return text.Key == &key; });
}

const TEditSession::TText& TEditSession::TextOf(const TSettingsKey& key) const
{
    return const_cast<TEditSession*>(this)->TextOf(key);
}

// Tells the live view the smallest part that `key` can alter: everything for word wrap, one frame
// for a section title or the credit, the head for the rest. Section texts are left out because
// SetText and ReplaceLines report their lines themselves, and "Diz-Text" reports nothing. The host
// is only told when the live view's answer asks for it.
void TEditSession::Changed(const TSettingsKey& key)
{
    bool first = false;
    if (key.Key == "Wrap-Words")
        first = FLive.WholeChanged();
    else if (key.Key == "OA")
        first = FLive.FrameChanged(TLiveView::CreditPart);
    else if (const int title = SectionOfTitle(key); title >= 0)
        first = FLive.FrameChanged(title);
    else if (key.Key != "Diz-Text" && SectionOfText(key) < 0)
        first = FLive.FrameChanged(TLiveView::HeadPart);
    if (first)
        FHost.LiveUpdatePending();
}

const std::string& TEditSession::SetText(const TSettingsKey& key, std::string value)
{
    std::string& field = FRecord.*key.Text;
    // An empty fill becomes one blank before the comparison below, so clearing a fill that already
    // is a blank counts as no change.
    if (key.Key == "Title-Fill" && value.empty())
        value.assign(1, ' ');
    if (value == field)
        return field;
    if (key.Kind != TSettingsKind::Lines) {
        field = std::move(value);
        Changed(key);
        return field;
    }
    // The lines between the common start and end of the old and new text are
    // what changed, for the live sheet.
    const std::string old = std::exchange(field, std::move(value));
    TextOf(key).Compare(field, FSaved.*key.Text);
    const int section = SectionOfText(key);
    if (section < 0) {
        Changed(key);
        return field;
    }
    const std::size_t most = std::min(old.size(), field.size());
    const auto head = static_cast<std::size_t>(
        std::mismatch(old.begin(), old.begin() + most, field.begin()).first - old.begin());
    // Limited to what the head left over, or repeated bytes would be counted twice and the changed
    // range would end before it starts.
    const auto tail = static_cast<std::size_t>(
        std::mismatch(old.rbegin(), old.rbegin() + (most - head), field.rbegin()).first - old.rbegin());
    // From the start of the line the change starts in; a break the change
    // splits belongs to it.
    const std::size_t before = head < LineBreak.size() ? std::string::npos : old.rfind(LineBreak, head - LineBreak.size());
    const std::size_t lineStart = before == std::string::npos ? 0 : before + LineBreak.size();
    const std::size_t first = CountBreaks(old, 0, lineStart);
    // The line the change starts in is always reported, so both counts are at least 1, and each
    // break within the changed bytes adds one more line.
    const std::size_t removed = 1 + CountBreaks(old, lineStart, old.size() - tail);
    const std::size_t added = 1 + CountBreaks(field, lineStart, field.size() - tail);
    TextOf(key).KnownLine = 0;
    TextOf(key).KnownStart = 0;
    if (FLive.LinesChanged(section, first, removed, added))
        FHost.LiveUpdatePending();
    return field;
}

void TEditSession::SetFlag(const TSettingsKey& key, bool value)
{
    bool& flag = FRecord.*key.Flag;
    if (flag == value)
        return;
    // Set before Changed, so a host told of the update already finds the new value in the record.
    flag = value;
    Changed(key);
}

void TEditSession::ReplaceLines(const TSettingsKey& key, std::size_t first, std::size_t removed,
                                const std::vector<std::string>& lines)
{
    if (removed == 0 && lines.empty())
        return;
    std::string& field = FRecord.*key.Text;
    TText& text = TextOf(key);
    const std::size_t oldSize = field.size();
    // Nothing when `first` lies past the last line; the edit then goes to the end of the text.
    const std::optional<std::size_t> at = text.Start(field, first);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += LineBreak;
        joined += lines[i];
    }
    std::size_t begin = at.value_or(field.size());
    std::size_t end = begin;
    if (removed == 0) {
        // Before line `first`, or after the last line.
        if (at)
            joined += LineBreak;
        else
            joined.insert(0, LineBreak);
    } else {
        // Up to the end of the last replaced line but not its break, so the new lines take over
        // the break that follows. A range running past the last line ends with the text.
        end = TText::End(field, text.Start(field, first + removed - 1).value_or(field.size()));
        if (lines.empty()) {
            // Lines go with a break beside them: the one after, or for the
            // last lines the one before.
            if (const std::optional<std::size_t> next = text.Start(field, first + removed))
                end = *next;
            else if (begin >= LineBreak.size())
                begin -= LineBreak.size();
        }
    }
    field.replace(begin, end - begin, joined);
    // Needs the size and positions from before the replacement, which is why `oldSize` was kept.
    text.Edited(oldSize, begin, end);
    // Lines before `first` are as they were, so its start is still known.
    text.KnownLine = at && begin == *at ? first : 0;
    text.KnownStart = at && begin == *at ? begin : 0;
    const int section = SectionOfText(key);
    if (section < 0)
        Changed(key);
    else if (FLive.LinesChanged(section, first, removed, lines.size()))
        FHost.LiveUpdatePending();
}

std::string_view TEditSession::Line(const TSettingsKey& key, std::size_t line) const
{
    const std::string& field = FRecord.*key.Text;
    // A line past the last one gives an empty view. The view points into the record, so it holds
    // only until that field is next changed.
    const std::size_t start = TextOf(key).Start(field, line).value_or(field.size());
    return std::string_view(field).substr(start, TText::End(field, start) - start);
}

void TEditSession::SetRecord(TNfoProject project, const std::string* picture)
{
    FRecord = std::move(project);
    // Has to come before the comparisons, which measure the text as the record will keep it.
    FRecord.ApplyFillRule();
    for (const TText& text : FTexts)
        text.Compare(FRecord.*text.Key->Text, FSaved.*text.Key->Text);
    // Without `picture` the view keeps what it showed.
    if (picture)
        FPictureView = NormaliseLineBreaks(*picture);
    if (FLive.WholeChanged())
        FHost.LiveUpdatePending();
}

std::string TEditSession::FontSample() const
{
    if (FRecord.TitleStyle() != TTitleStyle::BigLetters)
        return {};
    std::string sample;
    try {
        // The rows as the sheet has them, without the blanks that pad them.
        for (const std::string& row : BannerRowsFor(FRecord)) {
            // For a row of blanks alone the search gives npos, and adding 1 wraps it to 0, so the
            // row becomes an empty line.
            sample += std::string_view(row).substr(0, row.find_last_not_of(' ') + 1);
            sample += LineBreak;
        }
    } catch (const std::exception& e) {
        // The reason replaces the rows gathered so far, so the sample is never half a banner
        // followed by a message.
        sample = e.what();
    }
    return sample;
}

bool TEditSession::IsModified(const TSettingsKey& key) const
{
    switch (key.Kind) {
    case TSettingsKind::Flag:
        return FRecord.*key.Flag != FSaved.*key.Flag;
    case TSettingsKind::Text:
        return FRecord.*key.Text != FSaved.*key.Text;
    case TSettingsKind::Lines:
        // Compares just the bytes between the known equal ends, so asking after each keystroke
        // stays cheap for a long text.
        return TextOf(key).Modified(FRecord.*key.Text, FSaved.*key.Text);
    }
    return false;
}

bool TEditSession::IsModified() const
{
    return std::any_of(std::begin(SettingsKeys), std::end(SettingsKeys),
                       [this](const TSettingsKey& key) { return IsModified(key); });
}

void TEditSession::MarkSaved()
{
    FSaved = FRecord;
    for (const TText& text : FTexts) {
        // Both ends reach over the whole text, so Modified answers without comparing until an edit
        // shortens them. The known line start stays, as the text itself is unchanged.
        text.SameHead = (FRecord.*text.Key->Text).size();
        text.SameTail = text.SameHead;
    }
}

std::string TEditSession::DisplayName() const
{
    return FFileName.empty() ? std::string("Untitled") : BaseName(FFileName);
}

std::optional<TQuestion> TEditSession::BeforeDropping(TDropReason reason) const
{
    if (!IsModified())
        return std::nullopt;
    const std::string sheet = FFileName.empty() ? std::string("This sheet") : "\"" + BaseName(FFileName) + "\"";
    return TQuestion{sheet + " has changes that were not saved.\nSave them before " +
                     (reason == TDropReason::Loading ? "loading another file" : "closing") + "?"};
}

void TEditSession::RememberFolder(TFolderKind kind, const std::string& file)
{
    TProgramSettings settings = FHost.ProgramSettings();
    // The qualifier is needed because this method's name hides the free function. The settings are
    // fetched, altered and stored whole, so whatever else the host keeps in them is carried over.
    app::RememberFolder(settings, kind, Absolute(file));
    FHost.StoreProgramSettings(settings);
}

void TEditSession::ForgetRecentFile(const std::string& fileName)
{
    TProgramSettings settings = FHost.ProgramSettings();
    if (RemoveRecentFile(settings, fileName))
        FHost.StoreProgramSettings(settings);
}

// The common end of loading and saving. The record must already be in its final state, since
// MarkSaved copies it as it stands.
void TEditSession::SettingsFileDone(const std::string& fileName)
{
    FFileName = Absolute(fileName);
    TProgramSettings settings = FHost.ProgramSettings();
    app::RememberFolder(settings, TFolderKind::Settings, FFileName);
    AddRecentFile(settings, FFileName);
    FHost.StoreProgramSettings(settings);
    MarkSaved();
}

TFileDialog TEditSession::LoadSettingsDialog() const
{
    // Loading starts with the same filter, folder and last confirmed name as saving.
    TFileDialog dialog = SaveSettingsDialog();
    dialog.Title = "Load Setting";
    return dialog;
}

bool TEditSession::LoadSettings(const std::string& fileName)
{
    if (fileName.empty()) {
        FHost.Log("Opening canceled by user.");
        return false;
    }
    if (!FileExists(fileName)) {
        FHost.Log(NotFound);
        // A recent file that is gone leaves the list.
        ForgetRecentFile(Absolute(fileName));
        return false;
    }
    FLastSettings = fileName;
    FHost.Log("Please wait...");
    std::string missingPicture;
    std::string storedPicture;
    TNfoProject project = ReadSettingsFile(fileName, &missingPicture, &storedPicture);
    // Read the picture before anything changes, so that a failure leaves the
    // session as it was.
    std::optional<std::string> picture;
    if (!project.TitlePictureFile.empty()) {
        THostSink sink(FHost);
        picture = TitlePicture(project.TitlePictureFile, sink);
    }
    // Kept as a pair: the path as found and the path as the file had it. StartSaving uses the
    // second while the record still has the first.
    FLoadedPicture = project.TitlePictureFile;
    FStoredPicture = storedPicture;
    // Comes before the note about a missing picture, which replaces what this puts in the view,
    // and before SettingsFileDone, which takes the new record as the saved one.
    SetRecord(std::move(project), picture ? &*picture : nullptr);
    if (!missingPicture.empty()) {
        // The path stays, for a share mounted later; the view says why it is empty.
        FPictureView = MissingPictureView;
        FHost.Log("Picture not found : " + missingPicture);
    }
    // The sheet of the file before is no preview of this one.
    UnsharedDocument().Clear();
    // FComposedOnce stays set, so a preview that follows the form can still be shown after a load.
    FHasSheet = false;
    SettingsFileDone(fileName);
    FHost.Log("Personal file loaded.");
    return true;
}

TFileDialog TEditSession::SaveSettingsDialog() const
{
    TFileDialog dialog = Dialog("Save Settings", {SettingsFilter()}, ProgramSettings(), TFolderKind::Settings,
                                FLastSettings);
    dialog.DefaultSuffix = SettingsExtension;
    return dialog;
}

std::string TEditSession::SettingsFileFor(const std::string& chosen)
{
    // "release" gets the settings extension, "release.old" stays as it is, and an empty name stays
    // empty, so that it still means cancelled.
    return chosen.empty() || !ExtensionOf(chosen).empty() ? chosen : chosen + "." + std::string(SettingsExtension);
}

bool TEditSession::SaveSettings(const std::string& fileName)
{
    if (fileName.empty()) {
        FHost.Log("Saving canceled by user.");
        return false;
    }
    std::string picture = StartSaving(fileName);
    TWriteOutcome outcome;
    {
        // The record holds the path as the file will have it just while it is written. The block
        // must end before SettingsSaved: otherwise the saved copy would take that path, and the
        // record, once swapped back, could count as modified. If writing throws, the guard
        // restores the path and the record is not marked saved.
        const TSwapped stored(FRecord.TitlePictureFile, picture);
        outcome = WriteSettingsFile(FRecord, fileName);
    }
    for (const std::string& warning : outcome.Warnings)
        FHost.Log(warning);
    SettingsSaved(fileName);
    return true;
}

std::string TEditSession::SaveSettingsBytes(const std::string& fileName)
{
    std::string picture = StartSaving(fileName);
    // What the file holds now is passed on with the record; a file that does not exist gives an
    // empty text.
    std::string old = ReadFileIfExistsWithin(fileName, SettingsFileLimit).value_or(std::string());
    std::string bytes;
    {
        const TSwapped stored(FRecord.TitlePictureFile, picture);
        bytes = SettingsFileBytes(FRecord, std::move(old), fileName);
    }
    SettingsSaved(fileName);
    return bytes;
}

std::string TEditSession::StartSaving(const std::string& fileName) const
{
    FHost.Log("Saving Started.");
    FHost.Log("File name : " + BaseName(fileName));
    FHost.Log("Save dir : " + fileName);
    // The picture path as the file will hold it: the record is written with
    // it in place, without a copy of the whole record for one path.
    std::string picture = FRecord.TitlePictureFile;
    // Only a picture unchanged since the load is converted for the file's place; one chosen since
    // is stored with the path it was given.
    if (!FLoadedPicture.empty() && picture == FLoadedPicture)
        picture = PicturePathToStore(FLoadedPicture, FStoredPicture, fileName);
    return picture;
}

void TEditSession::SettingsSaved(const std::string& fileName)
{
    FLastSettings = fileName;
    SettingsFileDone(fileName);
    FHost.Log("All Personal Profile was saved successfully.");
}

TFileDialog TEditSession::PictureDialog() const
{
    TFileDialog::TFilter art{"ASCII Art", {}};
    for (const std::string_view extension : ArtExtensions)
        art.Patterns.push_back("*." + std::string(extension));
    return Dialog("Select your picture", {art, {"All Files", {"*"}}}, ProgramSettings(), TFolderKind::Picture,
                  FLastPicture);
}

void TEditSession::ChoosePicture(const std::string& fileName)
{
    // A cancelled dialog changes nothing.
    if (fileName.empty())
        return;
    // May throw, so the remembered name and folder below change only after the picture was
    // accepted.
    SetTitlePicture(fileName);
    FLastPicture = fileName;
    RememberFolder(TFolderKind::Picture, fileName);
}

bool TEditSession::OpenPicture(const std::string& fileName)
{
    if (!FileExists(fileName)) {
        FHost.Log(NotFound);
        return false;
    }
    SetTitlePicture(fileName);
    // Set last, so that a refused picture leaves the title mode as it was.
    SetFlag(Key("Title-Text"), false);
    return true;
}

void TEditSession::SetTitlePicture(const std::string& fileName)
{
    // Read first: a file that cannot be read leaves path, document and view as they were.
    THostSink sink(FHost);
    const std::optional<std::string> bytes = TitlePicture(fileName, sink);
    SetText(Key("Title-FileName"), fileName);
    UnsharedDocument().Clear();
    // With no file there the path is still taken, but the view keeps what it showed.
    if (bytes)
        FPictureView = *bytes;
    ArtChanged();
}

std::optional<std::string> TEditSession::TitlePicture(const std::string& path, TComposeSink& sink)
{
    // Taken before the read: if the file changes meanwhile, the kept stamp is the older one and
    // the next call reads again. An empty stamp never matches, so a file that was missing is
    // looked for each time.
    const std::string stamp = StampOf(path);
    if (!FReadPicture || FReadPicture->Path != path || stamp.empty() || FReadPicture->Stamp != stamp) {
        // Dropped before the read, so that a failure or a missing file leaves no older picture to
        // be taken for this one.
        FReadPicture.reset();
        TPictureRead read = FHost.ReadPicture(path);
        if (!read.Error.empty())
            throw TFileError(read.Error);
        if (!read.Picture)
            return std::nullopt;
        FReadPicture = TReadPicture{path, stamp, std::move(*read.Picture)};
    }
    // Told again for a kept picture too, so each composing logs the same remarks whether or not
    // the file was read anew.
    for (const std::string& warning : FReadPicture->Import.Warnings)
        sink.PictureWarning(path, warning);
    return FReadPicture->Import.Bytes;
}

TTitleArt TEditSession::TitleArt(const TNfoProject& record, TComposeSink& sink)
{
    TTitleArt art;
    // The file is read only when the title is drawn from it; in other styles a missing or refused
    // picture cannot stop the sheet.
    if (record.TitleStyle() == TTitleStyle::Picture && !record.TitlePictureFile.empty())
        art.Picture = TitlePicture(record.TitlePictureFile, sink);
    art.BannerRows = BannerRowsFor(record);
    return art;
}

void TEditSession::ArtChanged()
{
    // The file may be one that was missing, or was read before it changed.
    if (FLive.ArtChanged())
        FHost.LiveUpdatePending();
}

TNfoDocument& TEditSession::UnsharedDocument()
{
    // A view that holds the old document keeps it unchanged, while the session goes on with a new,
    // empty one.
    if (FDocument.use_count() > 1)
        FDocument = std::make_shared<TNfoDocument>();
    return *FDocument;
}

void TEditSession::Compose()
{
    THostSink sink(FHost);
    // Gathered before the document is touched, so a picture or font that fails leaves the sheet
    // composed earlier in place.
    const TTitleArt art = TitleArt(FRecord, sink);
    ComposeSheet(UnsharedDocument(), FRecord, art, sink);
    // Taken from the same record and art as the sheet, so that an export tells about what it
    // holds, whatever is edited afterwards.
    FDocumentFacts = SheetFactsOf(FRecord, art);
    FHasSheet = true;
    FComposedOnce = true;
}

void TEditSession::Make()
{
    FHost.Log("Making started");
    Compose();
    FHost.Log("End");
}

TFileDialog TEditSession::SaveNfoDialog() const
{
    TFileDialog dialog = Dialog("Save NFO File", {{"NFO Files", {"*.NFO"}}}, ProgramSettings(), TFolderKind::Nfo,
                                "Untitled");
    // The dialog cannot know the name finally written (".NFO" may be added),
    // so the question about replacing comes after it.
    dialog.ConfirmOverwrite = false;
    return dialog;
}

std::string TEditSession::NfoFileFor(const std::string& chosen)
{
    return chosen.empty() ? chosen : NfoFileName(chosen);
}

std::optional<TQuestion> TEditSession::BeforeReplacing(const std::string& path) const
{
    if (path.empty() || !FileExists(path))
        return std::nullopt;
    return TQuestion{BaseName(path) + " already exists.\nDo you want to replace it?"};
}

void TEditSession::SaveNfo(const std::string& path)
{
    if (path.empty()) {
        FHost.Log("NFO file was not saved successfully.");
        return;
    }
    // Writes the document as last composed; it does not compose, and it does not mark the record
    // as saved.
    SaveDocumentAsNfo(*FDocument, path);
    RememberFolder(TFolderKind::Nfo, path);
    FHost.Log("NFO file was saved successfully.");
}

TFileDialog TEditSession::SaveSheetDialog() const
{
    TFileDialog dialog = ExportDialog("Save sheet as", *Exporters().front());
    dialog.Folder = ProgramSettings().Folders[static_cast<std::size_t>(TFolderKind::Nfo)];
    dialog.InitialName = "Untitled";
    return dialog;
}

void TEditSession::SaveSheetAs(const std::string& path)
{
    if (path.empty()) {
        FHost.Log("The sheet was not saved.");
        return;
    }
    // The bytes are complete before the write starts, so an exporter that throws leaves a file
    // already at `path` as it was.
    WriteFileAtomically(path, ExportBytes(ExporterForPath(path, *Exporters().front())));
    RememberFolder(TFolderKind::Nfo, path);
    FHost.Log("The sheet was saved as " + BaseName(path) + ".");
}

std::string TEditSession::ExportBytes(const TExporter& exporter) const
{
    return ExportSheet(exporter, *FDocument, FDocumentFacts);
}

TFileDialog TEditSession::SaveDizDialog() const
{
    return Dialog("Save FILE_ID.DIZ", {{"FILE_ID.DIZ", {"*.DIZ"}}}, ProgramSettings(), TFolderKind::Nfo,
                  "FILE_ID.DIZ");
}

std::string TEditSession::Diz() const
{
    // Made from the record as it stands, so unlike the sheet it needs no Compose first.
    return ComposeDizFile(FRecord);
}

void TEditSession::SaveDiz(const std::string& diz, const std::string& path)
{
    if (path.empty()) {
        FHost.Log("FILE_ID.DIZ was not saved.");
        return;
    }
    WriteFileAtomically(path, diz);
    RememberFolder(TFolderKind::Nfo, path);
    FHost.Log("FILE_ID.DIZ was saved successfully.");
}

bool TEditSession::FollowsForm() const
{
    return ProgramSettings().FollowForm;
}

void TEditSession::SetFollowForm(bool following)
{
    TProgramSettings settings = FHost.ProgramSettings();
    settings.FollowForm = following;
    FHost.StoreProgramSettings(settings);
}

void TEditSession::SetLiveViewOpen(bool open)
{
    FLive.SetOpen(open);
    // A view just opened has nothing to show yet, so the host is told without waiting for an edit.
    if (open)
        FHost.LiveUpdatePending();
}

TLiveUpdate TEditSession::TakeLiveUpdate()
{
    // Indexed by the section number the live view hands back, so the order must be that of
    // SectionOfText.
    static const TSettingsKey* const Texts[] = {&Key("Information-Text"), &Key("Install-Text"), &Key("Greethings-Text")};
    const auto artOf = [this](const TNfoProject& record) {
        // The live sheet writes no log and shows no error box: what cannot
        // be read is left out, as "&Start" would tell.
        TComposeSink quiet;
        try {
            return TitleArt(record, quiet);
        } catch (const std::exception&) {
            // Leaves out the whole art, banner rows included, so that the live view still gets the
            // rest of the sheet.
            return TTitleArt{};
        }
    };
    // Lines are handed over one at a time on request. Asked for in rising order, each is found
    // from the known start of the one before, without a walk from the top.
    return FLive.Take(FRecord, [this](int section, std::size_t line) {
        return Line(*Texts[static_cast<std::size_t>(section)], line);
    }, artOf);
}

TSheetFacts TEditSession::LiveSheetFacts() const
{
    // Joins the record as it is now with the art the live view last took, so no picture is read
    // for it.
    return SheetFactsOf(FRecord, FLive.Art());
}

TFileDialog ExportDialog(const std::string& title, const TExporter& first)
{
    TFileDialog dialog;
    dialog.Title = title;
    const auto filter = [](const TExporter& exporter) {
        TFileDialog::TFilter entry{std::string(exporter.Description), {}};
        for (const std::string_view extension : exporter.Extensions)
            entry.Patterns.push_back("*." + std::string(extension));
        return entry;
    };
    dialog.Filters.push_back(filter(first));
    for (const TExporter* exporter : Exporters())
        if (exporter != &first)
            dialog.Filters.push_back(filter(*exporter));
    // The exporter offered first needs at least one extension, as its first one becomes the
    // suffix.
    dialog.DefaultSuffix = first.Extensions.front();
    return dialog;
}

} // namespace nfo::app
