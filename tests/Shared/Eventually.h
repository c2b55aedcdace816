#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

// Polls `condition` while the event loop runs, up to a generous ceiling; the QTRY macros
// report to QTest's log, which GoogleTest does not read.
inline bool eventually(const std::function<bool()>& condition, int ceilingMs = 5000)
{
    QDeadlineTimer deadline(ceilingMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}
