#include "app/LargeAllocations.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void mapLargeAllocationsApart()
{
#if defined(__GLIBC__)
    // Setting the threshold also stops the library from moving it.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}
