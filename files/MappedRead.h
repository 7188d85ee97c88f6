#pragma once

#include "files/InputLimits.h"

#include <memory>
#include <string>
#include <string_view>

namespace nfo {

namespace detail {
class TMapping;
}

/// The whole content of a file, held for reading. A large regular file is
/// mapped from the file system's cache, so that reading it fills no fresh
/// memory and copies nothing; anything else is read into memory as
/// ReadWholeFile (BoundedRead.h) reads it.
///
/// A mapped file that another program cuts shorter while it is held would
/// stop the process at the next read of a lost page; those pages read as
/// zeros instead, and CheckUnchanged says that the bytes were not the file's.
class TFileBytes {
public:
    /// The bytes of the file at `path`, refused and failing as ReadWholeFile.
    static TFileBytes Read(const std::string& path, const TInputLimit& limit = AnyInputFileLimit);

    std::string_view View() const { return FView; }
    /// What keeps the bytes of View alive, for views taken of them.
    const std::shared_ptr<const void>& Owner() const { return FOwner; }
    /// True when the bytes are mapped from the file rather than read.
    bool Mapped() const { return FMapping != nullptr; }
    /// Throws TFileError when the file was cut shorter while it was held, so
    /// that what was made of the bytes read so far is no file's. Ask once they
    /// have been read.
    void CheckUnchanged() const;

private:
    std::string FPath;
    std::string_view FView;
    std::shared_ptr<const void> FOwner;
    const detail::TMapping* FMapping = nullptr;
};

} // namespace nfo
