/*
 * Keeps a settings file as its original bytes plus edits. Parsing notes just where the section
 * headers start, and a section is split into lines with a hash index of its keys when it is first
 * changed. Lines are views into the file's bytes or into blocks that are appended to without
 * moving, so neither may be altered while a view is in use. Saving walks the sections in file
 * order, takes edited lines where there are some and raw ones elsewhere, and passes them on in
 * pieces. IniRead and IniWrite do the whole round for a single key.
 */
#include "files/Profile.h"

#include "files/FileIo.h"
#include "files/InputLimits.h"

#include <algorithm>
#include <bit>
#include <random>
#include <stdexcept>

namespace nfo {

namespace {

using namespace profile_rules;

bool IsBlankLine(std::string_view line)
{
    return TrimBlanks(line).empty();
}

bool NeedsQuotes(std::string_view value)
{
    // An empty value goes unquoted, and the tests below need a first and a last character. A value
    // already in matching quotes gets an outer pair, so 'a' is written as "'a'"; a lone quote
    // character counts as such a value too.
    if (value.empty())
        return false;
    return IsBlank(value.front()) || IsBlank(value.back()) || (IsQuote(value.front()) && value.front() == value.back());
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    std::string_view s = TrimBlanks(line);
    if (s.empty() || s.front() != '[')
        return std::nullopt;
    s.remove_prefix(1);
    // Text after the bracket is ignored, and a missing bracket takes the rest of the line: "[ Main
    // ] x" and "[Main" both give "Main".
    if (std::size_t close = s.find(']'); close != std::string_view::npos)
        s = s.substr(0, close);
    return TrimBlanks(s);
}

// Where the blank lines at the end of `body` start: after the break of its
// last line with a byte other than blanks.
std::size_t BlankTailStart(std::string_view body)
{
    // In "a=1\r\n\r\n" the last byte that counts is at 2 and its break at 3, so the tail starts at
    // 5 and holds one blank line. A body of nothing but blanks is all tail, and one whose last
    // line has no break has an empty tail.
    const std::size_t last = body.find_last_not_of(" \t\r\n");
    if (last == std::string_view::npos)
        return 0;
    const std::size_t end = body.find_first_of("\r\n", last);
    if (end == std::string_view::npos)
        return body.size();
    return end + (body.substr(end, 2) == "\r\n" ? 2 : 1);
}

void EntryLine(std::string& line, std::string_view key, std::string_view value)
{
    line.clear();
    profile_rules::AppendEntryLine(line, key, value);
}

struct TSipKey {
    std::uint64_t K0;
    std::uint64_t K1;
};

const TSipKey& HashKey()
{
    // Drawn once, so a key hashes alike for as long as the process runs. The next run draws
    // another, so hashes must not be stored.
    static const TSipKey key = [] {
        std::random_device device;
        auto word = [&] { return std::uint64_t{device()} << 32 | device(); };
        return TSipKey{word(), word()};
    }();
    return key;
}

} // namespace

void profile_rules::AppendEntryLine(std::string& line, std::string_view key, std::string_view value)
{
    const bool quoted = NeedsQuotes(value);
    line += key;
    line += '=';
    if (quoted)
        line += '"';
    line += value;
    if (quoted)
        line += '"';
}

std::uint64_t NoCaseHash(std::string_view s) noexcept
{
    // SipHash-1-3 over the folded bytes.
    const TSipKey& key = HashKey();
    std::uint64_t v0 = key.K0 ^ 0x736F6D6570736575ull;
    std::uint64_t v1 = key.K1 ^ 0x646F72616E646F6Dull;
    std::uint64_t v2 = key.K0 ^ 0x6C7967656E657261ull;
    std::uint64_t v3 = key.K1 ^ 0x7465646279746573ull;
    auto round = [&] {
        v0 += v1;
        v1 = std::rotl(v1, 13) ^ v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16) ^ v2;
        v0 += v3;
        v3 = std::rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = std::rotl(v1, 17) ^ v2;
        v2 = std::rotl(v2, 32);
    };
    // Bytes are put together by shifts, lowest first, so the result does not depend on the
    // machine's byte order. Folding to lower case here makes "Key" and "KEY" hash alike, which the
    // index needs because it compares keys without case.
    auto word = [&](std::size_t at, std::size_t count) {
        std::uint64_t m = 0;
        for (std::size_t i = 0; i < count; ++i)
            m |= std::uint64_t{static_cast<unsigned char>(LowerAscii(s[at + i]))} << (8 * i);
        return m;
    };
    auto take = [&](std::uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    };
    std::size_t at = 0;
    for (; s.size() - at >= 8; at += 8)
        take(word(at, 8));
    // The 0 to 7 bytes left over share the last word with the low byte of the length: a key of 11
    // bytes makes one full word, then a word with 3 bytes and 11 at the top.
    take(word(at, s.size() - at) | std::uint64_t{s.size()} << 56);
    v2 ^= 0xFF;
    round();
    round();
    round();
    return v0 ^ v1 ^ v2 ^ v3;
}

