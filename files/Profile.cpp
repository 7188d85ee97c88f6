#include "files/Profile.h"

#include "core/AnyBreakLines.h"
#include "files/FileIo.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace nfo {

namespace {

using namespace profile_rules;

bool IsBlankLine(std::string_view line)
{
    return TrimBlanks(line).empty();
}

bool NeedsQuotes(std::string_view value)
{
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
    if (std::size_t close = s.find(']'); close != std::string_view::npos)
        s = s.substr(0, close);
    return TrimBlanks(s);
}

char LowerChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Hashes `s` so that names equal without regard to case hash alike: every byte
// is taken with its 0x20 bit set, which is all that makes 'A'..'Z' small.
std::uint64_t HashNoCase(std::string_view s)
{
    constexpr std::uint64_t Small = 0x2020202020202020ull;
    constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15ull;
    auto word = [&](std::size_t at) {
        std::uint64_t v;
        std::memcpy(&v, s.data() + at, 8);
        return v | Small;
    };
    std::uint64_t h = s.size() * Multiplier;
    if (s.size() >= 8) {
        for (std::size_t i = 0; i + 8 < s.size(); i += 8)
            h = (h ^ word(i)) * Multiplier;
        h = (h ^ word(s.size() - 8)) * Multiplier; // the last eight, overlapping
    } else {
        std::uint64_t v = 0;
        for (char c : s)
            v = (v << 8) | static_cast<unsigned char>(c | 0x20);
        h = (h ^ v) * Multiplier;
    }
    h ^= h >> 32; // let the high bits reach the low ones that pick the slot
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

// An index slot: the line position + 1 in the low bits (0 is a free slot), the
// top bits of the hash above, so that most mismatches need no key compared.
constexpr int PositionBits = 40;
constexpr std::uint64_t PositionMask = (std::uint64_t{1} << PositionBits) - 1;

std::uint64_t Tag(std::uint64_t hash)
{
    return hash >> PositionBits << PositionBits;
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Names are mostly spelt alike: eight bytes at a time first.
    std::size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y)
            break;
    }
    for (; i < a.size(); ++i)
        if (a[i] != b[i] && LowerChar(a[i]) != LowerChar(b[i]))
            return false;
    return true;
}

TProfile TProfile::Parse(std::string_view bytes)
{
    return Parse(std::string(bytes));
}

// Only section headers are looked for: a line whose first byte other than
// blanks is "[". Each "[" of the file is checked once, the blanks before it
// are walked back at most once, and a header line is walked once.
TProfile TProfile::Parse(std::string&& bytes)
{
    TProfile profile;
    profile.FBytes = std::move(bytes);
    const std::string_view all = profile.FBytes;
    const std::size_t size = all.size();
    auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    std::size_t region = 0; // where the raw lines after the last header begin
    auto closeRegion = [&](std::size_t end) {
        const TSpan raw{region, end - region};
        if (profile.FSections.empty())
            profile.FLeading = raw;
        else
            profile.FSections.back().Raw = raw;
    };
    for (std::size_t from = 0; from < size;) {
        const void* found = std::memchr(all.data() + from, '[', size - from);
        if (!found)
            break;
        const std::size_t bracket = static_cast<std::size_t>(static_cast<const char*>(found) - all.data());
        std::size_t start = bracket;
        while (start > region && IsBlank(all[start - 1]))
            --start;
        if (start > 0 && !isBreak(all[start - 1])) {
            from = bracket + 1;
            continue;
        }
        std::size_t end = bracket;
        while (end < size && !isBreak(all[end]))
            ++end;
        const std::string_view line = all.substr(start, end - start);
        const std::string_view name = *SectionName(line);
        closeRegion(start);
        TSection section;
        section.Header = TSpan{start, line.size()};
        section.Name = TSpan{static_cast<std::size_t>(name.data() - all.data()), name.size()};
        profile.FSections.push_back(std::move(section));
        if (end < size)
            end += all[end] == '\r' && end + 1 < size && all[end + 1] == '\n' ? 2 : 1;
        region = from = end;
    }
    closeRegion(size);
    profile.FNoLoneCr = !HasLoneCr(all);
    profile.FAddedIsFile = profile.FBytes.empty();
    return profile;
}

