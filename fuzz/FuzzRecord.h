#pragma once

// Records built from fuzz bytes, shared by the harnesses. The fields are those
// of the settings key table, so that a new key is fuzzed without a word here.

#include "core/NfoProject.h"
#include "files/Profile.h"
#include "files/SettingsFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace nfo::fuzz {

/// Calls `field(member)` for each one-line field the user types. The picture
/// path is left out: loading empties it unless a file exists there.
template <typename F>
void ForEachLineField(F&& field)
{
    for (const TSettingsKey& key : SettingsKeys)
        if (key.Kind == TSettingsKind::Text && key.Text != &TNfoProject::TitlePictureFile)
            field(key.Text);
}

/// Calls `field(member)` for each multi-line field.
template <typename F>
void ForEachTextField(F&& field)
{
    for (const TSettingsKey& key : SettingsKeys)
        if (key.Kind == TSettingsKind::Lines)
            field(key.Text);
}

inline void TakeFlags(FuzzedDataProvider& in, TNfoProject& project)
{
    for (const TSettingsKey& key : SettingsKeys)
        if (key.Kind == TSettingsKind::Flag)
            project.*key.Flag = in.ConsumeBool();
}

/// Aborts unless the key index of `profile` read a few slots per look-up:
/// keys aimed at one slot would make saving over a file quadratic. Counted, so
/// the bound holds on any machine; generous, as an unaimed look-up reads two or three.
inline void CheckIndexWork(const TProfile& profile)
{
    const TProfile::TIndexWork work = profile.IndexWork();
    if (work.Slots <= 16 * work.Steps + 64)
        return;
    std::fprintf(stderr, "key index: %llu slots read in %llu steps\n", static_cast<unsigned long long>(work.Slots),
                 static_cast<unsigned long long>(work.Steps));
    std::abort();
}

} // namespace nfo::fuzz
