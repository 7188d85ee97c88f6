#pragma once

#include "files/NewFile.h"

#include <memory>
#include <string>
#include <variant>

// The new file takes its target's name: linked in at once where the name is
// free, else exchanged with the old file, through a temporary name, checking
// that only ever a regular file is replaced.
namespace nfo::detail {

/// Changed: the target changed meanwhile, look it up again.
enum class TPlaced { Done, Changed };

/// Where the first steps of a write came to: done (or the target changed
/// meanwhile), or a new file ready to be flushed and named.
using TBegun = std::variant<TPlaced, TStaged>;

/// Begins the new file at `name` in `folder`, over the regular file `old` that
/// is there or as a new file when `old` is null: written unnamed, or where the
/// file system cannot, placed whole under a temporary name.
TBegun BeginFile(std::shared_ptr<const TFolder> folder, const std::string& name, const struct stat* old,
                 const TByteSource& bytes, const std::string& path, TWriteOutcome& outcome);

/// Gives the flushed unnamed file its name: at once for a new name, through a
/// temporary name and an exchange over an old file. The folder is left to be
/// flushed.
TPlaced NameStaged(TStaged& staged, const TByteSource& bytes, const std::string& path, TWriteOutcome& outcome);

} // namespace nfo::detail
