#include "AgentDesktopFixture.h"

#include <algorithm>
#include <tuple>
#include <vector>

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
        addAgentHost(200, QStringLiteral("Alacritty"), QStringLiteral("api — Alacritty"), 210, kApi, 21);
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
    // Without a folder, no agent stands in for another.
    EXPECT_EQ(sender.hostedAgentCount(), 2);
    EXPECT_FALSE(sender.hostApp(std::nullopt));

    desktop.desktopWindows.removeIf(
        [](const DesktopInput::Window& window) { return window.processId == 200; });
    const auto only = sender.hostApp(std::nullopt);
    ASSERT_TRUE(only);
    EXPECT_EQ(only->processId, 100);

    processes.clear();
    EXPECT_FALSE(sender.hostApp(std::nullopt));
}

TEST_F(AgentSenderTest, FocusBringsTheWindowItsTerminalNamesForward)
{
    // Frontmost first: the shell's window titled with the project is not the agent's.
    desktop.desktopWindows.prepend(
        {12, 100, QStringLiteral("bash — ~/src/web-shop"), QStringLiteral("XTerm"), false});
    desktop.desktopWindows.prepend({13, 100, QStringLiteral("mail"), QStringLiteral("XTerm"), false});
    setTerminalEnvironment(100, 110, {{QStringLiteral("WINDOWID"), QStringLiteral("11")}});

    await(sender.focus(kShop));
    EXPECT_EQ(desktop.events, QStringList{QStringLiteral("activate 11")});

    desktop.events.clear();
    setTerminalEnvironment(100, 110, {});
    await(sender.focus(kShop));
    EXPECT_EQ(desktop.events, QStringList{QStringLiteral("activate 13")}) << "the host comes forward anyway";

    desktop.events.clear();
    await(sender.focus(QStringLiteral("/home/user/elsewhere")));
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
        desktop.activeWindowId = c.active == 100 ? 11 : 21;
        desktop.activationWorks = c.activates;
        afterPaste = [this, &c] {
            if (c.leavesFront) {
                desktop.active = 200;
                desktop.activeWindowId = 21;
            }
        };
        clipboard.setText(c.userText);
        std::optional<AgentSender::HostApp> target;
        if (c.target) {
            target = sender.hostApp(*c.target == 100 ? kShop : kApi);
        }

        const Delivery delivery =
            await(sender.send(QStringLiteral("сделай тесты"), target, c.pressReturn)).delivery;

        EXPECT_EQ(delivery, c.delivery) << c.name;
        EXPECT_EQ(desktop.events, c.events) << c.name;
        // The sent text never stays behind, not even on a clipboard that held nothing.
        EXPECT_EQ(clipboard.text(), c.userText) << c.name;
        EXPECT_FALSE(clipboard.isTransient()) << c.name;
    }
}

// Terminals keep all their windows and tabs in one process, and their titles are the terminal's
// guess of what its user wants to read: the agent's window is the one its terminal names to the
// agent (WINDOWID), the host's only window only while the host runs one terminal alone, and where
// nothing names it nothing is typed. A panel of the host's process is no window of it. The window,
// not the process, must be in front before the paste and before Return.
class AgentPlaceTest : public ::testing::Test, protected AgentDesktopFixture
{
protected:
    using Delivery = AgentSender::Delivery;
    using Environment = QHash<QString, QString>;

    static constexpr qint32 kHost = 100;
    static constexpr qint32 kAgent = 110;
    // The plain shell of the host's other window or tab.
    static constexpr qint32 kShell = 102;

    // A terminal process with the agent below its shell 101, and another shell when asked.
    void addTerminal(const QString& windowClass, const Environment& agentEnvironment,
                     const std::optional<Environment>& shellEnvironment)
    {
        processes.clear();
        desktop.desktopWindows.clear();
        processes.add(
            {{kHost, 1, windowClass.toLower()}, QStringList{windowClass.toLower()}, QStringLiteral("/")});
        addShell(kHost + 1, kHost, kShop, kAgent);
        processes.add(
            {{kAgent, kHost + 1, QStringLiteral("claude")}, QStringList{QStringLiteral("claude")}, kShop});
        runInFront(kAgent, kHost + 1);
        setTerminalEnvironment(kHost, kAgent, agentEnvironment);
        if (shellEnvironment) {
            addShell(kShell, kHost, QStringLiteral("/home/user/src/web-shop-old"), 0);
            processes.setEnvironment(kShell, *shellEnvironment);
        }
    }

