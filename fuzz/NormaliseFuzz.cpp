// The picture normaliser: any bytes become CR LF lines.

#include "core/AnyBreakLines.h"
#include "core/CrLfLines.h"
#include "core/NfoDocument.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string out = nfo::NormaliseLineBreaks(bytes);

    // Up to the first zero byte, and every break is CR LF.
    Check(out.find('\0') == std::string::npos);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\r')
            Check(i + 1 < out.size() && out[i + 1] == '\n');
        if (out[i] == '\n')
            Check(i > 0 && out[i - 1] == '\r');
    }
    Check(nfo::NormaliseLineBreaks(out) == out);

    // The lines are those of the file by any-break rules, unchanged.
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string_view> fileLines;
    nfo::ForEachLine(bytes, [&](std::string_view line) { fileLines.push_back(line); });
    Check(nfo::SplitLines(out) == fileLines);

    nfo::TNfoDocument doc;
    doc.ReplaceByFileBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    Check(doc.Text() == out);
    return 0;
}
