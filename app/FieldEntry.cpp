/*
 * Turns editor text into field bytes line by line, gathering the character changes, then takes the
 * result or puts the held bytes back; a refusal keeps the changes, so Notice still describes them.
 */
#include "app/FieldEntry.h"

#include <algorithm>

namespace nfo::app {

std::string TFieldEntry::Notice() const
{
    std::string told;
    std::vector<char32_t> seen;
    for (const TTextChange& change : Changes) {
        if (std::find(seen.begin(), seen.end(), change.Character) != seen.end())
            continue;
        seen.push_back(change.Character);
        told += (told.empty() ? "" : ", ") + DescribeChange(change);
    }
    return told.empty() ? told : "Not in code page 437: " + told + ".";
}

TFieldEntry EnterIntoField(const TFormField& field, std::string_view typed, std::string_view held)
{
    TFieldEntry entry;
    std::size_t line = 0;
    for (std::size_t start = 0;; ++line) {
        // A break at the very end still yields a last empty line: "a\n" becomes "a" CR LF and
        // counts as two lines.
        const std::size_t end = std::min(typed.find_first_of("\r\n", start), typed.size());
        TEnteredText entered = EnterText(typed.substr(start, end - start));
        if (line > 0)
            entry.Bytes += "\r\n";
        entry.Bytes += entered.Bytes;
        for (TTextChange& change : entered.Changes) {
            change.Line = line + 1;
            entry.Changes.push_back(std::move(change));
        }
        if (end == typed.size())
            break;
        start = end + (typed.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    const auto limit = static_cast<std::size_t>(std::max(field.TypingLimit(), 0));
    // A limit of 0 means none. With a limit of 1 and 5 bytes held, 4 bytes are taken and 6
    // refused.
    if (field.Kind != TFieldKind::Text &&
        (line > 0 || (limit > 0 && entry.Bytes.size() > limit && entry.Bytes.size() > held.size()))) {
        entry.Bytes = held;
        entry.Refused = true;
    }
    return entry;
}

} // namespace nfo::app