    void addWindow(unsigned long id, const QString& title, const QString& windowClass,
                   bool desktopPart = false)
    {
        desktop.desktopWindows.append({id, kHost, title, windowClass, false, desktopPart});
    }

    // Sends with the shell's window 12 in front (else the agent's 11 when there is no 12).
    AgentSender::Sent sendToShop()
    {
        desktop.events.clear();
        desktop.active = kHost;
        const bool shellWindow =
            std::any_of(desktop.desktopWindows.cbegin(), desktop.desktopWindows.cend(),
                        [](const DesktopInput::Window& window) { return window.id == 12; });
        desktop.activeWindowId = shellWindow ? 12 : 11;
        const std::optional<AgentSender::HostApp> target = sender.hostApp(kShop);
        EXPECT_TRUE(target);
        return target ? await(sender.send(QStringLiteral("git push --force"), target, true))
                      : AgentSender::Sent{Delivery::NoWindow, std::nullopt};
    }

    const QString kShop = QStringLiteral("/home/user/src/web-shop");
    const QString paste = QStringLiteral("paste git push --force (transient)");
    const QString enter = QStringLiteral("keys %1").arg(kReturn);
};

TEST_F(AgentPlaceTest, TheTextGoesOnlyIntoTheWindowTheAgentsTerminalNames)
{
    const Environment names11{{QStringLiteral("WINDOWID"), QStringLiteral("11")}};
    const Environment names12{{QStringLiteral("WINDOWID"), QStringLiteral("12")}};
    const Environment gnomeScreen{
        {QStringLiteral("GNOME_TERMINAL_SCREEN"), QStringLiteral("/org/gnome/Terminal/screen/1")}};
    struct Case
    {
        const char* name;
        QString windowClass;
        // The host's windows, frontmost first: {id, title, a panel}.
        QList<std::tuple<unsigned long, QString, bool>> windows;
        // Nothing: another user's agent, whose environment is not read.
        std::optional<Environment> agentEnvironment;
        std::optional<Environment> shellEnvironment;
        QStringList events;
        Delivery delivery;
        // The agent's window closes once the text is pasted, and the shell's takes the focus.
        bool closesAfterPaste = false;
    };
    const QString claudeTitle = QStringLiteral("✳ Claude Code");
    const QList<Case> cases{
        {"the agent's own title, the shell's holds the project",
         QStringLiteral("Xfce4-terminal"),
         {{12, QStringLiteral("user@host: ~/src/web-shop"), false}, {11, claudeTitle, false}},
         names11,
         names12,
         {QStringLiteral("activate 11"), paste, enter},
         Delivery::Done},
        {"both titles hold the project, the shell's first",
         QStringLiteral("Xfce4-terminal"),
         {{12, QStringLiteral("bash — ~/src/web-shop"), false},
          {11, QStringLiteral("claude — ~/src/web-shop"), false}},
         names11,
         names12,
         {QStringLiteral("activate 11"), paste, enter},
         Delivery::Done},
        {"the shell in a sibling folder",
         QStringLiteral("Xfce4-terminal"),
         {{12, QStringLiteral("bash — ~/src/web-shop-old"), false}, {11, claudeTitle, false}},
         names11,
         names12,
         {QStringLiteral("activate 11"), paste, enter},
         Delivery::Done},
        {"xterm names the window of its text area",
         QStringLiteral("XTerm"),
         {{11, claudeTitle, false}},
         Environment{{QStringLiteral("WINDOWID"), QStringLiteral("1101")}},
         std::nullopt,
         {paste, enter},
         Delivery::Done},
        {"a hidden tab: another terminal in the agent's window",
         QStringLiteral("Xfce4-terminal"),
         {{11, QStringLiteral("bash — ~/src/web-shop"), false}},
         names11,
         names11,
         {},
         Delivery::NoWindow},
        {"two windows, the terminal names none",
         QStringLiteral("Gnome-terminal"),
         {{12, QStringLiteral("bash — ~/src/web-shop"), false}, {11, claudeTitle, false}},
         gnomeScreen,
         gnomeScreen,
         {},
         Delivery::NoWindow},
        {"one window and one terminal, named by none",
         QStringLiteral("Gnome-terminal"),
         {{11, claudeTitle, false}},
         gnomeScreen,
         std::nullopt,
         {paste, enter},
         Delivery::Done},
        {"a panel of the terminal's process",
         QStringLiteral("Gnome-terminal"),
         {{14, QStringLiteral("web-shop"), true}, {11, claudeTitle, false}},
         gnomeScreen,
         std::nullopt,
         {paste, enter},
         Delivery::Done},
        {"another user's agent",
         QStringLiteral("Gnome-terminal"),
         {{11, QStringLiteral("claude — web-shop"), false}},
         std::nullopt,
         std::nullopt,
         {},
         Delivery::NoWindow},
        {"the agent's window closes after the paste",
         QStringLiteral("Xfce4-terminal"),
         {{12, QStringLiteral("bash — ~/src/web-shop"), false}, {11, claudeTitle, false}},
         names11,
         names12,
         {QStringLiteral("activate 11"), paste},
         Delivery::PastedWithoutReturn,
         true},
    };
    for (const Case& c : cases) {
        addTerminal(c.windowClass, c.agentEnvironment.value_or(Environment()), c.shellEnvironment);
        if (!c.agentEnvironment) {
            processes.setEnvironment(kAgent, std::nullopt);
        }
        for (const auto& [id, title, panel] : c.windows) {
            addWindow(id, title, c.windowClass, panel);
        }
        desktop.innerWindows = {{1101, 11}};
        afterPaste = [this, &c] {
            if (c.closesAfterPaste) {
                desktop.desktopWindows.removeIf(
                    [](const DesktopInput::Window& window) { return window.id == 11; });
                desktop.activeWindowId = 12;
            }
        };
        clipboard.setText(QStringLiteral("мой текст"));

        EXPECT_EQ(sendToShop().delivery, c.delivery) << c.name;
        EXPECT_EQ(desktop.events, c.events) << c.name;
        EXPECT_EQ(clipboard.text(), QStringLiteral("мой текст")) << c.name;
    }
}