// Probes slot after slot from the one the tag points to, until it meets the key or an empty slot.
// The index holds positions and not keys, so `lines` must be the lines it was built from. The
// place returned for a missing key is where Add puts it, and it holds until the index is next
// changed.
TProfile::TKeyIndex::TPlace TProfile::TKeyIndex::Find(std::string_view key, const TLines& lines)
{
    if (lines.size() >= UINT32_MAX) // positions are held in 32 bits
        throw std::length_error("a profile section of 4 billion lines or more");
    // Done before the search, even if the key turns out to be there: the loop below ends only
    // because an empty slot is left, and growing later would make the returned slot wrong.
    if (TooFull(FCount + 1, FSlots.size()))
        Grow(std::max<std::size_t>(16, 2 * FSlots.size()));
    const auto tag = static_cast<std::uint32_t>(NoCaseHash(key));
    // Works as a remainder because the capacity is a power of two: it starts at 16, doubles, or is
    // rounded up by Reserve.
    const std::size_t mask = FSlots.size() - 1;
    ++FWork.Steps;
    for (std::size_t slot = tag & mask;; slot = (slot + 1) & mask) {
        ++FWork.Slots;
        const std::uint64_t entry = FSlots[slot];
        if (entry == 0)
            return TPlace{None, slot, tag};
        const std::size_t line = static_cast<std::uint32_t>(entry) - 1;
        // Comparing tags first spares most of the string comparisons, but equal tags do not prove
        // equal keys. SplitEntry must succeed for an indexed line, so lines that are no entries
        // stay out of the index.
        if (entry >> 32 == tag && EqualsNoCase(profile_rules::SplitEntry(lines[line])->Key, key))
            return TPlace{line, slot, tag};
    }
}

void TProfile::TKeyIndex::Add(const TPlace& place, std::size_t line) noexcept
{
    FSlots[place.Slot] = std::uint64_t{place.Tag} << 32 | (line + 1);
    ++FCount;
}

void TProfile::TKeyIndex::Grow(std::size_t capacity)
{
    // The slot a key goes to is read from its 32-bit tag.
    if (std::uint64_t{capacity} > std::uint64_t{1} << 32)
        throw std::length_error("a profile section of 2^31 keys or more");
    std::vector<std::uint64_t> old(capacity);
    old.swap(FSlots);
    const std::size_t mask = capacity - 1;
    // Entries are placed again from their stored tags, with no key read or hashed. They are known
    // to differ, so the first free slot will do.
    for (const std::uint64_t entry : old) {
        if (entry == 0)
            continue;
        ++FWork.Steps;
        std::size_t slot = (entry >> 32) & mask;
        for (++FWork.Slots; FSlots[slot] != 0; ++FWork.Slots)
            slot = (slot + 1) & mask;
        FSlots[slot] = entry;
    }
}

