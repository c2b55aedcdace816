#include "Services/DesktopTool/ComputerControlDebug.h"

#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeInputGrabs.h"
#include "Platform/UserDefaults.h"
#include "Services/UIActuation/UIActuator.h"

#include <QDBusConnectionInterface>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr qint64 kViewerPid = 5151;

QCoro::Task<QString> answerFor(QString text)
{
    co_return QStringLiteral("ответ на «%1»").arg(text);
}

class ComputerControlDebugTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeAccessibleTree& tree = accessibility.tree();
        const AccessibleRef app = tree.addApplication(QStringLiteral("viewer"), kViewerPid);
        FakeAccessibleTree::Node frame;
        frame.role = QStringLiteral("frame");
        frame.name = QStringLiteral("Photo");
        frame.extents = QRect(0, 0, 400, 300);
        frame.states = FakeAccessibleTree::bit(AccessibleState::Showing) |
                       FakeAccessibleTree::bit(AccessibleState::Active) |
                       FakeAccessibleTree::bit(AccessibleState::Enabled);
        const AccessibleRef window = tree.add(app, frame);
        FakeAccessibleTree::Node button = frame;
        button.role = QStringLiteral("push button");
        button.name = QStringLiteral("Next");
        button.extents = QRect(10, 10, 60, 30);
        button.actions = {QStringLiteral("click")};
        tree.add(window, button);
        input.desktopWindows = {{3, kViewerPid, QStringLiteral("Photo"), QStringLiteral("Viewer"), false}};
        input.active = kViewerPid;
    }

    static UIActuator::Timing fast()
    {
        UIActuator::Timing timing;
        timing.afterAction = 1ms;
        timing.reread = 1ms;
        timing.frontPoll = 1ms;
        timing.frontSettle = 1ms;
        timing.fullTreeSettle = 1ms;
        return timing;
    }

    std::unique_ptr<ComputerControlDebug> hooks(bool development)
    {
        return std::make_unique<ComputerControlDebug>(defaults, actuator, input,
                                                      folder.filePath(QStringLiteral("observe")),
                                                      QDBusConnection::sessionBus(), development);
    }

    // Sends the signal from a connection of its own, as another program would, and waits until the
    // bus has handed everything sent so far to this process's connection.
    void send(const QString& member, const std::optional<QString>& text)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/"), QString::fromLatin1(ComputerControlDebug::kInterface), member);
        if (text) {
            signal << *text;
        }
        sender.send(signal);
        sender.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
        QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.DBus"));
        QCoreApplication::processEvents();
    }

    QString read(const QString& name) const
    {
        QFile file(folder.filePath(QStringLiteral("observe/") + name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    bool waitFor(const QString& name) const
    {
        return QTest::qWaitFor(
            [&] { return QFile::exists(folder.filePath(QStringLiteral("observe/") + name)); }, 10000);
    }

    QTemporaryDir settingsFolder;
    UserDefaults defaults{settingsFolder.filePath(QStringLiteral("Kestro.conf"))};
    FakeAccessibility accessibility;
    FakeDesktopInput input;
    FakeInputGrabs grabs;
    UIActuator actuator{accessibility, input, grabs, [](const QString& text) { return text; }, 1, fast()};
    QTemporaryDir folder;
    QDBusConnection sender =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("debug-sender"));
};

TEST_F(ComputerControlDebugTest, TheHooksListenOnlyWhenSwitchedOnInADevelopmentBuild)
{
    ASSERT_TRUE(sender.isConnected());
    EXPECT_FALSE(hooks(true)->install());
    defaults.setValue(QString::fromLatin1(ComputerControlDebug::kSettingKey), true);
    EXPECT_FALSE(hooks(false)->install());

    const std::unique_ptr<ComputerControlDebug> off = hooks(true);
    defaults.setValue(QString::fromLatin1(ComputerControlDebug::kSettingKey), false);
    ASSERT_FALSE(off->install());
    send(QStringLiteral("observe"), QStringLiteral("viewer"));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("observe"))));
}

