#include "AgentDesktopFixture.h"

#include "Platform/Fake/FakeAccessibility.h"
#include "Services/CodingAgents/Typing/AgentTerminalSend.h"

#include <gtest/gtest.h>

// The terminal tool's send over a desktop and an accessibility tree written by hand: terminal
// emulators are typed into at once, an editor's focus is checked and put into the session's
// terminal, and nothing is typed while it stays elsewhere.
namespace AgentTerminalSendSuite {

namespace {

using namespace std::chrono_literals;
using Node = FakeAccessibleTree::Node;

const QString kShop = QStringLiteral("/home/user/web-shop");
constexpr qint32 kEditor = 200;

const QString kSentQuietly = QStringLiteral(
    "Отправил в «web-shop» (Code). Ответ Kestro озвучит пользователю сам — скажи только «Отправил», без "
    "пересказа и без wait; wait — только если ответ нужен тебе для следующего шага.");

class AgentTerminalSendTest : public ::testing::Test, protected AgentDesktopFixture
{
protected:
    // An editor hosting the agent, its window holding a code pane with the focus and the given
    // panes, in this order; its terminal host runs `shells` shells, the first one the agent's.
    void openEditor(const QList<Node>& terminals, const QString& windowClass = QStringLiteral("Code"),
                    int shells = 1)
    {
        addEditor(kEditor, windowClass, QStringLiteral("web-shop — Visual Studio Code"), 210, kShop, 21,
                  shells);
        editor = openEditorWindow(kEditor, terminals);
    }

    bool pasted() const { return desktop.events.contains(QStringLiteral("paste сделай тесты (transient)")); }

    AgentTerminalSend::Outcome send(std::optional<QString> cwd = kShop,
                                    std::optional<int> taskID = std::nullopt, bool tasksRunning = false)
    {
        return await(
            terminalSend.send(QStringLiteral("сделай тесты"),
                              TerminalToolWork::Session{.project = QStringLiteral("web-shop"), .cwd = cwd},
                              taskID, tasksRunning));
    }

