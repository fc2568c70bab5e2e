#include "app/LargeAllocations.h"

#include <QThreadPool>

// __GLIBC__ comes with the C library's own headers: test it only after one of them.
#include <cstdlib>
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

void returnFreedMemory()
{
#if defined(__GLIBC__)
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}
