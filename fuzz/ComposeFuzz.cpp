// Compose of any record, with any picture.

#include "fuzz/FuzzRecord.h"

#include "core/Composer.h"
#include "core/NfoDocument.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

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
    // Taken last, since it uses up every byte the fields above left.
    const std::string picture = in.ConsumeRemainingBytesAsString();

    int lastProgress = -1;
    TComposeHooks hooks;
    // Progress may repeat a value but not fall or pass 10; starting from -1 lets the first report
    // be 0.
    hooks.Progress = [&](int value) {
        if (value < lastProgress || value > 10)
            std::abort();
        lastProgress = value;
    };
    TTitleArt art;
    if (pictureExists)
        art.Picture = picture;

    // Copied before the first run, so the second starts from the same values in another object and
    // must give the same text.
    TNfoProject copy = project;
    TNfoDocument doc, again;
    Compose(doc, project, art, hooks);
    if (lastProgress != 10)
        std::abort();
    // Without this reset, a second run starting below 10 would count as falling back.
    lastProgress = -1;
    Compose(again, copy, art, hooks);
    if (again.Text() != doc.Text())
        std::abort();
    return 0;
}
