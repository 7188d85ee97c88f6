#pragma once

#include "app/FormFields.h"

#include "core/TextEntry.h"

#include <string>
#include <string_view>
#include <vector>

namespace nfo::app {

/// Text typed or pasted into the editor of a field, as the field takes it.
struct TFieldEntry {
    /// The field's bytes now; a multi-line field's lines joined by CR LF.
    std::string Bytes;
    /// What had to change on the way, in the order of the text, lines from 1.
    std::vector<TTextChange> Changes;
    /// Not taken: the field keeps what it held.
    bool Refused = false;

    /// What the changes were, each character once ("Not in code page 437: …
    /// (U+2026) as ..."); empty when there were none.
    std::string Notice() const;
};

/// The whole text `typed` (UTF-8, or else code page 437 bytes) of the editor
/// of `field`, which held `held`: made bytes by EnterText line by line, at
/// any line break (CR LF, CR or LF). A one-line field refuses a line break,
/// and a text longer than its typing limit unless it is no longer than
/// `held`, so that a longer value from a settings file can be edited down.
TFieldEntry EnterIntoField(const TFormField& field, std::string_view typed, std::string_view held);

} // namespace nfo::app
