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
    struct Case
    {
        const char* name;
        std::optional<qint32> target;
        qint64 active;
        bool pressReturn;
        QString userText;
        QStringList events;
        // The window manager brings the target forward when asked; the send then answers true.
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
         {QStringLiteral("activate 11"), paste, enter}},
        {"target in front", 100, 100, true, QStringLiteral("мой текст"), {paste, enter}},
        {"no target, no Return", std::nullopt, 200, false, QStringLiteral("мой текст"), {paste}},
        {"empty clipboard", 200, 200, true, QString(), {paste, enter}},
        // Keys go to the window that has the focus: nothing is pasted, nor Return pressed, anywhere
        // else.
        {"target refused the front",
         100,
         200,
         true,
         QStringLiteral("мой текст"),
         {QStringLiteral("activate 11")},
         false},
        {"target left the front", 100, 100, true, QStringLiteral("мой текст"), {paste}, true, true},
    };
    for (const Case& c : cases) {
        desktop.events.clear();
        desktop.active = c.active;
        desktop.activationWorks = c.activates;
        if (c.leavesFront) {
            QTimer::singleShot(1, [this] { desktop.active = 200; });
        }
        clipboard.setText(c.userText);
        std::optional<AgentSender::HostApp> target;
        if (c.target) {
            target = sender.hostApp(*c.target == 100 ? kShop : kApi);
        }

        const bool sent = await(sender.send(QStringLiteral("сделай тесты"), target, c.pressReturn));

        EXPECT_EQ(sent, c.activates && !c.leavesFront) << c.name;
        EXPECT_EQ(desktop.events, c.events) << c.name;
        // The sent text never stays behind, not even on a clipboard that held nothing.
        EXPECT_EQ(clipboard.text(), c.userText) << c.name;
        EXPECT_FALSE(clipboard.isTransient()) << c.name;
    }
}

TEST_F(AgentSenderTest, OverlappingSendsTakeTurnsAndTheUsersTextComesBack)
{
    desktop.active = 100;
    clipboard.setText(QStringLiteral("мой текст"));
    const auto target = sender.hostApp(kShop);

    QCoro::Task<bool> first = sender.send(QStringLiteral("первый"), target, true);
    QCoro::Task<bool> second = sender.send(QStringLiteral("второй"), target, true);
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
