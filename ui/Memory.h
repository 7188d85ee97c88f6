#pragma once

#include <cstddef>

namespace nfo::ui {

/// Asks for 2 MiB pages for a large buffer that is about to be written, so
/// that it faults in once per 2 MiB instead of every 4 KiB: on a virtual
/// machine a fault costs more than writing its page, and a sheet of a million
/// lines is some 80 MB. Advice only; where the system does not take it,
/// nothing changes.
void AdviseHugePages(void* data, std::size_t bytes);

/// Has the C library keep freed large blocks for the next command instead of
/// handing each back to the system at once: Start and Preview pass a long
/// sheet through the same few buffers every time, and memory fresh from the
/// system is faulted in page by page again. Blocks up to 32 MiB come from the
/// heap, and up to 128 MiB of it stays when freed (glibc only; elsewhere
/// nothing changes).
void KeepFreedBlocks();

} // namespace nfo::ui
