// How the process's allocator treats large blocks: the lists of both programs are made and
// dropped again and again (tens of megabytes on a long history), so memory freed stays with the
// process and the next list takes it, instead of being given back to the system and faulted in
// again page by page, which costs more than filling the list itself.
//
// Plain logic: no window headers.
#pragma once

#include <cstddef>

// Blocks up to kReusedBlockBytes come from the heap and are reused once freed; up to
// kKeptFreeBytes freed at the heap's top stay there. Both programs call it at start-up, the
// benchmark programs too. True when the allocator took both settings.
constexpr std::size_t kReusedBlockBytes = 32u << 20;
constexpr std::size_t kKeptFreeBytes = 256u << 20;
bool KeepFreedMemoryForReuse();
