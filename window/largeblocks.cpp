/*
 * Sets glibc's mmap threshold explicitly, which also ends its automatic adjustment.
 */
#include "largeblocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepLargeBlocksMapped()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, int(largeBlockBytes));
#endif
}
