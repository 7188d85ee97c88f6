#pragma once

#include <functional>
#include <string_view>

namespace nfo {

/// Takes each piece of a file's bytes, in order.
using TBytePiece = std::function<void(std::string_view piece)>;
/// Gives a file's bytes piece by piece to its argument; it may be asked more
/// than once and gives the same bytes each time.
using TByteSource = std::function<void(const TBytePiece& piece)>;

namespace detail {

/// Bytes held in one piece, as a source.
inline TByteSource HeldBytes(std::string_view bytes)
{
    return [bytes](const TBytePiece& piece) { piece(bytes); };
}

} // namespace detail

} // namespace nfo
