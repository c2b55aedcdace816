#pragma once

#include "Platform/MemoryRelease.h"

// glibc's malloc_trim(0), which returns the free pages of every arena (the main one and each
// thread's); with another C library it does nothing.
class GlibcMemoryRelease final : public MemoryRelease
{
public:
    void releaseFreedMemory() override;
};
