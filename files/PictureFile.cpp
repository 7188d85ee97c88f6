#include "files/PictureFile.h"

#include "files/AnsiPlayer.h"
#include "files/FileIo.h"

namespace nfo {

TPictureImport ImportPictureFile(std::string_view bytes, const std::string& name)
{
    TPictureImport picture = ImportPicture(bytes, PlayAnsi);
    if (picture.Error)
        throw TFileError("Cannot take \"" + name + "\" as a picture: " + *picture.Error);
    return picture;
}

std::optional<TPictureImport> ReadPictureFile(const std::string& path)
{
    // Named by a settings file that someone else may have made: only a file of
    // its own, never a pipe to wait on or the state of this machine.
    const std::optional<std::string> bytes = ReadRegularFileIfExists(path, PictureFileLimit);
    if (!bytes)
        return std::nullopt;
    return ImportPictureFile(*bytes, path);
}

} // namespace nfo
