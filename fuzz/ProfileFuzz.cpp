// The profile parser and the settings loader on any file.

#include "fuzz/FuzzRecord.h"

#include "core/NfoProject.h"
#include "files/Profile.h"
#include "files/SettingsFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nfo;
    TProfile profile = TProfile::Parse(std::string_view(reinterpret_cast<const char*>(data), size));

    // What a profile writes, it reads back line for line.
    const std::string once = profile.Serialize();
    if (TProfile::Parse(once).Serialize() != once)
        std::abort();

    // A record loaded from any file is kept whole when saved back into it.
    const TNfoProject loaded = LoadSettings(profile);
    StoreSettings(profile, loaded);
    fuzz::CheckIndexWork(profile); // keys-aimed-at-fnv1a.VRLP holds keys the earlier hash put in one slot
    if (LoadSettings(TProfile::Parse(profile.Serialize())) != loaded)
        std::abort();
    return 0;
}
