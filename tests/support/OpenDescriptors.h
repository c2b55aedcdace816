#pragma once

#include <QDir>

// How many file descriptors the test process holds open: what a test compares before and after
// code that must close what it opened.
inline int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}
