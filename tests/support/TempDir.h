/*
 * Gives tests a folder of their own and whole-file reading and writing of plain bytes.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace nfo::test {

/// A fresh folder under the system's temporary folder, removed at the end.
class TTempDir {
public:
    TTempDir()
    {
        // mkdtemp writes the folder's real name over the six X, so it needs a string it may
        // change.
        std::string pattern = (std::filesystem::temp_directory_path() / "plakarto-test-XXXXXX").string();
        FPath = ::mkdtemp(pattern.data());
    }
    ~TTempDir()
    {
        // With an error code a failed removal is ignored; an exception must not leave a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    // A copy would remove the folder while the first owner still uses it.
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    std::string Path(const std::string& name) const { return (std::filesystem::path(FPath) / name).string(); }

private:
    std::string FPath;
};

inline std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void Spit(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // anyone reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace nfo::test
