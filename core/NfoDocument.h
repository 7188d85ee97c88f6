#pragma once

#include "core/CrLfLines.h"

#include <algorithm>
#include <cstddef>
#include <functional>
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
    void Reserve(std::size_t bytes) { FText.reserve(FSpill ? std::min(bytes, 2 * FSpillFrom) : bytes); }

    /// From now on, once the bytes held pass `bytes`, they are handed to
    /// `spill` and let go of, all but the last two (which tell whether the
    /// document is open), never between the CR and LF of a break; Text() then
    /// holds only what was not handed over.
    /// For a long sheet written as it is made, never held whole.
    void SpillOver(std::size_t bytes, std::function<void(std::string_view)> spill);
    /// Hands what is held to the spill.
    void SpillRest();
    /// True when the document hands its bytes over as SpillOver says, so
    /// that room for the whole of it is never wanted.
    bool Spills() const { return static_cast<bool>(FSpill); }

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
    void AppendHeld(std::string_view text);
    void SpillIfFull();

    std::string FText;
    std::function<void(std::string_view)> FSpill;
    std::size_t FSpillFrom = 0;
};

/// `bytes` up to the first zero byte with line breaks made uniform (CR LF).
std::string NormaliseLineBreaks(std::string_view bytes);

} // namespace nfo
