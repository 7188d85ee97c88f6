#pragma once

#include "files/FileError.h"

#include <string>
#include <string_view>
#include <vector>

namespace nfo {

/// One file of WriteFilesAtomically: what goes where, and how it went.
struct TFileWrite {
    std::string Path;
    std::string_view Bytes;
    /// Why the file is not written, as TFileError tells it; empty when it is.
    std::string Error;
    TWriteOutcome Outcome;
    /// Nothing was at Path when the caller looked it up: the file is begun as
    /// a new one without looking again (a name taken meanwhile is then found
    /// taken when the file is named, and written the whole way).
    bool WasFree = false;
};

/// Writes each of `files` as WriteFileAtomically writes one, flushing them
/// together, for many files at a time: every new file is written unnamed
/// first, then each file system they are on is flushed once (syncfs, which
/// also flushes what others wrote there; one that fails has each of its files
/// flushed on its own), then each takes its name, then each folder is flushed
/// once. What holds for one file after a crash holds for each: its old bytes
/// or its new ones. A file that fails is told in its Error and keeps the
/// others from nothing. Each folder is opened once, and a name that is free
/// there is not looked up again by its whole path. Holds up to two
/// descriptors per file until it returns.
void WriteFilesAtomically(std::vector<TFileWrite>& files);

} // namespace nfo
