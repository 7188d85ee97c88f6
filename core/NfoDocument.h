#pragma once

#include "core/CrLfLines.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nfo {

/// The composed sheet: bytes of CR LF separated lines. It is either closed
/// (empty or ending with CR LF) or open (a last line without a break).
class TNfoDocument {
public:
    /// Closed: adds `text` then CR LF. Open: adds CR LF then `text`, and a
    /// trailing CR LF of `text` only closes the document.
    void Append(std::string_view text);

    /// The content becomes `bytes` up to the first zero byte, with every lone
    /// CR and every LF not preceded by CR turned into CR LF.
    void ReplaceByFileBytes(std::string_view bytes);

    void Clear() { FText.clear(); }
    void Reserve(std::size_t bytes) { FText.reserve(bytes); }

    bool IsEmpty() const { return FText.empty(); }
    bool IsOpen() const;
    std::vector<std::string_view> Lines() const { return SplitLines(FText); }

    /// The bytes exactly as held; what an NFO file contains.
    const std::string& Text() const { return FText; }

    /// Moves the bytes out, leaving the document empty.
    std::string TakeText() { return std::exchange(FText, std::string()); }

    /// Every line followed by CR LF, the open last one too: what a picture of
    /// the sheet draws.
    std::string PreviewCopy() const;

private:
    std::string FText;
};

/// `bytes` up to the first zero byte with line breaks made uniform (CR LF).
std::string NormaliseLineBreaks(std::string_view bytes);

} // namespace nfo
