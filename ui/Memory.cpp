#include "ui/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace nfo::ui {

void KeepFreedBlocks()
{
#if defined(__GLIBC__)
    // Setting them fixes glibc's own thresholds, which otherwise only grow
    // towards these after the first large block has been freed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

} // namespace nfo::ui
