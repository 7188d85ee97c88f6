#pragma once

#include "files/ByteSource.h"
#include "files/FileError.h"

#include <string>
#include <string_view>

namespace nfo {

/// Puts `bytes` at `path`, the one way every writer saves:
/// - the kernel follows symlinks by its own rules (a link another user owns in
///   a shared sticky folder is refused where fs.protected_symlinks says so):
///   the link stays and its target is written (a dangling link's target is
///   created);
/// - standard output (see IsStandardOutput) and standard error, by any of
///   their names, are written into through the program's own descriptors;
/// - a device, FIFO or socket is written into in place, never replaced;
/// - a regular file the user may not write is refused, as a redirect refuses
///   it; any other is replaced atomically: the new file is written unnamed
///   (O_TMPFILE) in the same folder, flushed, linked in under a temporary name
///   and exchanged with the old one, which keeps its owner, group and mode as
///   far as the user may set them; then the folder is flushed. Only a regular
///   file is ever replaced: one swapped for anything else while the new file
///   was written is put back and the write refused. A hard-linked file is
///   replaced like any other, so its other names keep the old bytes. Where the
///   file system has no unnamed files, a named temporary file beside the
///   target is used; it is removed on SIGINT, SIGTERM, SIGHUP and SIGQUIT.
/// After a failure the old file is as it was and no temporary file is left.
/// Throws TFileError; a failure once the new file is in place is a warning.
TWriteOutcome WriteFileAtomically(const std::string& path, std::string_view bytes);

/// The same with the bytes made as they are written, so that a large file
/// need not be held whole as well as what it is made from.
TWriteOutcome WriteFileAtomically(const std::string& path, const TByteSource& bytes);

} // namespace nfo
