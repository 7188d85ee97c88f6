#pragma once

#include <cstddef>

namespace nfo {

/// Asks the kernel to back the memory of a large buffer, not yet touched,
/// with huge pages where it can (transparent huge pages in "madvise" mode, as
/// common distributions have them): a first touch of fresh memory then costs
/// one fault for 2 MiB instead of one for each 4 KiB page. Does nothing for a
/// small buffer or where the system has no such pages.
void AdviseHugePages(const void* data, std::size_t size);

} // namespace nfo