std::string_view TProfile::Text(TSpan span) const
{
    if (span.Size == 0)
        return {};
    if (span.Offset < FBytes.size())
        return std::string_view(FBytes).substr(span.Offset, span.Size);
    return std::string_view(FAdded).substr(span.Offset - FBytes.size(), span.Size);
}

bool TProfile::Holds(std::string_view part) const
{
    const std::less_equal<const char*> notAfter;
    auto inside = [&](const std::string& buffer) {
        return notAfter(buffer.data(), part.data()) && notAfter(part.data(), buffer.data() + buffer.size());
    };
    return !part.empty() && (inside(FBytes) || inside(FAdded));
}

std::size_t TProfile::FindSection(std::string_view name) const
{
    // A name that matches the last section found finds that section: it was
    // the first of its name then, and sections are only ever added after it.
    if (FLastSection != None && EqualsNoCase(Text(FSections[FLastSection].Name), name))
        return FLastSection;
    for (std::size_t i = 0; i < FSections.size(); ++i)
        if (EqualsNoCase(Text(FSections[i].Name), name))
            return FLastSection = i;
    return None;
}

std::size_t TProfile::AddSection(std::string_view name)
{
    const std::size_t offset = FBytes.size() + FAdded.size();
    FAdded += '[';
    FAdded += name;
    FAdded += "]\r\n";
    TSection section;
    section.Header = TSpan{offset, name.size() + 2};
    section.Name = TSpan{offset + 1, name.size()};
    section.Split = section.Edited = true;
    FSections.push_back(std::move(section));
    ++FLinesSince;
    return FSections.size() - 1;
}

const std::vector<TProfile::TSpan>& TProfile::BodyLines(const TSection& section) const
{
    if (!section.Split) {
        const char* bytes = FBytes.data();
        ForEachRawLine(section, [&](std::string_view line) {
            section.Lines.push_back(TSpan{static_cast<std::size_t>(line.data() - bytes), line.size()});
        });
        section.Split = true;
    }
    return section.Lines;
}

TProfile::TSection& TProfile::EditBody(std::size_t index)
{
    TSection& section = FSections[index];
    BodyLines(section);
    if (!section.Edited) {
        // The lines keep their positions, so the key index stays valid.
        std::size_t content = section.Lines.size();
        while (content > 0 && IsBlankLine(Text(section.Lines[content - 1])))
            --content;
        section.Tail.assign(section.Lines.begin() + static_cast<std::ptrdiff_t>(content), section.Lines.end());
        section.Lines.resize(content);
        section.Edited = true;
    }
    return section;
}

TProfile::TSpan TProfile::AddEntryLine(std::string_view key, std::string_view value)
{
    const std::size_t start = FAdded.size();
    FAdded += key;
    FAdded += '=';
    if (NeedsQuotes(value)) {
        FAdded += '"';
        FAdded += value;
        FAdded += '"';
    } else {
        FAdded += value;
    }
    const TSpan line{FBytes.size() + start, FAdded.size() - start};
    FAdded += "\r\n";
    return line;
}

// A new line that fits in the old one's bytes takes their place, so that a
// save over the same file does not hold every line twice.
void TProfile::ReplaceEntryLine(TSpan& line, std::string_view key, std::string_view value)
{
    const bool quoted = NeedsQuotes(value);
    const std::size_t size = key.size() + 1 + value.size() + (quoted ? 2 : 0);
    if (size > line.Size) {
        Discard(line);
        line = AddEntryLine(key, value);
        FAddedIsFile = false;
        return;
    }
    LineCount(); // counted before the file's bytes change
    char* out = line.Offset < FBytes.size() ? FBytes.data() + line.Offset : FAdded.data() + (line.Offset - FBytes.size());
    auto put = [&](std::string_view part) { out = std::copy(part.begin(), part.end(), out); };
    put(key);
    put("=");
    if (quoted)
        put("\"");
    put(value);
    if (quoted)
        put("\"");
    if (size < line.Size) {
        if (line.Offset >= FBytes.size())
            FAddedUnused += line.Size - size;
        FAddedIsFile = false;
    }
    line.Size = size;
}

