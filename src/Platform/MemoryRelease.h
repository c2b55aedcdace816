#pragma once

// Hands the memory the process has freed back to the system. The C library keeps freed memory
// for later allocations; after a large piece of work (a meeting recorded and uploaded) that is
// megabytes nobody asks for again. Any thread; it takes a moment, so call it once after such work.
class MemoryRelease
{
public:
    virtual ~MemoryRelease() = default;

    virtual void releaseFreedMemory() = 0;
};
