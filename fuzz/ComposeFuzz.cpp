// Compose of any record, with any picture.

#include "fuzz/FuzzRecord.h"

#include "core/Composer.h"
#include "core/NfoDocument.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

// Fills one record from the input and composes it three times. The first two runs must give the
// same text, and the third hands its text over in pieces that must join to that same text. A
// broken rule aborts, which the fuzzer takes as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nfo;
    FuzzedDataProvider in(data, size);
    TNfoProject project;
    fuzz::TakeFlags(in, project);
    const bool pictureExists = in.ConsumeBool();
    fuzz::ForEachLineField([&](std::string TNfoProject::*field) { project.*field = in.ConsumeRandomLengthString(300); });
    project.TitlePictureFile = in.ConsumeRandomLengthString(20);
    fuzz::ForEachTextField([&](std::string TNfoProject::*text) { project.*text = in.ConsumeRandomLengthString(2000); });
    const std::size_t pieceBytes = in.ConsumeIntegralInRange<std::size_t>(1, 200);
    const std::string picture = in.ConsumeRemainingBytesAsString();

    int lastProgress = -1;
    TComposeHooks hooks;
    hooks.Progress = [&](int value) {
        // Progress may repeat a value but not fall back or pass 10. All runs share this hook, so
        // lastProgress goes back to -1 before each further Compose.
        if (value < lastProgress || value > 10)
            std::abort();
        lastProgress = value;
    };
    TTitleArt art;
    if (pictureExists)
        art.Picture = picture;

    // Taken before the first run, so the second starts from the record as it was.
    TNfoProject copy = project;
    TNfoDocument doc, again;
    Compose(doc, project, art, hooks);
    if (lastProgress != 10)
        std::abort();
    lastProgress = -1;
    Compose(again, copy, art, hooks);
    if (again.Text() != doc.Text())
        std::abort();

    // Handed over in pieces as it is made, the sheet is the same bytes, and
    // no piece ends between the CR and the LF of a break.
    TNfoDocument spilled;
    std::string joined;
    bool cutBreak = false;
    spilled.SpillOver(pieceBytes, [&](std::string_view piece) {
        cutBreak = cutBreak || piece.empty() || (!joined.empty() && joined.back() == '\r' && piece.front() == '\n');
        joined += piece;
    });
    lastProgress = -1;
    Compose(spilled, project, art, hooks);
    // Read before SpillRest, which hands over what is still held; only after it is joined
    // complete.
    const bool open = spilled.IsOpen();
    spilled.SpillRest();
    if (cutBreak || joined != doc.Text() || open != doc.IsOpen())
        std::abort();
    return 0;
}
