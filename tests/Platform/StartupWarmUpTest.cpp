/*
 * Checks that StartupWarmUp runs its work once on another thread, which processors that thread may
 * use, and that wait() and destruction both hold until the work is done. The choice of processors
 * is first checked on fixed sets, then with real threads after CallerProcessors has narrowed the
 * test's own. The work notes its thread and processors in a SeenByTheWork, which the test reads
 * only once the work has ended. The font database test repeats itself in a fresh process.
 */
#include "Platform/Linux/StartupWarmUp.h"

#include "FreshProcess.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <thread>
#include <vector>

namespace {

// CPU_ZERO has to come first, as a local cpu_set_t starts with undefined bits.
cpu_set_t processors(std::initializer_list<int> numbers)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int number : numbers) {
        CPU_SET(number, &set);
    }
    return set;
}

// The numbers come out in rising order, so they can be compared with a written list.
std::vector<int> numbersOf(const cpu_set_t& set)
{
    std::vector<int> numbers;
    for (int number = 0; number < CPU_SETSIZE; ++number) {
        if (CPU_ISSET(number, &set)) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

// Restricts the calling thread to the processors given, and gives it back its own at the end.
class CallerProcessors
{
public:
    explicit CallerProcessors(const cpu_set_t& set)
    {
        // Saved before the new set is applied, for the destructor to put back. Pid 0 means the
        // calling thread, so the object must end on the thread that made it.
        sched_getaffinity(0, sizeof m_own, &m_own);
        m_applied = sched_setaffinity(0, sizeof set, &set) == 0;
    }
    ~CallerProcessors() { sched_setaffinity(0, sizeof m_own, &m_own); }
    bool applied() const { return m_applied; }

private:
    cpu_set_t m_own;
    bool m_applied = false;
};

// Two processors the test process may use, if it may use two.
std::vector<int> twoAllowedProcessors()
{
    cpu_set_t allowed;
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::vector<int> numbers = numbersOf(allowed);
    // With one processor allowed the list stays at one entry; growing it to 2 would add a 0 that
    // looks like processor 0.
    numbers.resize(std::min<std::size_t>(numbers.size(), 2));
    return numbers;
}

// Only runs is atomic. The other fields are plain, so they may be read only after wait() or the
// warm-up's destructor has returned.
struct SeenByTheWork
{
    std::atomic<int> runs{0};
    std::thread::id thread;
    cpu_set_t processors;
};

// The work keeps a reference, so seen must outlive the warm-up; the tests declare it first for
// that reason.
std::function<void()> recordInto(SeenByTheWork& seen)
{
    return [&seen] {
        seen.thread = std::this_thread::get_id();
        sched_getaffinity(0, sizeof seen.processors, &seen.processors);
        // Long enough that a wait() that did not wait would find the work unfinished.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Counted last, so a count of 1 also means that the fields above are filled in.
        ++seen.runs;
    };
}

} // namespace

TEST(StartupWarmUpTest, TheThreadGoesBesideTheCallersProcessorWhereThereIsAnother)
{
    struct Case
    {
        const char* name;
        cpu_set_t allowed;
        int current;
        std::vector<int> expected;
    };
    // The caller's processor is taken out unless nothing would be left: {2, 3, 5} without 5 gives
    // {2, 3}, but {4} stays {4}. A number outside the set takes nothing out, and neither do -1 and
    // CPU_SETSIZE, which lie just outside the valid range.
    const Case cases[] = {
        {"two processors", processors({2, 3}), 2, {3}},
        {"three processors", processors({2, 3, 5}), 5, {2, 3}},
        {"one processor: the thread shares it", processors({4}), 4, {4}},
        {"the caller runs where it no longer may", processors({2, 3}), 7, {2, 3}},
        {"the caller's processor unknown", processors({2, 3}), -1, {2, 3}},
        {"beyond the set's size", processors({2, 3}), CPU_SETSIZE, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(numbersOf(StartupWarmUp::processorsBeside(c.allowed, c.current)), c.expected);
    }
}

TEST(StartupWarmUpTest, TheWorkRunsOnceOnAThreadBesideTheCallerAndWaitWaitsForIt)
{
    const std::vector<int> two = twoAllowedProcessors();
    if (two.size() < 2) {
        GTEST_SKIP() << "the test process may use one processor only";
    }
    // Narrowed to exactly two, so that leaving out the caller's processor leaves one.
    CallerProcessors caller(processors({two[0], two[1]}));
    ASSERT_TRUE(caller.applied());
    SeenByTheWork seen;

    StartupWarmUp warmUp(recordInto(seen));
    warmUp.wait();

    EXPECT_EQ(seen.runs, 1);
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    const std::vector<int> where = numbersOf(seen.processors);
    ASSERT_EQ(where.size(), 1U) << "one of the caller's two processors, the one it was not on";
    // The scheduler may move the caller between its two processors, so either one can be the one
    // left for the work.
    EXPECT_TRUE(where[0] == two[0] || where[0] == two[1]);
    warmUp.wait();
    EXPECT_EQ(seen.runs, 1) << "a second wait() runs nothing again";
}

TEST(StartupWarmUpTest, OnOneProcessorTheWorkStillRunsAndGoingWaitsForIt)
{
    const std::vector<int> allowed = twoAllowedProcessors();
    ASSERT_FALSE(allowed.empty());
    CallerProcessors caller(processors({allowed[0]}));
    ASSERT_TRUE(caller.applied());
    SeenByTheWork seen;
    {
        // No wait() here: the end of the block destroys the warm-up, and that alone must hold
        // until the work has run.
        StartupWarmUp warmUp(recordInto(seen));
    }
    EXPECT_EQ(seen.runs, 1);
    EXPECT_EQ(numbersOf(seen.processors), std::vector<int>{allowed[0]});
}

// Qt's font database filled on a thread beside the main thread, in a process that has not filled it
// yet, is the one the main thread reads, also when the main thread asks before the filling ends.
TEST(StartupWarmUpTest, TheFontDatabaseFilledBesideTheMainThreadIsTheOneItReads)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        GTEST_SKIP() << "needs the application's GUI";
    }
    // The first process only starts the test again and passes on the outcome; the checks below run
    // in the child.
    if (!FreshProcess::isChild()) {
        const FreshProcess::Outcome outcome = FreshProcess::runCurrentTest();
        EXPECT_TRUE(outcome.passed) << outcome.output.toStdString();
        return;
    }
    StartupWarmUp filling(StartupWarmUp::fontDatabase());
    // Asked before wait(), so these calls can overlap the filling. Comparing them with the same
    // calls after it shows that the main thread was not given a half-filled list.
    const QStringList meanwhile = QFontDatabase::families();
    const QStringList interStyles = QFontDatabase::styles(QStringLiteral("Inter"));
    filling.wait();

    EXPECT_TRUE(meanwhile.contains(QStringLiteral("Inter"))) << meanwhile.join(u',').toStdString();
    EXPECT_EQ(QFontDatabase::families(), meanwhile);
    EXPECT_FALSE(interStyles.isEmpty());
    EXPECT_EQ(QFontDatabase::styles(QStringLiteral("Inter")), interStyles);
}