void TProfile::TKeyIndex::Reserve(std::size_t keys)
{
    // Asks for a quarter more slots than keys, rounded up to a power of two: 100 keys need 125
    // slots and get 128.
    if (TooFull(keys, FSlots.size()))
        Grow(std::bit_ceil(std::max<std::size_t>(16, (5 * keys + 3) / 4)));
}

void TProfile::TKeyIndex::Clear()
{
    // The slots are emptied but not given back, so indexing a section again can reuse them.
    std::fill(FSlots.begin(), FSlots.end(), 0);
    FCount = 0;
}

TProfile TProfile::Parse(std::string_view bytes)
{
    return Parse(std::string(bytes));
}

TProfile TProfile::Parse(std::string&& bytes)
{
    // The string is moved to its final place before the view is taken. A short string keeps its
    // bytes inside the object, so a view of `bytes` itself would not survive the move.
    auto held = std::make_shared<const std::string>(std::move(bytes));
    const std::string_view view = *held;
    return Parse(view, std::move(held));
}

TProfile TProfile::Parse(std::string_view bytes, std::shared_ptr<const void> owner)
{
    // Header offsets are held in 32 bits, and NoEdit is a value of its own for a section without
    // an edit.
    if (bytes.size() >= NoEdit)
        throw std::length_error("a profile of 4 GiB or more");
    TProfile profile;
    profile.FBytes = bytes;
    profile.FBytesOwner = std::move(owner);
    const std::string_view all = profile.Bytes();
    // A header is a line whose first byte other than blanks is "[".
    for (std::size_t bracket = all.find('['); bracket != std::string_view::npos; bracket = all.find('[', bracket + 1)) {
        // Walks back over blanks to see whether the bracket opens its line. In "key=[a]" the walk
        // stops at "=", so that is no header; in "  [a]" the header starts at the first blank.
        std::size_t start = bracket;
        while (start > 0 && IsBlank(all[start - 1]))
            --start;
        if (start == 0 || all[start - 1] == '\r' || all[start - 1] == '\n')
            profile.FSections.push_back(TSection{static_cast<std::uint32_t>(start)});
    }
    return profile;
}

// The header line of a parsed section with its break.
std::string_view TProfile::HeaderLine(std::size_t section) const
{
    const std::string_view rest = Bytes().substr(FSections[section].Header);
    std::size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
    if (end < rest.size())
        end += rest.substr(end, 2) == "\r\n" ? 2 : 1;
    return rest.substr(0, end);
}

std::string_view TProfile::HeaderOf(std::size_t section) const
{
    if (FSections[section].Edit != NoEdit)
        return FEdits[FSections[section].Edit].Header;
    std::string_view line = HeaderLine(section);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    return line;
}

std::string_view TProfile::NameOf(std::size_t section) const
{
    if (FSections[section].Edit != NoEdit)
        return FEdits[FSections[section].Edit].Name;
    // Cannot be empty: Parse records a section just for a line whose first byte other than blanks
    // is "[".
    return *SectionName(HeaderOf(section));
}

// Up to the next section's header; added sections start at the end of the file.
std::string_view TProfile::RawBody(std::size_t section) const
{
    const std::size_t start = FSections[section].Header + HeaderLine(section).size();
    const std::size_t end = section + 1 < FSections.size() ? FSections[section + 1].Header : Bytes().size();
    return Bytes().substr(start, end - start);
}

std::size_t TProfile::FindSection(std::string_view name) const
{
    // A name that matches the last section found finds that section: it was
    // the first of its name then, and sections are only ever added after it.
    if (FLastSection != None && EqualsNoCase(NameOf(FLastSection), name))
        return FLastSection;
    // Of several sections with one name the first is found, so changes go there and the later ones
    // are saved as they were.
    for (std::size_t i = 0; i < FSections.size(); ++i)
        if (EqualsNoCase(NameOf(i), name))
            return FLastSection = i;
    return None;
}

