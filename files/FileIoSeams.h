#pragma once

// Hooks for the tests of WriteFileAtomically: the fallback for file systems
// without unnamed files and a kill in the middle of a write cannot be brought
// about from outside on a normal file system.

namespace nfo::detail {

struct TReplaceSeams {
    /// Take the named-temporary-file path as if O_TMPFILE were not supported.
    bool NoUnnamedFiles = false;
    /// Called once the new bytes are written and flushed, before the file is
    /// linked in or renamed.
    void (*AfterWrite)() = nullptr;
};

extern TReplaceSeams ReplaceSeams;

} // namespace nfo::detail