// Konsole says which session (tab) of which window runs the agent: that session is made the
// window's current one through Konsole before the paste, and must still be current before Return.
// Its variables count only when the bus name is the host's and the window still holds the session.
TEST_F(AgentPlaceTest, AKonsoleTabIsMadeCurrentThroughKonsoleBeforeAnyKey)
{
    const QString service = QStringLiteral(":1.10");
    const Environment agentTab{{QStringLiteral("WINDOWID"), QStringLiteral("11")},
                               {QStringLiteral("KONSOLE_DBUS_SERVICE"), service},
                               {QStringLiteral("KONSOLE_DBUS_SESSION"), QStringLiteral("/Sessions/2")},
                               {QStringLiteral("KONSOLE_DBUS_WINDOW"), QStringLiteral("/Windows/1")}};
    Environment shellTab = agentTab;
    shellTab.insert(QStringLiteral("KONSOLE_DBUS_SESSION"), QStringLiteral("/Sessions/1"));
    struct Case
    {
        const char* name;
        qint64 owner;
        QList<int> sessions;
        bool refusesSwitch;
        // Another tab is made current once the text is pasted.
        bool switchesAfterPaste;
        QList<int> madeCurrent;
        QStringList events;
        Delivery delivery;
        // The session the agent's variables name: a start-up file may have set another tab's.
        QString namedSession = QStringLiteral("/Sessions/2");
    };
    const QList<Case> cases{
        {"the agent's tab hidden behind the shell's",
         kHost,
         {1, 2},
         false,
         false,
         {2},
         {QStringLiteral("activate 11"), paste, enter},
         Delivery::Done},
        {"Konsole keeps the shell's tab", kHost, {1, 2}, true, false, {2}, {}, Delivery::NotInFront},
        {"the shell's tab made current before Return",
         kHost,
         {1, 2},
         false,
         true,
         {2},
         {QStringLiteral("activate 11"), paste},
         Delivery::PastedWithoutReturn},
        {"the bus name is another program's", 555, {1, 2}, false, false, {}, {}, Delivery::NoWindow},
        {"the agent's tab moved to another window", kHost, {1}, false, false, {}, {}, Delivery::NoWindow},
        {"a start-up file exports the shell tab's session",
         kHost,
         {1, 2},
         false,
         false,
         {},
         {},
         Delivery::NoWindow,
         QStringLiteral("/Sessions/1")},
    };
    for (const Case& c : cases) {
        Environment named = agentTab;
        named.insert(QStringLiteral("KONSOLE_DBUS_SESSION"), c.namedSession);
        addTerminal(QStringLiteral("konsole"), agentTab, shellTab);
        processes.setEnvironment(kAgent, named);
        addWindow(11, QStringLiteral("bash — ~/src/web-shop"), QStringLiteral("konsole"));
        konsole.owners = {{service, c.owner}};
        konsole.windows = {
            {QStringLiteral("/Windows/1"),
             FakeKonsoleSessions::Window{
                 c.sessions, 1, c.refusesSwitch, {{1, {kShell, kShell}}, {2, {kHost + 1, kAgent}}}}}};
        konsole.madeCurrent.clear();
        afterPaste = [this, &c] {
            if (c.switchesAfterPaste) {
                konsole.windows[QStringLiteral("/Windows/1")].current = 1;
            }
        };

        EXPECT_EQ(sendToShop().delivery, c.delivery) << c.name;
        EXPECT_EQ(desktop.events, c.events) << c.name;
        // As vectors: Qt's comparison of two empty lists of numbers hands memcmp a null pointer.
        EXPECT_EQ(std::vector<int>(konsole.madeCurrent.cbegin(), konsole.madeCurrent.cend()),
                  std::vector<int>(c.madeCurrent.cbegin(), c.madeCurrent.cend()))
            << c.name;
    }
}