void TProfile::Discard(TSpan span)
{
    if (span.Offset >= FBytes.size())
        FAddedUnused += span.Size + 2;
}

// Keys written over and over would otherwise let FAdded grow without end.
void TProfile::CompactAdded()
{
    if (FAddedUnused < 4096 || FAddedUnused * 2 < FAdded.size())
        return;
    std::string kept;
    kept.reserve(FAdded.size() - FAddedUnused);
    auto keep = [&](TSpan& span) {
        if (span.Offset < FBytes.size())
            return;
        const std::string_view text = Text(span);
        span.Offset = FBytes.size() + kept.size();
        kept += text;
        kept += "\r\n";
    };
    for (TSection& section : FSections)
        if (section.Header.Offset >= FBytes.size()) {
            keep(section.Header);
            section.Name.Offset = section.Header.Offset + 1;
        }
    for (TSection& section : FSections) {
        std::for_each(section.Lines.begin(), section.Lines.end(), keep);
        std::for_each(section.Tail.begin(), section.Tail.end(), keep);
    }
    FAdded = std::move(kept);
    FAddedUnused = 0;
}

const TProfile::TKeyIndex& TProfile::KeyIndex(const TSection& section) const
{
    if (section.Index == None)
        IndexBuild(section);
    return FIndexes[section.Index];
}

// Indexes the section's keys afresh.
void TProfile::IndexBuild(const TSection& section) const
{
    if (section.Index == None) {
        section.Index = FIndexes.size();
        FIndexes.emplace_back();
    }
    TKeyIndex& index = FIndexes[section.Index];
    const std::span<const TSpan> lines = BodyLines(section);
    index.Slots.assign(std::bit_ceil(std::max<std::size_t>(16, 2 * lines.size())), 0);
    index.Count = 0;
    index.HasRepeats = false;
    for (std::size_t position = 0; position < lines.size(); ++position)
        if (const auto entry = SplitEntry(Text(lines[position])))
            IndexAdd(index, lines, position, entry->Key);
}

std::string_view TProfile::KeyAt(std::span<const TSpan> lines, std::uint64_t slot) const
{
    return SplitEntry(Text(lines[(slot & PositionMask) - 1]))->Key;
}

std::size_t TProfile::IndexFind(const TSection& section, std::string_view key) const
{
    const TKeyIndex& index = KeyIndex(section);
    const std::span<const TSpan> lines = BodyLines(section);
    const std::uint64_t hash = HashNoCase(key);
    const std::size_t mask = index.Slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = index.Slots[slot];
        if (entry == 0)
            return None;
        if (Tag(entry) == Tag(hash) && EqualsNoCase(KeyAt(lines, entry), key))
            return (entry & PositionMask) - 1;
    }
}

// Adds the entry at `position`, whose key is `key`, unless its key has an
// entry already; true when added.
bool TProfile::IndexAdd(TKeyIndex& index, std::span<const TSpan> lines, std::size_t position,
                        std::string_view key) const
{
    if (2 * (index.Count + 1) > index.Slots.size())
        IndexRehash(index, lines);
    const std::uint64_t hash = HashNoCase(key);
    const std::size_t mask = index.Slots.size() - 1;
    std::size_t slot = hash & mask;
    for (; index.Slots[slot] != 0; slot = (slot + 1) & mask) {
        const std::uint64_t other = index.Slots[slot];
        if (Tag(other) == Tag(hash) && EqualsNoCase(KeyAt(lines, other), key)) {
            index.HasRepeats = true;
            return false;
        }
    }
    index.Slots[slot] = Tag(hash) | (position + 1);
    ++index.Count;
    return true;
}

// Twice the slots, so that at most half of them are taken.
void TProfile::IndexRehash(TKeyIndex& index, std::span<const TSpan> lines) const
{
    std::vector<std::uint64_t> old = std::move(index.Slots);
    index.Slots.assign(2 * old.size(), 0);
    const std::size_t mask = index.Slots.size() - 1;
    for (std::uint64_t entry : old) {
        if (entry == 0)
            continue;
        std::size_t slot = HashNoCase(KeyAt(lines, entry)) & mask;
        while (index.Slots[slot] != 0)
            slot = (slot + 1) & mask;
        index.Slots[slot] = entry;
    }
}

