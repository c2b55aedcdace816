#include "Features/Indicator/CloseTimerButton.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

// Counts the closes a button asks for and signals each, so tests wait on events.
class CloseCounter : public QObject
{
    Q_OBJECT

public:
    std::function<void()> action()
    {
        return [this] {
            ++count;
            emit closed();
        };
    }

    int count = 0;

signals:
    void closed();
};

} // namespace

TEST(CloseTimerButtonTest, WithoutTheTimerOnlyAPressCloses)
{
    CloseCounter counter;
    CloseTimerButton button(0.0, counter.action(), false);
    button.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(button.isCounting());
    EXPECT_EQ(button.progress(), 1.0);
    EXPECT_EQ(counter.count, 0);
    button.click();
    EXPECT_EQ(counter.count, 1);
}

TEST(CloseTimerButtonTest, TheCountdownClosesOnceWhenItRunsOut)
{
    CloseCounter counter;
    QSignalSpy closes(&counter, &CloseCounter::closed);
    CloseTimerButton button(0.05, counter.action(), true);
    EXPECT_FALSE(button.isCounting());
    button.show();
    EXPECT_TRUE(button.isCounting());
    ASSERT_TRUE(closes.wait(5000));
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(button.progress(), 0.0);
    EXPECT_FALSE(button.isCounting());

    button.click();
    EXPECT_EQ(counter.count, 2);
}

TEST(CloseTimerButtonTest, APressDisarmsTheTimedClose)
{
    CloseCounter counter;
    CloseTimerButton button(0.0, counter.action(), true);
    button.show();
    button.click();
    EXPECT_EQ(counter.count, 1);
    // Let the zero-length countdown fire: it must find the button closed by the press.
    QTRY_VERIFY_WITH_TIMEOUT(!button.isCounting(), 5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.count, 1);
}

TEST(CloseTimerButtonTest, AButtonTakenOffScreenNeverClosesLater)
{
    CloseCounter counter;
    auto button = std::make_unique<CloseTimerButton>(0.0, counter.action(), true);
    button->show();
    button->hide();
    EXPECT_FALSE(button->isCounting());
    button.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.count, 0);
}

// A panel's window comes back when its click-through changes: the button shown again counts from
// the start instead of staying frozen part-way.
TEST(CloseTimerButtonTest, AButtonShownAgainCountsAfresh)
{
    CloseCounter counter;
    QSignalSpy closes(&counter, &CloseCounter::closed);
    CloseTimerButton button(1.0, counter.action(), true);
    button.show();
    QTRY_VERIFY_WITH_TIMEOUT(button.progress() < 1.0, 5000);
    button.hide();
    // A machine busy enough may let the first count run out before the hide.
    const int closedBefore = counter.count;

    button.show();

    EXPECT_TRUE(button.isCounting());
    EXPECT_EQ(button.progress(), 1.0);
    ASSERT_TRUE(closes.wait(10000));
    EXPECT_EQ(counter.count, closedBefore + 1);
}

#include "CloseTimerButtonTest.moc"