void TProfile::IndexKeys(TEdit& edit)
{
    // Cleared before room is made, so that growing does not carry old positions along. Of a
    // repeated key the first line is indexed, and it is the one that Write replaces.
    edit.Keys.Clear();
    edit.Keys.Reserve(edit.Lines.size());
    for (std::size_t position = 0; position < edit.Lines.size(); ++position)
        if (const auto entry = SplitEntry(edit.Lines[position]))
            if (const auto place = edit.Keys.Find(entry->Key, edit.Lines); place.Line == None)
                edit.Keys.Add(place, position);
}

TProfile::TEdit& TProfile::EditSection(std::size_t section)
{
    TSection& found = FSections[section];
    if (found.Edit != NoEdit)
        return FEdits[found.Edit];
    TEdit edit;
    edit.Header = HeaderOf(section);
    edit.Name = NameOf(section);
    const std::string_view body = RawBody(section);
    // Blank lines at the end stay out of Lines, so that a new key goes above the gap before the
    // next section. With the body "a=1\r\n\r\n", adding b=2 puts it right after a=1 and leaves the
    // blank line below.
    const std::size_t tail = BlankTailStart(body);
    ForEachLine(body.substr(0, tail), [&](std::string_view line) { edit.Lines.push_back(line); }, false);
    edit.RawTail = body.substr(tail);
    IndexKeys(edit);
    // Set after the header, the name and the body have been read: once it is set, HeaderOf and
    // NameOf look in FEdits, where this edit is not yet to be found.
    found.Edit = static_cast<std::uint32_t>(FEdits.size());
    FEdits.push_back(std::move(edit));
    return FEdits.back();
}

TProfile::TEdit& TProfile::AddSection(std::string_view name)
{
    TEdit edit;
    edit.Header = Keep("[" + std::string(name) + "]");
    // A view into the kept header, so the name needs no bytes of its own.
    edit.Name = edit.Header.substr(1, name.size());
    // Placed at the end of the file's bytes, so that the raw body of the section before, which
    // runs to the next header, still reaches the end.
    const auto end = static_cast<std::uint32_t>(Bytes().size());
    FSections.push_back(TSection{end, static_cast<std::uint32_t>(FEdits.size())});
    FEdits.push_back(std::move(edit));
    return FEdits.back();
}

std::string_view TProfile::Keep(std::string_view text)
{
    constexpr std::size_t BlockSize = 64 * 1024;
    // A block is filled up to its reserved capacity and no further, as a reallocation would leave
    // all views into it dangling. A block that a copy of this profile shares is not added to. Text
    // of more than 64 KiB gets a block of its own size.
    if (FBlocks.empty() || FBlocks.back().use_count() > 1 ||
        FBlocks.back()->capacity() - FBlocks.back()->size() < text.size()) {
        FBlocks.push_back(std::make_shared<std::string>());
        FBlocks.back()->reserve(std::max(BlockSize, text.size()));
    }
    std::string& block = *FBlocks.back();
    const std::size_t at = block.size();
    block += text;
    return std::string_view(block).substr(at, text.size());
}

bool TProfile::HasSection(std::string_view section) const
{
    return FindSection(section) != None;
}

std::optional<std::string> TProfile::Find(std::string_view section, std::string_view key) const
{
    if (auto value = FindView(section, key))
        return std::string(*value);
    return std::nullopt;
}

std::optional<std::string_view> TProfile::FindView(std::string_view section, std::string_view key) const
{
    key = TrimBlanks(key);
    std::optional<std::string_view> value;
    ForEachLineOf(section, [&](std::string_view line) {
        // The walk goes on to the end of the section, so this check is what makes the first of
        // several equal keys count.
        if (value)
            return;
        if (const auto entry = SplitEntry(line); entry && EqualsNoCase(entry->Key, key))
            value = CleanValue(entry->RawValue);
    });
    return value;
}

std::string_view TProfile::ReadView(std::string_view section, std::string_view key) const
{
    // A missing key reads as an empty value, and a long value is cut here; FindView tells the two
    // apart and does not cut.
    return FindView(section, key).value_or(std::string_view()).substr(0, ProfileValueLimit);
}

