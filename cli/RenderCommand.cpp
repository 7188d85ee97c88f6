#include "CliSupport.h"
#include "Commands.h"
#include "PngOutput.h"

namespace nfo::cli {

// Placeholder until the console renderer lands.
int ParseScale(const std::string& text)
{
    if (text == "1" || text == "2" || text == "3" || text == "4")
        return text[0] - '0';
    throw TUsageError("--scale must be 1, 2, 3 or 4");
}

void WriteDocumentPng(std::string_view, const std::string&, int)
{
    throw TUsageError("PNG output is not available yet");
}

int RunRender(const std::vector<std::string>&)
{
    throw TUsageError("render is not available yet");
}

} // namespace nfo::cli