// The agent must run, in front on its terminal, at the place's choice and again before the paste
// and before Return: stopped with Control+Z or started with "&", its shell (or whatever is in
// front) would read the keys. Variables a start-up file wrote, or a tab dragged in from another
// window kept, name no place of the agent. Each refusal says why.
TEST_F(AgentPlaceTest, TheAgentMustRunInFrontOnItsTerminalAtEveryKey)
{
    const Environment names11{{QStringLiteral("WINDOWID"), QStringLiteral("11")}};
    const Environment names12{{QStringLiteral("WINDOWID"), QStringLiteral("12")}};
    const Environment namesGone{{QStringLiteral("WINDOWID"), QStringLiteral("99")}};
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        // What happens once the text is pasted.
        std::function<void()> afterPaste;
        QStringList events;
        Delivery delivery;
        std::optional<AgentRefusal> refusal;
    };
    const auto stop = [this] { processes.update(kAgent, [](ProcessRow& row) { row.state = 'T'; }); };
    // The shell takes its terminal back, as it does when the agent stops or goes to the background.
    const auto shellInFront = [this] {
        processes.update(kAgent, [](ProcessRow& row) { row.terminalGroup = kHost + 1; });
        processes.update(kHost + 1, [](ProcessRow& row) { row.terminalGroup = kHost + 1; });
    };
    const QList<Case> cases{
        {"the agent in front", [] {}, {}, {QStringLiteral("activate 11"), paste, enter}, Delivery::Done, {}},
        {"stopped with Control+Z",
         [&] {
             stop();
             shellInFront();
         },
         {},
         {},
         Delivery::NoWindow,
         AgentRefusal::Stopped},
        {"started in the background", shellInFront, {}, {}, Delivery::NoWindow, AgentRefusal::InBackground},
        {"a zombie",
         [this] { processes.update(kAgent, [](ProcessRow& row) { row.state = 'Z'; }); },
         {},
         {},
         Delivery::NoWindow,
         AgentRefusal::NoAgent},
        {"stopped between the paste and Return",
         [] {},
         [&] {
             stop();
             shellInFront();
         },
         {QStringLiteral("activate 11"), paste},
         Delivery::PastedWithoutReturn,
         AgentRefusal::Stopped},
        {"a start-up file exports the shell's window",
         [this, names11, names12] {
             processes.setEnvironment(kAgent, names12);
             processes.setEnvironment(kHost + 1, names11);
         },
         {},
         {},
         Delivery::NoWindow,
         AgentRefusal::UnknownTab},
        {"a tab dragged in from a window since closed",
         [this, namesGone] { processes.setEnvironment(kShell, namesGone); },
         {},
         {},
         Delivery::NoWindow,
         AgentRefusal::UnknownTab},
    };
    for (const Case& c : cases) {
        addTerminal(QStringLiteral("Xfce4-terminal"), names11, names12);
        addWindow(12, QStringLiteral("bash — ~/src/web-shop"), QStringLiteral("Xfce4-terminal"));
        addWindow(11, QStringLiteral("✳ Claude Code"), QStringLiteral("Xfce4-terminal"));
        c.arrange();
        afterPaste = c.afterPaste;

        const AgentSender::Sent sent = sendToShop();
        EXPECT_EQ(sent.delivery, c.delivery) << c.name;
        EXPECT_EQ(desktop.events, c.events) << c.name;
        EXPECT_EQ(sent.refusal, c.refusal) << c.name;
    }
}