std::string TProfile::Read(std::string_view section, std::string_view key) const
{
    return std::string(ReadView(section, key));
}

void TProfile::Write(std::string_view section, std::string_view key, std::string_view value)
{
    // The arguments may be views into this profile: they stay valid, as no
    // line's bytes ever move.
    const std::size_t s = FindSection(section);
    TEdit& edit = s == None ? AddSection(section) : EditSection(s);
    EntryLine(FLine, key, value);
    const auto place = edit.Keys.Find(TrimBlanks(key), edit.Lines);
    if (place.Line != None) {
        std::string_view& old = edit.Lines[place.Line];
        // The whole line is compared, so "Key = 1" is rewritten as "key=1" when that is how it is
        // given, while an identical line takes no new space. The bytes of a replaced line stay in
        // their block.
        if (old != FLine)
            old = Keep(FLine);
        return;
    }
    // Kept and placed before the index takes it, so that a failure leaves no
    // key whose line is missing.
    edit.Lines.push_back(Keep(FLine));
    edit.Keys.Add(place, edit.Lines.size() - 1);
}

void TProfile::Reserve(std::string_view section, std::size_t keys)
{
    const std::size_t s = FindSection(section);
    // A section that is not there is not created, as reserving must not change what is saved.
    if (s == None)
        return;
    TEdit& edit = EditSection(s);
    // Grown by half at least, so that many small reservations cost no more than appending.
    const std::size_t lines = edit.Lines.size() + keys;
    // With 100 lines in a capacity of 100, reserving one more makes room for 150 and not for 101.
    if (lines > edit.Lines.capacity())
        edit.Lines.reserve(std::max(lines, edit.Lines.capacity() + edit.Lines.capacity() / 2));
    edit.Keys.Reserve(edit.Keys.Count() + keys);
}

void TProfile::RemoveKeys(std::string_view section, const std::function<bool(std::string_view)>& drop)
{
    const std::size_t s = FindSection(section);
    if (s == None)
        return;
    TEdit& edit = EditSection(s);
    // Asked first and removed after, so that `drop` sees the profile whole.
    std::vector<bool> dropped; // sized once a line is dropped
    for (std::size_t i = 0; i < edit.Lines.size(); ++i)
        if (const auto entry = SplitEntry(edit.Lines[i]); entry && drop(entry->Key)) {
            dropped.resize(edit.Lines.size());
            dropped[i] = true;
        }
    // Nothing was moved, so the index still fits the lines.
    if (dropped.empty())
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < edit.Lines.size(); ++i)
        if (!dropped[i])
            edit.Lines[kept++] = edit.Lines[i];
    edit.Lines.resize(kept);
    // New keys go after the last non-blank line that is left.
    while (kept > 0 && IsBlankLine(edit.Lines[kept - 1]))
        --kept;
    // These lines stood above the ones already in Blank, so they go in front to keep the file's
    // order. With the lines a=1, blank, b=2 and b dropped, the blank line moves here and a new key
    // lands right after a=1.
    edit.Blank.insert(edit.Blank.begin(), edit.Lines.begin() + static_cast<std::ptrdiff_t>(kept), edit.Lines.end());
    edit.Lines.resize(kept);
    // Positions have moved, and a later repeat of a removed key becomes the one that counts.
    IndexKeys(edit);
}

// Every line of the file in order, the header lines with the others.
template <typename F>
void TProfile::ForEachFileLine(F&& line) const
{
    // What stands before the first header belongs to no section; without any header that is the
    // whole file.
    ForEachLine(Bytes().substr(0, FSections.empty() ? Bytes().size() : FSections.front().Header), line);
    for (std::size_t s = 0; s < FSections.size(); ++s) {
        line(HeaderOf(s));
        ForEachLineIn(s, line);
    }
}

