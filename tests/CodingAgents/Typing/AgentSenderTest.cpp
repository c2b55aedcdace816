#include "AgentDesktopFixture.h"

#include <QTimer>

#include <gtest/gtest.h>

// The agent sender over a desktop written by hand: which applications host live agents, which
// window a focus brings forward, and the keys and clipboard of one send.
namespace AgentSenderSuite {

namespace {

const QString kShop = QStringLiteral("/home/user/web-shop");
const QString kApi = QStringLiteral("/home/user/api");

class AgentSenderTest : public ::testing::Test, protected AgentDesktopFixture
{
protected:
    void SetUp() override
    {
        addAgentHost(100, QStringLiteral("XTerm"), QStringLiteral("claude — web-shop"), 110, kShop, 11);
        addAgentHost(200, QStringLiteral("Code"), QStringLiteral("api — Visual Studio Code"), 210, kApi, 21);
        // This application runs an agent of its own; it is never a host to type into.
        addAgentHost(kOwnProcess, QStringLiteral("kestro"), QStringLiteral("Kestro"), 4300,
                     QStringLiteral("/home/user/own"), 31);
    }
};

TEST_F(AgentSenderTest, FindsTheHostOfEachLiveAgentByItsFolderAsWritten)
{
    const QHash<QString, qint32> expected{{kShop, 100}, {kApi, 200}};
    EXPECT_EQ(sender.liveAgents(), expected);

    const auto shop = sender.hostApp(kShop);
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->processId, 100);
    EXPECT_EQ(shop->name, QStringLiteral("XTerm"));
    EXPECT_FALSE(sender.hostApp(kShop + QStringLiteral("/")));
    EXPECT_FALSE(sender.hostApp(QStringLiteral("/home/user/own")));
    const auto any = sender.hostApp(std::nullopt);
    ASSERT_TRUE(any);
    EXPECT_TRUE(any->processId == 100 || any->processId == 200);