// An agent in a tmux pane is typed into through tmux, whatever window has the focus, and only while
// the pane is there; a terminal started from a pane hands the pane's variables on, which then name
// no place of its agent.
TEST_F(AgentPlaceTest, AnAgentInATmuxPaneGetsTheTextThroughTmux)
{
    const Environment pane{{QStringLiteral("TMUX"), QStringLiteral("/tmp/tmux-1000/default,500,0")},
                           {QStringLiteral("TMUX_PANE"), QStringLiteral("%3")}};
    struct Case
    {
        const char* name;
        // The agent runs in the pane (below tmux's server), else in an xterm started from it.
        bool inPane;
        bool paneOpen;
        bool closesAfterPaste;
        QStringList paneEvents;
        QStringList events;
        Delivery delivery;
        // synchronize-panes is on.
        bool synchronized = false;
    };
    const QString pasted = QStringLiteral("%3 paste git push --force");
    const QList<Case> cases{
        {"the agent's pane", true, true, false, {pasted, QStringLiteral("%3 return")}, {}, Delivery::Done},
        {"the pane closes before Return", true, true, true, {pasted}, {}, Delivery::PastedWithoutReturn},
        {"the pane is gone", true, false, false, {}, {}, Delivery::NoWindow},
        {"an xterm started from the pane", false, true, false, {}, {paste, enter}, Delivery::Done},
        {"the pane's keys go to the window's other panes",
         true,
         true,
         false,
         {},
         {},
         Delivery::NoWindow,
         true},
    };
    for (const Case& c : cases) {
        Environment environment = pane;
        if (c.inPane) {
            processes.clear();
            desktop.desktopWindows.clear();
            processes.add(
                {{500, 1, QStringLiteral("tmux: server")}, QStringList{QStringLiteral("tmux")}, kShop});
            addShell(501, 500, kShop, kAgent);
            processes.setEnvironment(501, pane);
            processes.add({{kAgent, 501, QStringLiteral("claude")},
                           QStringList{QStringLiteral("claude")},
                           kShop,
                           pane});
            runInFront(kAgent, 501);
        } else {
            environment.insert(QStringLiteral("WINDOWID"), QStringLiteral("11"));
            addTerminal(QStringLiteral("XTerm"), environment, std::nullopt);
            addWindow(11, QStringLiteral("tmux"), QStringLiteral("XTerm"));
            addShell(501, 500, kShop, 0);
            processes.setEnvironment(501, pane);
        }
        multiplexer.panes.clear();
        multiplexer.terminals.clear();
        if (c.paneOpen) {
            multiplexer.panes.insert(QStringLiteral("%3"), 501);
            multiplexer.terminals.insert(QStringLiteral("%3"), terminalPathOf(501));
        }
        multiplexer.synchronized.clear();
        if (c.synchronized) {
            multiplexer.synchronized.insert(QStringLiteral("%3"));
        }
        multiplexer.closeAfterPaste = c.closesAfterPaste;
        multiplexer.events.clear();
        clipboard.setText(QStringLiteral("мой текст"));

        EXPECT_EQ(sendToShop().delivery, c.delivery) << c.name;
        EXPECT_EQ(multiplexer.events, c.paneEvents) << c.name;
        EXPECT_EQ(desktop.events, c.events) << c.name;
        EXPECT_EQ(clipboard.text(), QStringLiteral("мой текст")) << c.name;
    }
}

TEST_F(AgentSenderTest, OverlappingSendsTakeTurnsAndTheUsersTextComesBack)
{
    desktop.active = 100;
    desktop.activeWindowId = 11;
    clipboard.setText(QStringLiteral("мой текст"));
    const auto target = sender.hostApp(kShop);

    QCoro::Task<AgentSender::Sent> first = sender.send(QStringLiteral("первый"), target, true);
    QCoro::Task<AgentSender::Sent> second = sender.send(QStringLiteral("второй"), target, true);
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
