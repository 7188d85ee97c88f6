// The picture import with ANSI art played on libvterm: any bytes become a
// picture or a refusal, a picture within the limit of cells and without a
// zero byte.

#include "core/PictureImport.h"
#include "files/AnsiPlayer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const nfo::TPictureImport picture = nfo::ImportPicture(bytes, nfo::PlayAnsi);
    if (picture.Error && !picture.Bytes.empty())
        std::abort();
    if (picture.Bytes.find('\0') != std::string::npos || picture.Bytes.size() > 3 * nfo::MaxAnsiCells)
        std::abort();
    return 0;
}
