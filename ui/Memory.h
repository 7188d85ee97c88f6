#pragma once

#include <cstddef>

namespace nfo::ui {

/// Asks for 2 MiB pages for a large buffer that is about to be written, so
/// that it faults in once per 2 MiB instead of every 4 KiB: on a virtual
/// machine a fault costs more than writing its page, and a sheet of a million
/// lines is some 80 MB. Advice only; where the system does not take it,
/// nothing changes.
void AdviseHugePages(void* data, std::size_t bytes);

} // namespace nfo::ui
