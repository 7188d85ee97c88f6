#pragma once

namespace nfo::ui {

/// Has the C library keep freed large blocks for the next command instead of
/// handing each back to the system at once: Start and Preview pass a long
/// sheet through the same few buffers every time, and memory fresh from the
/// system is faulted in page by page again. Blocks up to 32 MiB come from the
/// heap, and up to 128 MiB of it stays when freed (glibc only; elsewhere
/// nothing changes).
void KeepFreedBlocks();

} // namespace nfo::ui
