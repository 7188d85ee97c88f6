#include "files/ReplaceFile.h"

#include "files/WriteTarget.h"

namespace nfo {

namespace {

// A target that is created, removed or swapped while it is written is looked
// up afresh, this many times at most.
constexpr int LookupTries = 10;

} // namespace

TWriteOutcome WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    return WriteFileAtomically(path, detail::HeldBytes(bytes));
}

TWriteOutcome WriteFileAtomically(const std::string& path, const TByteSource& bytes)
{
    using namespace detail;
    TWriteOutcome outcome;
    for (int attempt = 0; attempt < LookupTries; ++attempt) {
        TBegun begun = BeginWrite(path, bytes, outcome, TSweep::Stale);
        if (TPlaced* placed = std::get_if<TPlaced>(&begun)) {
            if (*placed == TPlaced::Done)
                return outcome;
            continue;
        }
        TStaged& staged = std::get<TStaged>(begun);
        FlushNewFile(staged.Fd.Get(), path);
        if (NameStaged(staged, bytes, path, outcome) == TPlaced::Done) {
            SyncFolder(*staged.Folder, path, outcome);
            return outcome;
        }
    }
    throw TFileError("Cannot write \"" + path + "\": it kept changing while it was written");
}

} // namespace nfo
