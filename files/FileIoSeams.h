#pragma once

// Hooks for the tests of WriteFileAtomically and WriteFilesAtomically: the fallbacks for file systems
// without unnamed files or exchange, a kill in the middle of a write, a target
// swapped while it is written and a failed flush cannot be brought about from
// outside on a normal file system, or not without timing.

namespace nfo::detail {

struct TReplaceSeams {
    /// Take the named-temporary-file path as if O_TMPFILE were not supported.
    bool NoUnnamedFiles = false;
    /// Check the entry and rename, as if the file system could not exchange two
    /// names (or take a name only while it is free).
    bool NoExchange = false;
    /// Called once the new bytes are written and flushed, before the file is
    /// linked in or renamed.
    void (*AfterWrite)() = nullptr;
    /// Flushes the folder in place of fsync, so that a failure once the new
    /// file is in place can be brought about.
    int (*FlushFolder)(int folder) = nullptr;
    /// Flushes a file system in place of syncfs, for a group of writes whose
    /// flush fails.
    int (*FlushFileSystem)(int fd) = nullptr;
};

extern TReplaceSeams ReplaceSeams;

} // namespace nfo::detail
