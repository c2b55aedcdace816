#include "Platform/Linux/TerminationSignals.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

void (*currentHandler(int signalNumber))(int)
{
    struct sigaction current = {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

} // namespace

// Control+C, SIGTERM and a closed terminal each reach the application as one request, on its own
// thread's event loop; the process lives on to quit in order, and a second signal then takes the
// default action (a quit that hangs still ends).
TEST(TerminationSignalsTest, TurnsEachSignalIntoARequestAndGivesTheDefaultActionBack)
{
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        const TerminationSignals termination;
        QSignalSpy received(&termination, &TerminationSignals::received);
        ASSERT_EQ(::raise(signalNumber), 0);
        ASSERT_TRUE(received.wait(10000));
        EXPECT_EQ(received.takeFirst().value(0).toInt(), signalNumber);
        EXPECT_EQ(currentHandler(signalNumber), SIG_DFL);
    }
}

// A hangup the starter ignores (nohup) is left ignored; the other signals are still heard.
TEST(TerminationSignalsTest, LeavesAnIgnoredHangupIgnored)
{
    ::signal(SIGHUP, SIG_IGN);
    {
        const TerminationSignals termination;
        QSignalSpy received(&termination, &TerminationSignals::received);
        EXPECT_EQ(currentHandler(SIGHUP), SIG_IGN);
        ASSERT_EQ(::raise(SIGHUP), 0);
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_TRUE(received.wait(10000));
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.takeFirst().value(0).toInt(), SIGTERM);
    }
    ::signal(SIGHUP, SIG_DFL);
}