TEST_F(ComputerControlDebugTest, RequestsOnTheBusAreAnsweredInFiles)
{
    defaults.setValue(QString::fromLatin1(ComputerControlDebug::kSettingKey), true);
    const std::unique_ptr<ComputerControlDebug> on = hooks(true);
    on->setSay(&answerFor);
    ASSERT_TRUE(on->install());
    EXPECT_TRUE(on->install());

    send(QStringLiteral("observe"), QStringLiteral("viewer"));
    ASSERT_TRUE(waitFor(QStringLiteral("viewer.txt")));
    const QString report = read(QStringLiteral("viewer.txt"));
    EXPECT_TRUE(report.startsWith(QStringLiteral("# Viewer · элементов "))) << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral(" за лимитом) · "))) << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("Next"))) << qPrintable(report);
    EXPECT_EQ(QFile::permissions(folder.filePath(QStringLiteral("observe/viewer.txt"))) & 0x0077, 0);

    send(QStringLiteral("observe"), QStringLiteral("absent.app#raw"));
    ASSERT_TRUE(waitFor(QStringLiteral("absent.app.txt")));
    EXPECT_EQ(read(QStringLiteral("absent.app.txt")), QStringLiteral("not-running"));

    send(QStringLiteral("observe"), QStringLiteral("viewer#raw"));
    ASSERT_TRUE(waitFor(QStringLiteral("viewer.raw.txt")));
    EXPECT_TRUE(read(QStringLiteral("viewer.raw.txt")).contains(QStringLiteral("Next")));
    EXPECT_FALSE(accessibility.tree().screenReaderAnnounced());
    QFile::remove(folder.filePath(QStringLiteral("observe/viewer.raw.txt")));
    send(QStringLiteral("observe"), QStringLiteral("viewer#rawe"));
    ASSERT_TRUE(waitFor(QStringLiteral("viewer.raw.txt")));
    EXPECT_TRUE(read(QStringLiteral("viewer.raw.txt")).contains(QStringLiteral("Next")));
    EXPECT_TRUE(accessibility.tree().screenReaderAnnounced());

    send(QStringLiteral("act"), std::nullopt);
    ASSERT_TRUE(waitFor(QStringLiteral("act.txt")));
    EXPECT_EQ(read(QStringLiteral("act.txt")), QStringLiteral("BAD_JSON: \n"));
    for (const QString& bad :
         {QStringLiteral("[1]"), QStringLiteral("{\"action\": 3}"), QStringLiteral("{")}) {
        QFile::remove(folder.filePath(QStringLiteral("observe/act.txt")));
        send(QStringLiteral("act"), bad);
        ASSERT_TRUE(waitFor(QStringLiteral("act.txt")));
        EXPECT_EQ(read(QStringLiteral("act.txt")), QStringLiteral("BAD_JSON: ") + bad + QLatin1Char('\n'));
    }

    QFile::remove(folder.filePath(QStringLiteral("observe/act.txt")));
    send(QStringLiteral("act"), QStringLiteral(R"({"action":"list_windows","params":"ignored"})"));
    ASSERT_TRUE(waitFor(QStringLiteral("act.txt")));
    const QStringList lines = read(QStringLiteral("act.txt")).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("# list_windows → ok "));
    EXPECT_EQ(lines.value(1), QStringLiteral("data: {"));
    EXPECT_TRUE(lines.filter(QStringLiteral("# после: Viewer · элементов ")).size() == 1);

    send(QStringLiteral("say"), QStringLiteral("привет"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return read(QStringLiteral("say.log")).count(u'\n') == 2; }, 10000));
    const QStringList said = read(QStringLiteral("say.log")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(said[0].contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\dZ user: привет$"))));
    EXPECT_TRUE(said[1].endsWith(QStringLiteral(" reply: ответ на «привет»")));

    // A name with a folder in it writes nothing anywhere.
    send(QStringLiteral("observe"), QStringLiteral("../escape"));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("escape.txt"))));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("observe/../escape.txt"))));
}

} // namespace