    AgentTerminalSend terminalSend{sender, accessibility, AgentTerminalSend::Timing{1ms, 1ms}};
    EditorTree editor;
};

TEST_F(AgentTerminalSendTest, TypesIntoATerminalEmulatorWithoutAskingTheAccessibilityBus)
{
    addAgentHost(100, QStringLiteral("XTerm"), QStringLiteral("web-shop"), 110, kShop, 11);
    // Even a tree that says the focus is on a button is not asked.
    const AccessibleRef xterm = accessibility.tree().addApplication(QStringLiteral("xterm"), 100);
    accessibility.tree().add(xterm, {.name = QStringLiteral("OK"), .role = QStringLiteral("push button")});

    const AgentTerminalSend::Outcome outcome = send(kShop, 7);

    EXPECT_TRUE(outcome.sent);
    EXPECT_TRUE(pasted());
    EXPECT_EQ(desktop.events.first(), QStringLiteral("activate 11"));
    EXPECT_EQ(
        outcome.reply,
        QStringLiteral("Отправил в «web-shop» (XTerm). Задача 7 остаётся открытой, пока сессия не ответит: "
                       "Kestro пришлёт тебе её ответ сообщением «[Kestro] …» — тогда отчитайся итогом. "
                       "Сейчас закончи ход одной фразой «Отправил, жду ответа», без wait."));
}

TEST_F(AgentTerminalSendTest, PutsTheFocusIntoTheClaudeTerminalOfAnEditorBeforeTyping)
{
    // The editor's main process has its helpers, and its terminal host runs the agent's shell alone.
    openEditor(
        {{.name = QStringLiteral("Output"), .role = QStringLiteral("text")},
         {.role = QStringLiteral("entry"), .description = QStringLiteral("Terminal 1, ✳ Claude Code")}});

    const AgentTerminalSend::Outcome outcome = send();

    EXPECT_TRUE(outcome.sent);
    EXPECT_TRUE(pasted());
    EXPECT_EQ(focusedObjects(), QList<AccessibleRef>{editor.terminalPanes.at(1)});
    EXPECT_EQ(outcome.reply, kSentQuietly);
}

// Which of an editor's terminals holds the focus, or the agent, cannot be told from outside: with a
// second terminal beside the agent's nothing is focused or typed, and the reply says what to do.
TEST_F(AgentTerminalSendTest, RefusesAnEditorWithSeveralTerminals)
{
    openEditor(
        {{.name = QStringLiteral("Terminal 1, bash"), .role = QStringLiteral("entry")},
         {.role = QStringLiteral("entry"), .description = QStringLiteral("Terminal 2, ✳ Claude Code")}},
        QStringLiteral("Code"), 2);

    const AgentTerminalSend::Outcome outcome = send();

    EXPECT_FALSE(outcome.sent);
    EXPECT_FALSE(pasted());
    EXPECT_TRUE(focusedObjects().isEmpty());
    EXPECT_EQ(
        outcome.reply,
        QStringLiteral("ошибка: не отправил в «web-shop» — в редакторе несколько терминалов, и не видно, "
                       "который из них агента, а наугад печатать нельзя. Скажи пользователю, почему и что "
                       "сделать: закройте лишние терминалы редактора или запустите агента в отдельном "
                       "окне терминала — и повтори send."));
}

TEST_F(AgentTerminalSendTest, RefusesToTypeWhileTheFocusStaysOutOfATerminal)
{
    struct Case
    {
        const char* name;
        std::optional<int> taskID;
        bool tasksRunning;
        QString hint;
    };
    const QString clickHint =
        QStringLiteral("Кликни один раз в терминал этой сессии (agent-desktop: snapshot окна, "
                       "click по полю терминала) и повтори send.");
    const QString delegateHint =
        QStringLiteral("Сам не чини и пользователя кликать не проси: поставь задачу "
                       "исполнителю — он кликнет в терминал этой сессии и отправит текст "
                       "(task start).");
    const QList<Case> cases{
        {"the voice agent itself", std::nullopt, false, clickHint},
        {"an orchestrator", std::nullopt, true, delegateHint},
        {"an executor for its task", 3, true, clickHint},
    };
    // No terminal pane at all: the editor's only text field is its code.
    openEditor({});
    for (const Case& c : cases) {
        desktop.events.clear();
        const AgentTerminalSend::Outcome outcome = send(kShop, c.taskID, c.tasksRunning);
        EXPECT_FALSE(outcome.sent) << c.name;
        EXPECT_FALSE(pasted()) << c.name;
        EXPECT_EQ(
            outcome.reply,
            QStringLiteral("ошибка: не отправил — в Code сейчас в фокусе не терминал (main.cpp text). ") +
                c.hint)
            << c.name;
    }
}

TEST_F(AgentTerminalSendTest, NamesTheApplicationOrStandsInForANamelessOne)
{
    const QString clickHint =
        QStringLiteral(". Кликни один раз в терминал этой сессии (agent-desktop: snapshot "
                       "окна, click по полю терминала) и повтори send.");
    struct Case
    {
        const char* name;
        QString windowClass;
        // Where the focus is: "nowhere", "code" or "terminal".
        QByteArray focus;
        QString reply;
    };
    const QList<Case> cases{
        {"no focus at all", QStringLiteral("Code"), "nowhere",
         QStringLiteral("ошибка: не отправил — в Code не видно, что в фокусе") + clickHint},
        {"nameless, focus in the code", QString(), "code",
         QStringLiteral("ошибка: не отправил — в приложении сейчас в фокусе не терминал (main.cpp text)") +
             clickHint},
        {"nameless, focus in its terminal", QString(), "terminal",
         QStringLiteral(
             "Отправил в «web-shop» (терминал). Ответ Kestro озвучит пользователю сам — скажи только "
             "«Отправил», без пересказа и без wait; wait — только если ответ нужен тебе для следующего "
             "шага.")},
    };
    const quint64 focused = FakeAccessibleTree::bit(AccessibleState::Focused);
    for (const Case& c : cases) {
        processes.clear();
        desktop.desktopWindows.clear();
        desktop.events.clear();
        // A pane without "terminal" in its label is never taken for the terminal.
        openEditor({{.name = QStringLiteral("Output"), .role = QStringLiteral("text")}}, c.windowClass);
        if (c.focus != "code") {
            accessibility.tree().node(editor.codePane).states &= ~focused;
        }
        if (c.focus == "terminal") {
            FakeAccessibleTree::Node& pane = accessibility.tree().node(editor.terminalPanes.at(0));
            pane.name = QStringLiteral("Terminal 1");
            pane.role = QStringLiteral("entry");
            pane.states |= focused;
        }

        const AgentTerminalSend::Outcome outcome = send();

        EXPECT_EQ(outcome.sent, c.focus == "terminal") << c.name;
        EXPECT_EQ(pasted(), outcome.sent) << c.name;
        EXPECT_EQ(outcome.reply, c.reply) << c.name;
        accessibility.tree().remove(editor.application);
    }
}

TEST_F(AgentTerminalSendTest, SearchesAgainOnceTheTerminalItFoundIsGone)
{
    openEditor({{.name = QStringLiteral("Terminal 1, claude"), .role = QStringLiteral("entry")}});
    ASSERT_TRUE(send().sent);
    const AccessibleRef first = editor.terminalPanes.at(0);

    // The window is closed and opened again; the focus is back in the code.
    accessibility.tree().remove(editor.window);
    openWindowOf(editor, {{.name = QStringLiteral("Terminal 1, claude"), .role = QStringLiteral("entry")}});
    desktop.events.clear();

    ASSERT_TRUE(send().sent);
    EXPECT_TRUE(pasted());
    EXPECT_EQ(focusedObjects(), (QList<AccessibleRef>{first, editor.terminalPanes.at(0)}));
}

// Where the bus cannot tell what holds the editor's focus, the keys could go anywhere in it: nothing
// is typed, and the reply says what the user can do.
TEST_F(AgentTerminalSendTest, RefusesAnEditorWhileTheAccessibilityBusCannotTell)
{
    struct Case
    {
        const char* name;
        bool busOff;
    };
    const QList<Case> cases{
        {"the bus is off", true},
        {"the editor does not answer", false},
    };
    for (const Case& c : cases) {
        processes.clear();
        desktop.desktopWindows.clear();
        desktop.events.clear();
        openEditor({{.name = QStringLiteral("Terminal 1, claude"), .role = QStringLiteral("entry")}});
        accessibility.tree().setBusEnabled(!c.busOff);
        accessibility.tree().node(editor.application).answers = c.busOff;

        const AgentTerminalSend::Outcome outcome = send();

        EXPECT_FALSE(outcome.sent) << c.name;
        EXPECT_FALSE(pasted()) << c.name;
        EXPECT_EQ(outcome.reply,
                  QStringLiteral("ошибка: не отправил в «web-shop» — не видно, что в фокусе редактора: "
                                 "специальные возможности рабочего стола выключены или не отвечают, а "
                                 "наугад печатать нельзя. Скажи пользователю, почему и что сделать: "
                                 "включите специальные возможности рабочего стола или запустите агента в "
                                 "отдельном окне терминала — и повтори send."))
            << c.name;
        accessibility.tree().remove(editor.application);
    }
}

// The focus found in the terminal may leave it before the paste (the user clicks into the code):
// the place check before the paste asks again, and nothing is typed.
TEST_F(AgentTerminalSendTest, TypesNothingOnceTheFocusLeavesTheTerminalAfterItsCheck)
{
    openEditor({{.name = QStringLiteral("Terminal 1, claude"), .role = QStringLiteral("entry")}});
    // The keys' road asks for the keyboard's grab first thing before the paste chord.
    grabs.asked = [this](const char*) { moveFocus(editor, editor.codePane); };

    const AgentTerminalSend::Outcome outcome = send();

    EXPECT_FALSE(outcome.sent);
    EXPECT_FALSE(pasted());
    EXPECT_EQ(focusedObjects(), QList<AccessibleRef>{editor.terminalPanes.at(0)});
    EXPECT_EQ(outcome.reply,
              QStringLiteral("ошибка: не отправил в «web-shop» — в редакторе клавиатурный фокус не в "
                             "терминале агента, и перевести его туда не вышло, а наугад печатать нельзя. "
                             "Скажи пользователю, почему и что сделать: откройте терминал агента в "
                             "редакторе, щёлкните в него и повторите — и повтори send."));
}

TEST_F(AgentTerminalSendTest, FindsNoHostForAnUnknownFolderOrAFolderlessSessionAmongSeveralAgents)
{
    openEditor({{.name = QStringLiteral("Terminal 1, claude"), .role = QStringLiteral("entry")}});
    EXPECT_EQ(send(QStringLiteral("/home/user/elsewhere")).reply,
              QStringLiteral("ошибка: не нашёл приложение, где запущена «web-shop»"));

    // With one agent running, a session without a folder is that agent's.
    const AgentTerminalSend::Outcome single = send(std::nullopt);
    EXPECT_TRUE(single.sent);
    EXPECT_EQ(single.reply, QStringLiteral("Отправил в «web-shop» (Code)."));

    // With two, in windows or in a tmux pane alike, it is nobody's: no other agent's terminal
    // stands in, and the reply says why.
    const QString several = QStringLiteral(
        "ошибка: не отправил в «web-shop» — запущено несколько агентов, и у сессии нет папки, по которой "
        "выбрать, а наугад печатать нельзя. Скажи пользователю, почему и что сделать: назовите проект, "
        "которому отправить — и повтори send.");
    processes.add({{500, 1, QStringLiteral("tmux: server")}, QStringList{QStringLiteral("tmux")}, kShop});
    addShell(501, 500, QStringLiteral("/home/user/api"), 510);
    processes.add({{510, 501, QStringLiteral("claude")},
                   QStringList{QStringLiteral("claude")},
                   QStringLiteral("/home/user/api")});
    runInFront(510, 501);
    desktop.events.clear();
    const AgentTerminalSend::Outcome besidePane = send(std::nullopt);
    EXPECT_FALSE(besidePane.sent);
    EXPECT_FALSE(pasted());
    EXPECT_TRUE(multiplexer.events.isEmpty());
    EXPECT_EQ(besidePane.reply, several);

    processes.update(510, [](ProcessRow& row) { row.ppid = 1; });
    addAgentHost(100, QStringLiteral("XTerm"), QStringLiteral("api"), 110, QStringLiteral("/home/user/api"),
                 11);
    desktop.events.clear();
    const AgentTerminalSend::Outcome besideWindow = send(std::nullopt);
    EXPECT_FALSE(besideWindow.sent);
    EXPECT_FALSE(pasted());
    EXPECT_EQ(besideWindow.reply, several);
}

// A terminal keeps its windows in one process: where it names none of them to the agent, nothing
// is typed and the reply tells what the user can do; a text pasted whose Return the lost front
// held back says so, since a second send would paste it twice.
TEST_F(AgentTerminalSendTest, AnswersWhatReachedTheSessionsWindow)
{
    struct Case
    {
        const char* name;
        QHash<QString, QString> environment;
        bool shellTakesFocus;
        bool sent;
        QString reply;
        QStringList events;
    };
    const QString paste = QStringLiteral("paste сделай тесты (transient)");
    const QList<Case> cases{
        {"two windows, the terminal names neither",
         {},
         false,
         false,
         QStringLiteral(
             "ошибка: не отправил в «web-shop» — не знаю точно, в каком окне и вкладке терминала работает "
             "агент, а наугад печатать нельзя. Скажи пользователю, почему и что сделать: запустите его в "
             "отдельном окне терминала или в tmux — и повтори send."),
         {}},
        {"the shell window takes the focus before Return",
         {{QStringLiteral("WINDOWID"), QStringLiteral("11")}},
         true,
         false,
         QStringLiteral("ошибка: вставлено в «web-shop» (XTerm), Enter не нажат — окно терминала ушло с "
                        "переднего плана. Текст уже в поле ввода сессии: send не повторяй, он задвоит текст; "
                        "нажми Enter в терминале этой сессии (agent-desktop press return --app XTerm)."),
         {QStringLiteral("activate 11"), paste}},
    };
    for (const Case& c : cases) {
        processes.clear();
        desktop.desktopWindows.clear();
        desktop.events.clear();
        addAgentHost(100, QStringLiteral("XTerm"), QStringLiteral("✳ Claude Code"), 110, kShop, 11);
        setTerminalEnvironment(100, 110, c.environment);
        desktop.desktopWindows.prepend(
            {12, 100, QStringLiteral("bash — ~/src/web-shop"), QStringLiteral("XTerm"), false});
        desktop.active = 100;
        desktop.activeWindowId = 12;
        afterPaste = [this, c] {
            if (c.shellTakesFocus) {
                desktop.activeWindowId = 12;
            }
        };

        const AgentTerminalSend::Outcome outcome = send();

        EXPECT_EQ(outcome.sent, c.sent) << c.name;
        EXPECT_EQ(outcome.reply, c.reply) << c.name;
        EXPECT_EQ(desktop.events, c.events) << c.name;
    }
}

} // namespace

} // namespace AgentTerminalSendSuite
