/*
 * Hands unused heap memory back to the system under glibc.
 */
#include "Platform/Linux/GlibcMemoryRelease.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void GlibcMemoryRelease::releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
