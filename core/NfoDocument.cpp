#include "core/NfoDocument.h"

namespace nfo {

namespace {
constexpr std::string_view CrLf = "\r\n";
}

bool TNfoDocument::IsOpen() const
{
    return !FText.empty() && !(FText.size() >= 2 && FText.compare(FText.size() - 2, 2, CrLf) == 0);
}

void TNfoDocument::Append(std::string_view text)
{
    // In the open state the break goes first; a trailing break of `text` then
    // only closes the document, as the line view does not count what follows it.
    if (IsOpen()) {
        FText += CrLf;
        AppendHeld(text);
    } else {
        AppendHeld(text);
        FText += CrLf;
    }
    SpillIfFull();
}

void TNfoDocument::AppendHeld(std::string_view text)
{
    // With a spill, a long text goes through the same memory piece by piece.
    while (FSpill && !text.empty() && FText.size() + text.size() > 2 * FSpillFrom) {
        const std::size_t part = std::min(text.size(), FSpillFrom);
        FText += text.substr(0, part);
        text.remove_prefix(part);
        SpillIfFull();
    }
    FText += text;
}

void TNfoDocument::SpillOver(std::size_t bytes, std::function<void(std::string_view)> spill)
{
    FSpill = std::move(spill);
    FSpillFrom = bytes;
    SpillIfFull();
}

void TNfoDocument::SpillIfFull()
{
    if (!FSpill || FText.size() < FSpillFrom || FText.size() <= 2)
        return;
    std::size_t handed = FText.size() - 2;
    // A line break is never cut in two.
    if (FText[handed - 1] == '\r' && FText[handed] == '\n' && --handed == 0)
        return;
    FSpill(std::string_view(FText).substr(0, handed));
    FText.erase(0, handed);
}

void TNfoDocument::SpillRest()
{
    if (!FSpill)
        return;
    if (!FText.empty())
        FSpill(FText);
    FText.clear();
}

namespace {

// Appends `bytes` up to the first zero byte with line breaks made uniform.
void AppendNormalised(std::string& out, std::string_view bytes)
{
    if (std::size_t zero = bytes.find('\0'); zero != std::string_view::npos)
        bytes = bytes.substr(0, zero);
    out.reserve(out.size() + bytes.size() + bytes.size() / 32);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r') {
            out += CrLf;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += CrLf;
        } else {
            out += c;
        }
    }
}

} // namespace

std::string NormaliseLineBreaks(std::string_view bytes)
{
    std::string out;
    AppendNormalised(out, bytes);
    return out;
}

void TNfoDocument::ReplaceByFileBytes(std::string_view bytes)
{
    // Into the buffer the sheet has reserved.
    FText.clear();
    AppendNormalised(FText, bytes);
    SpillIfFull();
}

std::string TNfoDocument::PreviewCopy() const
{
    std::string copy = FText;
    if (IsOpen())
        copy += CrLf;
    return copy;
}

} // namespace nfo
