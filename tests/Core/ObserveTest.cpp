/*
 * Checks observe, which hands the receiver the property's current value at once and then a value
 * for each signal. Thermometer starts at 20 and signals without comparing, so repeated values show
 * up in the lists.
 */
#include "Core/Base/Observe.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// A published property: its signal fires on every assignment, equal values included.
class Thermometer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int degrees READ degrees WRITE setDegrees NOTIFY degreesChanged)

public:
    int degrees() const { return m_degrees; }
    void setDegrees(int value)
    {
        m_degrees = value;
        Q_EMIT degreesChanged(value);
    }

Q_SIGNALS:
    void degreesChanged(int degrees);

private:
    int m_degrees = 20;
};

} // namespace

TEST(ObserveTest, DeliversCurrentValueThenEveryAssignmentIncludingEqualOnes)
{
    Thermometer source;
    QObject receiver;
    QList<int> seen;

    observe(&source, &Thermometer::degrees, &Thermometer::degreesChanged, &receiver,
            [&](int degrees) { seen << degrees; });
    source.setDegrees(21);
    source.setDegrees(21);

    EXPECT_EQ(seen, (QList<int>{20, 21, 21}));
}

TEST(ObserveTest, StopsWhenTheReceiverIsDestroyed)
{
    Thermometer source;
    QList<int> seen;
    {
        QObject receiver;
        observe(&source, &Thermometer::degrees, &Thermometer::degreesChanged, &receiver,
                [&](int degrees) { seen << degrees; });
    }
    // The receiver is the connection's context, so its end has cut the connection and 30 reaches
    // nobody; without that, the callback would outlive its receiver.
    source.setDegrees(30);

    EXPECT_EQ(seen, QList<int>{20});
}

TEST(ObserveTest, QueuedDeliveryWaitsForTheEventLoopButCurrentValueIsImmediate)
{
    Thermometer source;
    QObject receiver;
    QList<int> seen;

    observe(&source, &Thermometer::degrees, &Thermometer::degreesChanged, &receiver,
            [&](int degrees) { seen << degrees; }, Qt::QueuedConnection);
    source.setDegrees(5);
    // The queued 5 waits as an event for the receiver until processEvents delivers it, while the
    // first 20 did not go through the queue.
    EXPECT_EQ(seen, QList<int>{20});

    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (QList<int>{20, 5}));
}

#include "ObserveTest.moc"