TProfile::TIndexWork TProfile::IndexWork() const
{
    TIndexWork work;
    for (const TEdit& edit : FEdits) {
        work.Steps += edit.Keys.Work().Steps;
        work.Slots += edit.Keys.Work().Slots;
    }
    return work;
}

std::size_t TProfile::LineCount() const
{
    std::size_t count = CountLines(Bytes().substr(0, FSections.empty() ? Bytes().size() : FSections.front().Header));
    for (std::size_t s = 0; s < FSections.size(); ++s) {
        const TSection& section = FSections[s];
        if (section.Edit == NoEdit) {
            count += 1 + CountLines(RawBody(s));
        } else {
            const TEdit& edit = FEdits[section.Edit];
            // The parts of an edited section: its lines, the blank lines RemoveKeys set apart, and
            // the tail left as it was read.
            count += 1 + edit.Lines.size() + edit.Blank.size() + CountLines(edit.RawTail);
        }
    }
    return count;
}

std::size_t TProfile::SerializedSize() const
{
    std::size_t size = 0;
    // Two bytes for the CR LF that SerializeTo puts after each line, whatever break the file had:
    // "a\nb" is 3 bytes and is saved as 6. Both must count alike, since the size limit is checked
    // against this sum.
    ForEachFileLine([&](std::string_view line) { size += line.size() + 2; });
    return size;
}

void TProfile::SerializeTo(const TBytePiece& piece) const
{
    // Lines gathered into pieces of about this size.
    constexpr std::size_t PieceSize = 64 * 1024;
    std::string buffer;
    buffer.reserve(PieceSize + 2);
    ForEachFileLine([&](std::string_view line) {
        if (buffer.size() + line.size() + 2 > PieceSize && !buffer.empty()) {
            piece(buffer);
            buffer.clear();
        }
        // A line too long for a piece is passed on without being copied. The buffer was handed
        // over just above, so the order is kept.
        if (line.size() + 2 > PieceSize) {
            piece(line);
            piece("\r\n");
            return;
        }
        buffer += line;
        buffer += "\r\n";
    });
    if (!buffer.empty())
        piece(buffer);
}

std::string TProfile::Serialize() const
{
    // Measured first, so that the file is built in one buffer of its size.
    std::string out;
    out.reserve(SerializedSize());
    SerializeTo([&](std::string_view piece) { out += piece; });
    return out;
}

void RefuseSettingsTooLarge(std::size_t size, const std::string& fileName)
{
    if (size > SettingsFileLimit.Bytes)
        throw TFileError("\"" + fileName + "\" would be larger than " +
                         std::to_string(SettingsFileLimit.Bytes / (1024 * 1024)) + " MiB, the limit for " +
                         std::string(SettingsFileLimit.Kind) + "; nothing was written");
}

TWriteOutcome WriteProfileFile(const TProfile& profile, const std::string& fileName)
{
    // Checked before the write begins, so a refusal leaves the file on disk as it was. Reading
    // uses the same limit, and a larger file could not be read back.
    RefuseSettingsTooLarge(profile.SerializedSize(), fileName);
    // Written as it is made: a large file is not held a second time.
    return WriteFileAtomically(fileName, TByteSource([&](const TBytePiece& piece) { profile.SerializeTo(piece); }));
}

void IniWrite(std::string_view section, std::string_view key, std::string_view value, const std::string& fileName)
{
    // A file that does not exist counts as an empty profile, so the first write creates it. An
    // error while reading goes to the caller before anything is written.
    TProfile profile = TProfile::Parse(ReadFileIfExistsWithin(fileName, SettingsFileLimit).value_or(std::string()));
    profile.Write(section, key, value);
    WriteProfileFile(profile, fileName);
}

std::string IniRead(std::string_view section, std::string_view key, const std::string& fileName)
{
    try {
        return TProfile::Parse(ReadFileIfExistsWithin(fileName, SettingsFileLimit).value_or(std::string()))
            .Read(section, key);
    } catch (const TFileError&) {
        // A file that cannot be read gives the same empty answer as a missing key.
        return {};
    }
}

} // namespace nfo