    processes.clear();
    EXPECT_FALSE(sender.hostApp(std::nullopt));
}

TEST_F(AgentSenderTest, FocusRaisesTheHostWindowWhoseTitleHoldsTheProject)
{
    // Frontmost first: a window spelling the project in other letters does not match.
    desktop.desktopWindows.prepend(
        {12, 100, QStringLiteral("notes on Web-Shop"), QStringLiteral("XTerm"), false});
    desktop.desktopWindows.prepend({13, 100, QStringLiteral("mail"), QStringLiteral("XTerm"), false});

    sender.focus(kShop);
    EXPECT_EQ(desktop.events, QStringList{QStringLiteral("activate 11")});

    desktop.events.clear();
    desktop.desktopWindows.removeIf([](const DesktopInput::Window& window) { return window.id == 11; });
    sender.focus(kShop);
    EXPECT_EQ(desktop.events, QStringList{QStringLiteral("activate 13")}) << "the host comes forward anyway";

    desktop.events.clear();
    sender.focus(QStringLiteral("/home/user/elsewhere"));
    EXPECT_TRUE(desktop.events.isEmpty());
}

TEST_F(AgentSenderTest, SendPastesTheTextAsTransientPressesReturnAndPutsTheUsersTextBack)
{
    using Delivery = AgentSender::Delivery;
    struct Case
    {
        const char* name;
        std::optional<qint32> target;
        qint64 active;
        bool pressReturn;
        QString userText;
        QStringList events;
        Delivery delivery;
        // The window manager brings the target forward when asked.
        bool activates = true;
        // The target loses the front while the paste is read.
        bool leavesFront = false;
    };
    const QString paste = QStringLiteral("paste сделай тесты (transient)");
    const QString enter = QStringLiteral("keys %1").arg(kReturn);
    const QList<Case> cases{
        {"target behind",
         100,
         200,
         true,
         QStringLiteral("мой текст"),
         {QStringLiteral("activate 11"), paste, enter},
         Delivery::Done},
        {"target in front", 100, 100, true, QStringLiteral("мой текст"), {paste, enter}, Delivery::Done},
        {"no target, no Return",
         std::nullopt,
         200,
         false,
         QStringLiteral("мой текст"),
         {paste},
         Delivery::Done},
        {"empty clipboard", 200, 200, true, QString(), {paste, enter}, Delivery::Done},
        // Keys go to the window that has the focus: nothing is pasted, nor Return pressed, anywhere
        // else.
        {"target refused the front",
         100,
         200,
         true,
         QStringLiteral("мой текст"),
         {QStringLiteral("activate 11")},
         Delivery::NotInFront,
         false},
        {"target left the front",
         100,
         100,
         true,
         QStringLiteral("мой текст"),
         {paste},
         Delivery::PastedWithoutReturn,
         true,
         true},
        {"target left the front, no Return asked",
         100,
         100,
         false,
         QStringLiteral("мой текст"),
         {paste},
         Delivery::Done,
         true,
         true},
    };
    for (const Case& c : cases) {
        desktop.events.clear();
        desktop.active = c.active;
        desktop.activeWindowId = 0;
        desktop.activationWorks = c.activates;
        if (c.leavesFront) {
            QTimer::singleShot(1, [this] { desktop.active = 200; });
        }
        clipboard.setText(c.userText);
        std::optional<AgentSender::HostApp> target;
        if (c.target) {
            target = sender.hostApp(*c.target == 100 ? kShop : kApi);
        }

        const Delivery delivery = await(sender.send(QStringLiteral("сделай тесты"), target, c.pressReturn));

        EXPECT_EQ(delivery, c.delivery) << c.name;
        EXPECT_EQ(desktop.events, c.events) << c.name;
        // The sent text never stays behind, not even on a clipboard that held nothing.
        EXPECT_EQ(clipboard.text(), c.userText) << c.name;
        EXPECT_FALSE(clipboard.isTransient()) << c.name;
    }
}

// Terminals keep all their windows in one process: the agent's window is the one whose title holds
// the project, the only one is the agent's, and of several that cannot be told apart none is.
// The window, not the process, must be in front before the paste and before Return.
TEST_F(AgentSenderTest, SendTypesOnlyIntoTheWindowOfTheAgentInAHostOfSeveralWindows)
{
    using Delivery = AgentSender::Delivery;
    const QString paste = QStringLiteral("paste сделай тесты (transient)");
    const QString enter = QStringLiteral("keys %1").arg(kReturn);
    struct Case
    {
        const char* name;
        // The host's windows besides the agent's window 11 ("claude — web-shop"), frontmost first.
        QList<DesktopInput::Window> others;
        bool keepAgentWindow;
        // The window in front before the send.
        unsigned long active;
        QStringList events;
        Delivery delivery;
        // Another window of the host takes the focus while the paste is read.
        unsigned long takesFocus = 0;
    };
    const DesktopInput::Window shell{12, 100, QStringLiteral("bash — ~/notes"), QStringLiteral("XTerm"),
                                     false};
    const DesktopInput::Window mail{13, 100, QStringLiteral("mutt"), QStringLiteral("XTerm"), false};
    const QList<Case> cases{
        {"the plain shell in front",
         {shell},
         true,
         12,
         {QStringLiteral("activate 11"), paste, enter},
         Delivery::Done},
        {"the agent's window in front", {shell}, true, 11, {paste, enter}, Delivery::Done},
        {"the shell takes the focus before Return",
         {shell},
         true,
         11,
         {paste},
         Delivery::PastedWithoutReturn,
         12},
        {"two windows, neither the project's", {shell, mail}, false, 12, {}, Delivery::NoWindow},
        {"one window, whatever its title",
         {shell},
         false,
         11,
         {QStringLiteral("activate 12"), paste, enter},
         Delivery::Done},
    };
    for (const Case& c : cases) {
        desktop.desktopWindows.removeIf(
            [](const DesktopInput::Window& window) { return window.processId == 100; });
        if (c.keepAgentWindow) {
            desktop.desktopWindows.prepend(
                {11, 100, QStringLiteral("claude — web-shop"), QStringLiteral("XTerm"), false});
        }
        for (auto other = c.others.crbegin(); other != c.others.crend(); ++other) {
            desktop.desktopWindows.prepend(*other);
        }
        desktop.events.clear();
        desktop.active = 100;
        desktop.activeWindowId = c.active;
        if (c.takesFocus) {
            QTimer::singleShot(1, [this, window = c.takesFocus] { desktop.activeWindowId = window; });
        }
        const std::optional<AgentSender::HostApp> target = sender.hostApp(kShop);
        ASSERT_TRUE(target) << c.name;
        EXPECT_EQ(target->project, QStringLiteral("web-shop")) << c.name;

        const Delivery delivery = await(sender.send(QStringLiteral("сделай тесты"), target, true));

        EXPECT_EQ(delivery, c.delivery) << c.name;
        EXPECT_EQ(desktop.events, c.events) << c.name;
    }
}

TEST_F(AgentSenderTest, OverlappingSendsTakeTurnsAndTheUsersTextComesBack)
{
    desktop.active = 100;
    clipboard.setText(QStringLiteral("мой текст"));
    const auto target = sender.hostApp(kShop);

    QCoro::Task<AgentSender::Delivery> first = sender.send(QStringLiteral("первый"), target, true);
    QCoro::Task<AgentSender::Delivery> second = sender.send(QStringLiteral("второй"), target, true);
    await(std::move(first));
    await(std::move(second));

    const QString enter = QStringLiteral("keys %1").arg(kReturn);
    EXPECT_EQ(desktop.events, (QStringList{QStringLiteral("paste первый (transient)"), enter,
                                           QStringLiteral("paste второй (transient)"), enter}));
    EXPECT_EQ(clipboard.history(),
              (QStringList{QStringLiteral("мой текст"), QStringLiteral("первый"), QStringLiteral("мой текст"),
                           QStringLiteral("второй"), QStringLiteral("мой текст")}));
}

} // namespace

} // namespace AgentSenderSuite
