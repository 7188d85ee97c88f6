#include "files/GroupWrite.h"

#include "files/PathLookup.h"
#include "files/ReplaceFile.h"
#include "files/WriteTarget.h"

#include <cerrno>
#include <map>
#include <set>
#include <utility>

#include <fcntl.h>

namespace nfo {

namespace {

using namespace detail;

// The folders a group of writes has open, by the path they were opened by;
// null for one that could not be opened.
using TOpenFolders = std::map<std::string, std::shared_ptr<const TFolder>>;

// A file of the group as far as it goes without a flush.
struct TReady {
    TFileWrite* File;
    TByteSource Bytes;
    TStaged Staged;
};

// Begins the file at `path` as BeginWrite does, but a name that is free in a
// folder the group has open (or was free when the caller looked) is begun
// there at once, without its whole path looked up again. A name that is
// taken, by anything, even a dangling link, and a folder that cannot be
// opened go the whole way.
TBegun BeginInGroup(const std::string& path, bool wasFree, const TByteSource& bytes, TWriteOutcome& outcome,
                    TOpenFolders& folders)
{
    const std::string name = NameOf(path);
    if (path != "-" && !name.empty()) {
        const std::string folderPath = FolderOf(path);
        auto [it, added] = folders.try_emplace(folderPath);
        if (added) {
            try {
                it->second = std::make_shared<const TFolder>(OpenFolder(folderPath, path));
            } catch (const TFileError&) {
                // each of its files goes the whole way, which tells why
            }
        }
        struct stat st{};
        if (it->second && (wasFree || (::fstatat(it->second->Fd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
                                       errno == ENOENT)))
            return BeginFile(it->second, name, nullptr, bytes, path, outcome);
    }
    return BeginWrite(path, bytes, outcome, TSweep::None);
}

// Each file as far as it goes without a flush; what is written already (a
// device, a file written whole by another way) is left out.
std::vector<TReady> BeginGroup(std::vector<TFileWrite>& files)
{
    TOpenFolders folders;
    std::vector<TReady> staged;
    for (TFileWrite& file : files) {
        try {
            TByteSource bytes = HeldBytes(file.Bytes);
            TBegun begun = BeginInGroup(file.Path, file.WasFree, bytes, file.Outcome, folders);
            if (TStaged* ready = std::get_if<TStaged>(&begun))
                staged.push_back({&file, std::move(bytes), std::move(*ready)});
            else if (std::get<TPlaced>(begun) == TPlaced::Changed)
                file.Outcome = WriteFileAtomically(file.Path, file.Bytes);
        } catch (const TFileError& e) {
            file.Error = e.what();
        }
    }
    return staged;
}

// One flush of each file system for all the new files on it; a file system
// that fails to flush has each of its files flushed on its own, so that the
// failure is told for the files it hit. The devices flushed.
std::set<dev_t> FlushFileSystems(const std::vector<TReady>& staged)
{
    std::set<dev_t> flushed;
    if (staged.size() > 1)
        for (const TReady& ready : staged)
            if (!flushed.contains(ready.Staged.Folder->Device) && SyncFileSystem(ready.Staged.Fd.Get()) == 0)
                flushed.insert(ready.Staged.Folder->Device);
    return flushed;
}

// Each flushed file takes its name; the files named, with their folders.
std::vector<std::pair<TFileWrite*, const TFolder*>> NameGroup(std::vector<TReady>& staged,
                                                               const std::set<dev_t>& flushed)
{
    std::vector<std::pair<TFileWrite*, const TFolder*>> named;
    for (TReady& ready : staged) {
        TFileWrite& file = *ready.File;
        try {
            if (flushed.contains(ready.Staged.Folder->Device))
                NewFileFlushed();
            else
                FlushNewFile(ready.Staged.Fd.Get(), file.Path);
            if (NameStaged(ready.Staged, ready.Bytes, file.Path, file.Outcome) == TPlaced::Done)
                named.emplace_back(&file, ready.Staged.Folder.get());
            else
                file.Outcome = WriteFileAtomically(file.Path, file.Bytes);
        } catch (const TFileError& e) {
            file.Error = e.what();
        }
    }
    return named;
}

// Each folder once, for all the files it took.
void FlushFolders(const std::vector<std::pair<TFileWrite*, const TFolder*>>& named)
{
    std::map<std::pair<dev_t, ino_t>, int> folderErrors;
    for (const auto& [file, folder] : named) {
        const auto [it, first] = folderErrors.try_emplace({folder->Device, folder->Inode}, 0);
        if (first)
            it->second = FlushFolder(*folder);
        if (it->second)
            file->Outcome.Warnings.push_back(FolderNotFlushed(file->Path, it->second));
    }
}

} // namespace

void WriteFilesAtomically(std::vector<TFileWrite>& files)
{
    std::vector<TReady> staged = BeginGroup(files);
    const std::set<dev_t> flushed = FlushFileSystems(staged);
    FlushFolders(NameGroup(staged, flushed));
}

} // namespace nfo
