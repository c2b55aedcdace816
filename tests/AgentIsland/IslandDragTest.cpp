/*
 * Runs a real drag and drop between two windows, with the pointer and button driven through the X
 * server. Pressing on FileSource starts a blocking drag, and a chain of timers running inside it
 * moves the pointer over the island and lets go. The island must show itself as the target on the
 * way and hold the file afterwards.
 */
#include "Features/AgentIsland/AgentIslandView.h"
#include "Features/AgentIsland/IslandContext.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "XTestDisplay.h"

#include <QDrag>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A window that starts dragging its file when pressed; while the drag runs, `during` moves the
// pointer on and lets go.
class FileSource : public QWidget
{
public:
    QString path;
    // Called from inside the drag's own event loop, so it must not wait for the drag to end.
    std::function<void()> during;
    Qt::DropAction result = Qt::IgnoreAction;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        // The drag takes ownership of the data, and Qt disposes of the drag itself, so neither is
        // deleted here.
        data->setUrls({QUrl::fromLocalFile(path)});
        drag->setMimeData(data);
        // The timer has to be started before exec(), which does not return until the button is
        // released.
        QTimer::singleShot(50, this, [this] { during(); });
        result = drag->exec(Qt::CopyAction);
    }
};

} // namespace

TEST(IslandDrag, AFileDraggedFromAnotherWindowIsAttachedWhenLetGo)
{
    XTestDisplay x;
    if (!x.isUsable())
        GTEST_SKIP() << "needs an X server with XTest";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    VoiceLayerModel model;
    IslandContext context;
    AgentIslandView island(model, context, {});
    // The windows are kept well apart, so that the file really has to travel from one to the
    // other.
    island.move(600, 0);
    island.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&island));

    FileSource source;
    // The file is never created: attaching works from the dropped path alone.
    source.path = dir.filePath(QStringLiteral("plan.md"));
    source.setGeometry(100, 500, 120, 120);
    source.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));

    bool hotWhileOver = false;
    const QPoint over = island.mapToGlobal(island.bodyRect().center());
    source.during = [&] {
        // The pointer goes in separate steps with pauses, which lets the drag see a movement, an
        // entry and a move over the island.
        x.movePointer(300, 300);
        QTimer::singleShot(60, [&] {
            x.movePointer(over.x() - 10, over.y());
            QTimer::singleShot(60, [&] {
                x.movePointer(over.x(), over.y());
                // Let go once the island took the drag (or gave up on it after a long while).
                auto* wait = new QTimer(&source);
                QElapsedTimer waited;
                waited.start();
                // The timer and the stopwatch are captured by value because the enclosing lambda
                // returns before the first tick; the rest are locals of the test, which is still
                // waiting below.
                QObject::connect(wait, &QTimer::timeout, [&, wait, waited] {
                    hotWhileOver = island.isDropTargeted();
                    // After 5 s the button is released anyway; otherwise the drag would hold the
                    // pointer and the test would hang.
                    if (!hotWhileOver && waited.elapsed() < 5000)
                        return;
                    wait->stop();
                    x.releaseButton();
                });
                wait->start(20);
            });
        });
    };
    const QPoint start = source.mapToGlobal(QPoint(60, 60));
    x.movePointer(start.x(), start.y());
    x.pressButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !island.files().isEmpty(); }, 10000));

    EXPECT_TRUE(hotWhileOver) << "the island was the drop target while the file was over it";
    EXPECT_EQ(island.files(), QStringList{source.path});
    EXPECT_FALSE(island.isDropTargeted());
    EXPECT_TRUE(island.isOpen());
    EXPECT_EQ(island.input().placeholderText(), QStringLiteral("Что сделать с файлом?"));
    // The source learns that the copy was accepted; without a target the result would have stayed
    // IgnoreAction.
    EXPECT_EQ(source.result, Qt::CopyAction);
}
