#pragma once

#include "core/PictureImport.h"

#include <optional>
#include <string>
#include <string_view>

namespace nfo {

/// The picture in `bytes`, read from the file `name`. Throws TFileError naming
/// the file and the reason when the import refuses it.
TPictureImport ImportPictureFile(std::string_view bytes, const std::string& name);

/// Reads and imports the picture file at `path`, or nothing when no file
/// exists there. Throws TFileError when it exists but is no regular file of its
/// own (see ReadRegularFileIfExists), cannot be read or is refused.
std::optional<TPictureImport> ReadPictureFile(const std::string& path);

} // namespace nfo
