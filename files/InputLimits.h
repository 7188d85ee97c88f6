#pragma once

#include "core/ConsoleRenderer.h"

#include <cstddef>
#include <string_view>

namespace nfo {

/// The most bytes a file read whole may hold, and the kind of input it limits,
/// as the refusal names it ("... the limit for settings files").
struct TInputLimit {
    std::size_t Bytes;
    std::string_view Kind;
};

/// Far above any real sheet (a record with long texts is a few hundred KiB),
/// low enough that no input makes the program read without bound.
inline constexpr std::size_t InputFileBytes = 64 * 1024 * 1024;

inline constexpr TInputLimit SettingsFileLimit{InputFileBytes, "settings files"};
inline constexpr TInputLimit PictureFileLimit{InputFileBytes, "picture files"};
inline constexpr TInputLimit TextFileLimit{InputFileBytes, "text files"};
/// For reads that name no kind of input.
inline constexpr TInputLimit AnyInputFileLimit{InputFileBytes, "input files"};

} // namespace nfo
