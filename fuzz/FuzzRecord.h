#pragma once

// Records built from fuzz bytes, shared by the harnesses.

#include "core/NfoProject.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace nfo::fuzz {

using P = TNfoProject;

struct TLineField {
    std::string P::*Field;
    int Limit; // the editor's byte limit
};

/// The one-line fields the user types, with their editors' limits. The picture
/// path is left out: loading empties it unless a file exists there.
inline constexpr TLineField LineFields[] = {
    {&P::TitleName, Limits::TitleName},
    {&P::TitleFill, Limits::TitleFill},
    {&P::TitleWordAfter, Limits::TitleWordAfter},
    {&P::ProgramName, Limits::ProgramName},
    {&P::Version, Limits::ReleaseFact},
    {&P::Size, Limits::ReleaseFact},
    {&P::ReleaseType, Limits::ReleaseFact},
    {&P::OS, Limits::ReleaseFact},
    {&P::URL, Limits::URL},
    {&P::ByGroup, Limits::ReleaseFact},
    {&P::Date, Limits::ReleaseFact},
    {&P::Programmer, Limits::ReleaseFact},
    {&P::Language, Limits::ReleaseFact},
    {&P::Cracker, Limits::ReleaseFact},
    {&P::Protection, Limits::ReleaseFact},
    {&P::Supplied, Limits::ReleaseFact},
    {&P::Packaged, Limits::ReleaseFact},
    {&P::ReleaseFill, Limits::ReleaseFill},
    {&P::EmptyField, Limits::EmptyField},
    {&P::InformationTitle, Limits::SectionTitle},
    {&P::InstallTitle, Limits::SectionTitle},
    {&P::GreetingsTitle, Limits::SectionTitle},
};

/// The multi-line fields.
inline constexpr std::string P::*TextFields[] = {&P::TitleCustomText, &P::InformationText, &P::InstallText,
                                                  &P::GreetingsText};

inline void TakeFlags(FuzzedDataProvider& in, TNfoProject& project)
{
    project.TitleIsText = in.ConsumeBool();
    project.ReleaseIsTools = in.ConsumeBool();
    project.AddCredit = in.ConsumeBool();
}

} // namespace nfo::fuzz
