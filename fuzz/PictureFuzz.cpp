// The picture import with ANSI art played on libvterm: any bytes become a
// picture or a refusal, a picture within the limit of cells and without a
// zero byte. The terminal keeps to its budget of work, counted the same on
// any machine, and its CPU time stays far below what that budget allows, so
// that a sequence the count misses is found too.

#include "core/PictureImport.h"
#include "files/AnsiPlayer.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Far more than a cell costs under the sanitizers; rows that scroll off into
// the picture, which the budget leaves out, take the fixed allowance.
constexpr double SecondsPerCell = 200e-9;
constexpr double SecondsAllowed = 5;

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A play stops within a sequence of its budget, which is far less than
    // the budget again.
    const nfo::TAnsiPlayer play = [](std::string_view art, const nfo::TAnsiTerminal& terminal) {
        nfo::TAnsiPlay played = nfo::PlayAnsi(art, terminal);
        if (played.Work > 2 * nfo::AnsiWorkBudget(art.size()))
            std::abort();
        return played;
    };
    const double start = CpuSeconds();
    const nfo::TPictureImport picture = nfo::ImportPicture(bytes, play);
    if (CpuSeconds() - start > SecondsAllowed + SecondsPerCell * static_cast<double>(nfo::AnsiWorkBudget(size)))
        std::abort();
    if (picture.Error && !picture.Bytes.empty())
        std::abort();
    if (picture.Bytes.find('\0') != std::string::npos || picture.Bytes.size() > 3 * nfo::MaxAnsiCells)
        std::abort();
    return 0;
}
