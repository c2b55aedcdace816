#pragma once

#include "Platform/FileWatch.h"

// A file watch driven by hand: it records what it was asked to watch; the test emits `changed`
// and `limitReached` itself.
class FakeFileWatch : public FileWatch
{
    Q_OBJECT

public:
    using FileWatch::FileWatch;

    QStringList roots() const { return m_roots; }
    int watchCalls() const { return m_watchCalls; }
    int stopCalls() const { return m_stopCalls; }
    FolderFilter filter() const { return m_filter; }

    void watch(const QStringList& roots, FolderFilter skipFolder) override
    {
        ++m_watchCalls;
        m_roots = roots;
        m_filter = std::move(skipFolder);
    }
    void stop() override
    {
        ++m_stopCalls;
        m_roots.clear();
    }

private:
    QStringList m_roots;
    FolderFilter m_filter;
    int m_watchCalls = 0;
    int m_stopCalls = 0;
};
