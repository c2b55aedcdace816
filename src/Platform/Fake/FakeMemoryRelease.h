/*
 * Each request only adds one to an atomic counter, so requests from several threads are all
 * counted.
 */
#pragma once

#include "Platform/MemoryRelease.h"

#include <atomic>

// Counts the releases asked for.
class FakeMemoryRelease final : public MemoryRelease
{
public:
    void releaseFreedMemory() override { ++m_releases; }
    int releases() const { return m_releases; }

private:
    std::atomic<int> m_releases = 0;
};
