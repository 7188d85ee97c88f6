#include "Profile.h"

#include "AnyBreakLines.h"
#include "FileIo.h"

#include <algorithm>

namespace nfo {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

std::string_view CleanValue(std::string_view raw)
{
    std::string_view value = TrimBlanks(raw);
    if (value.size() >= 2 && IsQuote(value.front()) && value.front() == value.back())
        value = value.substr(1, value.size() - 2);
    return value;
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

std::string EntryLine(std::string_view key, std::string_view value)
{
    std::string line(key);
    line += '=';
    if (NeedsQuotes(value)) {
        line += '"';
        line += value;
        line += '"';
    } else {
        line += value;
    }
    return line;
}

} // namespace

namespace {
char LowerChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerChar(a[i]) != LowerChar(b[i]))
            return false;
    return true;
}

std::size_t TProfile::TNoCaseHash::operator()(std::string_view s) const
{
    std::size_t hash = 14695981039346656037ull; // FNV-1a over the lower-case bytes
    for (char c : s) {
        hash ^= static_cast<unsigned char>(LowerChar(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool TProfile::TNoCaseEqual::operator()(std::string_view a, std::string_view b) const
{
    return EqualsNoCase(a, b);
}

std::string LowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

TProfile TProfile::Parse(std::string_view bytes)
{
    TProfile profile;
    TSection* current = nullptr;
    ForEachLine(bytes, [&](std::string_view text) {
        TLine line;
        line.Text = std::string(text);
        if (auto name = SectionName(text)) {
            line.IsSection = true;
            profile.FLines.push_back(std::move(line));
            auto it = std::prev(profile.FLines.end());
            profile.FSections.push_back(TSection{std::string(*name), it, it, {}});
            current = &profile.FSections.back();
            return;
        }
        std::size_t equals = text.find('=');
        if (current && equals != std::string_view::npos) {
            line.IsEntry = true;
            line.Key = std::string(TrimBlanks(text.substr(0, equals)));
        }
        const bool blank = TrimBlanks(text).empty();
        profile.FLines.push_back(std::move(line));
        auto it = std::prev(profile.FLines.end());
        if (current) {
            if (it->IsEntry)
                current->Keys.try_emplace(it->Key, it);
            if (!blank)
                current->LastContent = it;
        }
    });
    return profile;
}

TProfile::TSection* TProfile::FindSection(std::string_view name)
{
    for (TSection& section : FSections)
        if (EqualsNoCase(section.Name, name))
            return &section;
    return nullptr;
}

const TProfile::TSection* TProfile::FindSection(std::string_view name) const
{
    return const_cast<TProfile*>(this)->FindSection(name);
}

bool TProfile::HasSection(std::string_view section) const
{
    return FindSection(section) != nullptr;
}

TProfile::TLineIter TProfile::SectionEnd(const TSection& section)
{
    auto it = std::next(section.Header);
    while (it != FLines.end() && !it->IsSection)
        ++it;
    return it;
}

std::optional<std::string> TProfile::Find(std::string_view section, std::string_view key) const
{
    if (auto value = FindView(section, key))
        return std::string(*value);
    return std::nullopt;
}

std::optional<std::string_view> TProfile::FindView(std::string_view section, std::string_view key) const
{
    const TSection* s = FindSection(section);
    if (!s)
        return std::nullopt;
    auto found = s->Keys.find(TrimBlanks(key));
    if (found == s->Keys.end())
        return std::nullopt;
    const std::string& text = found->second->Text;
    return CleanValue(std::string_view(text).substr(text.find('=') + 1));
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
    TSection* s = FindSection(section);
    if (!s) {
        FLines.push_back(TLine{"[" + std::string(section) + "]", {}, false, true});
        auto it = std::prev(FLines.end());
        FSections.push_back(TSection{std::string(section), it, it, {}});
        s = &FSections.back();
    }
    if (auto found = s->Keys.find(key); found != s->Keys.end()) {
        // The line's Key keeps its spelling: the map's view points into it.
        found->second->Text = EntryLine(key, value);
        return;
    }
    auto it = FLines.insert(std::next(s->LastContent), TLine{EntryLine(key, value), std::string(key), true, false});
    s->LastContent = it;
    s->Keys.emplace(it->Key, it);
}

void TProfile::RemoveKeys(std::string_view section, const std::function<bool(std::string_view)>& drop)
{
    TSection* s = FindSection(section);
    if (!s)
        return;
    const auto end = SectionEnd(*s);
    for (auto it = std::next(s->Header); it != end;) {
        if (!it->IsEntry || !drop(it->Key)) {
            ++it;
            continue;
        }
        if (it == s->LastContent) {
            auto before = std::prev(it);
            while (before != s->Header && TrimBlanks(before->Text).empty())
                --before;
            s->LastContent = before;
        }
        auto found = s->Keys.find(it->Key);
        if (found != s->Keys.end() && found->second == it)
            s->Keys.erase(found);
        it = FLines.erase(it);
    }
    // A later duplicate of a removed key becomes the one that counts.
    for (auto it = std::next(s->Header); it != end; ++it)
        if (it->IsEntry)
            s->Keys.try_emplace(it->Key, it);
}

void TProfile::ForEachKey(std::string_view section, const std::function<void(std::string_view)>& visit) const
{
    const TSection* s = FindSection(section);
    if (!s)
        return;
    for (auto it = std::next(s->Header); it != FLines.end() && !it->IsSection; ++it)
        if (it->IsEntry)
            visit(it->Key);
}

std::string TProfile::Serialize() const
{
    std::size_t size = 0;
    for (const TLine& line : FLines)
        size += line.Text.size() + 2;
    std::string out;
    out.reserve(size);
    for (const TLine& line : FLines) {
        out += line.Text;
        out += "\r\n";
    }
    return out;
}

void IniWrite(std::string_view section, std::string_view key, std::string_view value, const std::string& fileName)
{
    TProfile profile = TProfile::Parse(ReadFileIfExistsWithin(fileName, SettingsFileLimit).value_or(std::string()));
    profile.Write(section, key, value);
    WriteFileAtomically(fileName, profile.Serialize());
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
