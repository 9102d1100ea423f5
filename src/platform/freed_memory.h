#pragma once

namespace zl::platform {

// Hands the memory that the heap holds free back to the system. The C library keeps freed blocks for
// later allocations, and start-up frees much it will not need again: the font database's scratch, the
// registry's statements, the window's construction.
void returnFreedMemory();

} // namespace zl::platform