std::optional<std::string> TProfile::Find(std::string_view section, std::string_view key) const
{
    if (auto value = FindView(section, key))
        return std::string(*value);
    return std::nullopt;
}

bool TProfile::HasSection(std::string_view section) const
{
    return FindSection(section) != None;
}

std::optional<std::string_view> TProfile::FindView(std::string_view section, std::string_view key) const
{
    const std::size_t s = FindSection(section);
    if (s == None)
        return std::nullopt;
    const std::size_t position = IndexFind(FSections[s], TrimBlanks(key));
    if (position == None)
        return std::nullopt;
    return CleanValue(SplitEntry(Text(BodyLines(FSections[s])[position]))->RawValue);
}

std::string_view TProfile::ReadView(std::string_view section, std::string_view key) const
{
    return FindView(section, key).value_or(std::string_view()).substr(0, ProfileValueLimit);
}

std::string TProfile::Read(std::string_view section, std::string_view key) const
{
    return std::string(ReadView(section, key));
}

void TProfile::Write(std::string_view section, std::string_view key, std::string_view value)
{
    if (Holds(section) || Holds(key) || Holds(value)) {
        // Read from this profile: copied first, as the bytes they lie in may move or change.
        Write(std::string(section), std::string(key), std::string(value));
        return;
    }
    std::size_t s = FindSection(section);
    if (s == None)
        s = AddSection(section);
    const std::size_t position = IndexFind(FSections[s], TrimBlanks(key));
    TSection& body = EditBody(s);
    if (position != None) {
        ReplaceEntryLine(body.Lines[position], key, value);
    } else {
        // Only a key added at the very end keeps FAdded the file in order.
        if (s + 1 != FSections.size() || !body.Tail.empty())
            FAddedIsFile = false;
        const TSpan line = AddEntryLine(key, value);
        body.Lines.push_back(line);
        IndexAdd(FIndexes[body.Index], body.Lines, body.Lines.size() - 1, SplitEntry(Text(line))->Key);
        ++FLinesSince;
    }
    CompactAdded();
}

void TProfile::RemoveKeys(std::string_view section, const std::function<bool(std::string_view)>& drop)
{
    const std::size_t s = FindSection(section);
    if (s == None)
        return;
    TSection& body = EditBody(s);
    // Asked first and removed after, so that `drop` sees the profile whole.
    std::vector<bool> dropped(body.Lines.size());
    for (std::size_t i = 0; i < body.Lines.size(); ++i)
        if (const auto entry = SplitEntry(Text(body.Lines[i])))
            dropped[i] = drop(entry->Key);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < body.Lines.size(); ++i) {
        if (dropped[i])
            Discard(body.Lines[i]);
        else
            body.Lines[kept++] = body.Lines[i];
    }
    if (kept == body.Lines.size())
        return;
    FAddedIsFile = false;
    FLinesSince -= static_cast<std::ptrdiff_t>(body.Lines.size() - kept);
    body.Lines.resize(kept);
    // New keys go after the last non-blank line that is left.
    while (kept > 0 && IsBlankLine(Text(body.Lines[kept - 1])))
        --kept;
    body.Tail.insert(body.Tail.begin(), body.Lines.begin() + static_cast<std::ptrdiff_t>(kept), body.Lines.end());
    body.Lines.resize(kept);
    // A later repeat of a removed key becomes the one that counts.
    if (body.Index != None)
        IndexBuild(body);
    CompactAdded();
}

void TProfile::ForEachKey(std::string_view section, const std::function<void(std::string_view)>& visit) const
{
    ForEachEntryLine(section, [&](std::string_view key, std::string_view) { visit(key); });
}

