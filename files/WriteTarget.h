#pragma once

#include "files/NameNewFile.h"

#include <string>

// Where a write to a path lands: standard output or error, a device, FIFO or
// socket written into in place, or a regular file to replace or make.
namespace nfo::detail {

/// Whether a write first removes the stale temporaries of its target's name
/// (see RemoveStaleTemporaries): one write does, the writes of a group leave
/// that to their caller, which looks at each folder once.
enum class TSweep { Stale, None };

/// The first steps of writing `bytes` at `path`: what is there is looked up,
/// and written into in place, or a new file is begun beside it.
TBegun BeginWrite(const std::string& path, const TByteSource& bytes, TWriteOutcome& outcome, TSweep sweep);

} // namespace nfo::detail
