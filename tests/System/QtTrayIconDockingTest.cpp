#include "Platform/Linux/QtTrayIcon.h"
#include "Platform/X11/X11SelectionOwner.h"
#include "X11TrayHost.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

// A namespace of its own: this file shares a batch with the folder's other suites.
namespace QtTrayIconDocking {

namespace {

constexpr int kCeilingMs = 15000;

QIcon picture()
{
    QImage image(22, 22, QImage::Format_ARGB32);
    image.fill(Qt::darkGray);
    return QIcon(QPixmap::fromImage(image));
}

class QtTrayIconDockingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs an X11 display (run under xvfb-run)";
        }
        ASSERT_TRUE(host.isValid());
    }

    // The application's own tray item, told of the tray's manager as the application is.
    std::unique_ptr<QtTrayIcon> makeTray()
    {
        auto tray = std::make_unique<QtTrayIcon>([this] { return manager.isOwned(); });
        QObject::connect(&manager, &X11SelectionOwner::ownedChanged, tray.get(),
                         &QtTrayIcon::trayHostsChanged);
        return tray;
    }

    X11SelectionOwner manager{"_NET_SYSTEM_TRAY_S"};
    X11TrayHost host;
};

// The panel that holds the notification area starts after the application (both autostarted):
// the icon waits for it and docks as soon as it appears.
TEST_F(QtTrayIconDockingTest, TheIconDocksInATrayThatStartsAfterIt)
{
    const auto tray = makeTray();
    tray->setIcon(picture());
    tray->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tray->isAvailable());
    EXPECT_EQ(tray->findChild<QSystemTrayIcon*>(), nullptr) << "no item is made before a host is there";

    host.start();

    EXPECT_TRUE(QTest::qWaitFor([&] { return host.dockedIcon().has_value(); }, kCeilingMs))
        << "the icon never asked the tray to dock it";
    EXPECT_TRUE(tray->isAvailable());
}

TEST_F(QtTrayIconDockingTest, OnlyLeftClicksAndContextRequestsReachTheApplication)
{
    host.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.isOwned(); }, kCeilingMs));
    struct Case
    {
        QSystemTrayIcon::ActivationReason reason;
        int leftClicks;
        int contextRequests;
    };
    const Case cases[] = {
        {QSystemTrayIcon::Trigger, 1, 0},     {QSystemTrayIcon::Context, 0, 1},
        {QSystemTrayIcon::DoubleClick, 0, 0}, {QSystemTrayIcon::MiddleClick, 0, 0},
        {QSystemTrayIcon::Unknown, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.reason));
        const auto tray = makeTray();
        tray->show();
        auto* icon = tray->findChild<QSystemTrayIcon*>();
        ASSERT_NE(icon, nullptr);
        QSignalSpy left(tray.get(), &TrayIcon::leftClicked);
        QSignalSpy context(tray.get(), &TrayIcon::contextMenuRequested);

        Q_EMIT icon->activated(row.reason);

        EXPECT_EQ(left.count(), row.leftClicks);
        EXPECT_EQ(context.count(), row.contextRequests);
    }
}

// A StatusNotifierWatcher with a host, on a thread and a bus connection of its own, that takes every
// call of the tray under test and answers none until the test lets it (as a panel busy starting
// up); from then on it answers at once. The test session's bus is shared with the applications
// under other tests: their calls are answered at once and not counted.
class HeldWatcher : public QDBusVirtualObject
{
public:
    explicit HeldWatcher(QString trayBus) : m_trayBus(std::move(trayBus)) {}

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        std::lock_guard lock(m_mutex);
        if (m_answering || message.service() != m_trayBus) {
            connection.send(answer(message));
        } else {
            m_held.append(message);
        }
        return true;
    }

    int held() const
    {
        std::lock_guard lock(m_mutex);
        return int(m_held.size());
    }

    void answerAll(const QDBusConnection& connection)
    {
        std::lock_guard lock(m_mutex);
        m_answering = true;
        for (const QDBusMessage& message : std::as_const(m_held)) {
            connection.send(answer(message));
        }
        m_held.clear();
    }

private:
    static QDBusMessage answer(const QDBusMessage& message)
    {
        if (message.member() == QLatin1String("Get")) {
            return message.createReply(QVariant::fromValue(QDBusVariant(true)));
        }
        return message.createReply();
    }

    const QString m_trayBus;
    mutable std::mutex m_mutex;
    QList<QDBusMessage> m_held;
    bool m_answering = false;
};

class QtTrayIconWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs an X11 display (run under xvfb-run)";
        }
        ASSERT_TRUE(m_connection.isConnected()) << "no session bus (run under dbus-run-session)";
        m_thread.start();
        m_watcher.moveToThread(&m_thread);
        ASSERT_TRUE(m_connection.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &m_watcher));
        ASSERT_TRUE(m_connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    }
    void TearDown() override
    {
        m_connection.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(kConnectionName);
    }

    static inline const QString kConnectionName = QStringLiteral("tray-watcher");
    QDBusConnection m_connection =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName);
    HeldWatcher m_watcher{QDBusConnection::sessionBus().baseService()};
    QThread m_thread;
};

// The panel's watcher is slow to answer whether a host is there: the application's event loop runs
// on meanwhile, and the item is made once the answer comes.
TEST_F(QtTrayIconWatcherTest, ASlowWatcherHoldsUpNothingAndItsAnswerMakesTheItem)
{
    QtTrayIcon tray(QDBusConnection::sessionBus(), {});
    tray.setIcon(picture());
    tray.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_watcher.held() > 0; }, kCeilingMs))
        << "the watcher was never asked";
    bool timerFired = false;
    QTimer::singleShot(0, &tray, [&] { timerFired = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerFired; }, kCeilingMs));
    EXPECT_FALSE(tray.isAvailable()) << "no host before the watcher says so";
    EXPECT_EQ(tray.findChild<QSystemTrayIcon*>(), nullptr);

    m_watcher.answerAll(m_connection);

    EXPECT_TRUE(QTest::qWaitFor([&] { return tray.findChild<QSystemTrayIcon*>() != nullptr; }, kCeilingMs))
        << "the watcher's answer made no item";
}

// The item is made once the first window is up: until it is shown, the panel's watcher is not asked.
TEST_F(QtTrayIconWatcherTest, AnItemNotYetShownAsksNoWatcher)
{
    QtTrayIcon tray(QDBusConnection::sessionBus(), {});
    tray.setIcon(picture());
    bool timerFired = false;
    QTimer::singleShot(0, &tray, [&] { timerFired = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return timerFired; }, kCeilingMs));
    EXPECT_EQ(m_watcher.held(), 0) << "the watcher was asked before the item was shown";

    tray.show();

    EXPECT_TRUE(QTest::qWaitFor([&] { return m_watcher.held() > 0; }, kCeilingMs))
        << "the watcher was never asked";
    m_watcher.answerAll(m_connection);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tray.findChild<QSystemTrayIcon*>() != nullptr; }, kCeilingMs));
}

} // namespace

} // namespace QtTrayIconDocking