void TProfile::VisitEntries(std::string_view section, TVisitEntry visit, void* context) const
{
    const std::size_t s = FindSection(section);
    if (s == None)
        return;
    const TSection& found = FSections[s];
    if (!KeyIndex(found).HasRepeats) {
        ForEachEntryLine(section, [&](std::string_view key, std::string_view value) { visit(context, key, value); });
        return;
    }
    const auto& lines = BodyLines(found);
    for (std::size_t position = 0; position < lines.size(); ++position) {
        const auto entry = SplitEntry(Text(lines[position]));
        if (entry && IndexFind(found, entry->Key) == position)
            visit(context, entry->Key, CleanValue(entry->RawValue));
    }
}

std::optional<std::string_view> TProfile::PlainLinesOf(std::string_view section) const
{
    const std::size_t s = FindSection(section);
    if (s == None || FSections[s].Split || !FNoLoneCr)
        return std::nullopt;
    return Text(FSections[s].Raw);
}

std::size_t TProfile::SectionSize(std::string_view section) const
{
    const std::size_t s = FindSection(section);
    if (s == None)
        return 0;
    const TSection& found = FSections[s];
    if (!found.Split)
        return found.Raw.Size;
    std::size_t size = 0;
    for (const TSpan line : found.Lines)
        size += line.Size + 2;
    for (const TSpan line : found.Tail)
        size += line.Size + 2;
    return size;
}

std::size_t TProfile::LineCount() const
{
    if (FParsedLines == None)
        FParsedLines = CountLines(FBytes);
    return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(FParsedLines) + FLinesSince);
}

// Calls `lines(span)` with the spans of lines held one by one, and `raw(bytes)`
// with runs of the parsed file's lines as they were read, in file order.
template <typename F>
void TProfile::ForEachOutputPart(F&& part) const
{
    part.Raw(Text(FLeading));
    for (const TSection& section : FSections) {
        part.Line(Text(section.Header));
        if (!section.Split) {
            part.Raw(Text(section.Raw));
            continue;
        }
        for (const TSpan line : section.Lines)
            part.Line(Text(line));
        for (const TSpan line : section.Tail)
            part.Line(Text(line));
    }
}

std::string TProfile::Serialize() &&
{
    if (FAddedIsFile)
        return std::move(FAdded);
    return Serialize();
}

namespace {

// Raw lines that are already what the output holds: CR LF breaks only, the last one closed.
bool IsCrLfClosed(std::string_view raw, const TBreakCounts& counts)
{
    return counts.Cr == counts.CrLf && counts.Lf == counts.CrLf && (raw.empty() || raw.back() == '\n');
}

// The bytes of raw lines once every line is followed by CR LF.
std::size_t CrLfClosedSize(std::string_view raw, const TBreakCounts& counts)
{
    return raw.size() - (counts.Cr + counts.Lf) + 2 * CountLines(raw, counts);
}

} // namespace

std::string TProfile::Serialize() const&
{
    struct TMeasure {
        std::size_t Size = 0;
        void Line(std::string_view text) { Size += text.size() + 2; }
        void Raw(std::string_view raw) { Size += CrLfClosedSize(raw, CountBreaks(raw)); }
    } measure;
    ForEachOutputPart(measure);
    struct TWrite {
        std::string Out;
        void Line(std::string_view text)
        {
            Out += text;
            Out += "\r\n";
        }
        void Raw(std::string_view raw)
        {
            if (IsCrLfClosed(raw, CountBreaks(raw)))
                Out += raw;
            else
                ForEachLine(raw, [&](std::string_view text) { Line(text); });
        }
    } write;
    write.Out.reserve(measure.Size);
    ForEachOutputPart(write);
    return std::move(write.Out);
}

void IniWrite(std::string_view section, std::string_view key, std::string_view value, const std::string& fileName)
{
    TProfile profile = TProfile::Parse(ReadFileIfExistsWithin(fileName, SettingsFileLimit).value_or(std::string()));
    profile.Write(section, key, value);
    WriteFileAtomically(fileName, std::move(profile).Serialize());
}

std::string IniRead(std::string_view section, std::string_view key, const std::string& fileName)
{
    try {
        return TProfile::Parse(ReadFileIfExistsWithin(fileName, SettingsFileLimit).value_or(std::string()))
            .Read(section, key);
    } catch (const TFileError&) {
        return {};
    }
}

} // namespace nfo
