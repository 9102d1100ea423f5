/*
 * Asks the C library to give its free heap memory back to the system.
 */
#include "platform/freed_memory.h"

#include <malloc.h>

namespace zl::platform {

void returnFreedMemory()
{
    // A pad of 0 keeps no spare space at the heap's top; whether anything was released is not
    // checked.
    malloc_trim(0);
}

} // namespace zl::platform
