/*
 * Checks the exact wording of the glance and of the paste's refusals over an accessibility tree
 * held in memory. Each test builds applications, windows and widgets in the fake tree, names the
 * front process through the fake tracker, and compares whole strings. The process id links the
 * two: the constructor puts 4321 in front, and only an application added under that id may be
 * read.
 */
#include "Services/CodingAgents/Desktop/AccessibleDesktopTools.h"

#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeInputGrabs.h"
#include "Platform/Fake/FakePasteKeystrokePoster.h"
#include "Platform/Fake/FakeProcessTable.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/Paste/ClipboardTurns.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Folds the states into the single mask that a tree node stores, one bit for each; an empty list
// gives 0.
quint64 stateBits(std::initializer_list<AccessibleState> states)
{
    quint64 bits = 0;
    for (const AccessibleState state : states) {
        bits |= FakeAccessibleTree::bit(state);
    }
    return bits;
}

// The glance read from an in-memory tree: which window, which field, which texts, and what never
// leaves.
class AgentGlanceTreeTest : public ::testing::Test
{
protected:
    // The class name given here is what the glance falls back on when the tree yields no
    // application name.
    AgentGlanceTreeTest()
    {
        ActiveWindowInfo front;
        front.pid = 4321;
        front.wmClassName = QStringLiteral("Editor");
        activeWindow.setActiveWindow(front);
    }

    QString glance() { return QCoro::waitFor(tools.glance()); }

    FakeAccessibility accessibility;
    FakeActiveWindowTracker activeWindow;
    FakeProcessTable processes;
    FakeDesktopInput desktop;
    FakeInputGrabs grabs;
    FakeClipboard clipboard;
    FakePasteKeystrokePoster poster;
    ClipboardTurns turns;
    // Default timings are enough, since no test here gets as far as a real paste: both calls are
    // refused.
    AgentSender sender{AgentSender::Platform{processes, desktop, grabs, clipboard, poster, turns, 1},
                       AgentSender::Timing{}};
    AccessibleDesktopTools tools{accessibility, activeWindow, sender};
};

TEST_F(AgentGlanceTreeTest, ReadsTheActiveWindowAndMasksItsSecrets)
{
    FakeAccessibleTree& tree = accessibility.tree();
    tree.setBusEnabled(true);
    // A decoy under another process id. Its window is active and showing as well, so choosing by
    // state alone would read the wrong application.
    const AccessibleRef other = tree.addApplication(QStringLiteral("Другое"), 99);
    tree.add(other, {.name = QStringLiteral("Чужое окно"),
                     .role = QStringLiteral("frame"),
                     .states = stateBits({AccessibleState::Active, AccessibleState::Showing})});
    const AccessibleRef app = tree.addApplication(QStringLiteral("Редактор"), 4321);
    // The second decoy belongs to the right application but lacks the Active state, so its title
    // must not appear.
    tree.add(app, {.name = QStringLiteral("Фоновое"),
                   .role = QStringLiteral("frame"),
                   .states = stateBits({AccessibleState::Showing})});
    const AccessibleRef window =
        tree.add(app, {.name = QStringLiteral("notes.txt"),
                       .role = QStringLiteral("frame"),
                       .states = stateBits({AccessibleState::Active, AccessibleState::Showing})});
    // Name and text are equal, so the label counts once, and the part after the colon is masked:
    // "Пароль: hunter2" is shown as "Пароль: ••••".
    tree.add(window, {.name = QStringLiteral("Пароль: hunter2"),
                      .role = QStringLiteral("label"),
                      .text = QStringLiteral("Пароль: hunter2")});
    // A text of one character is left out of the list of texts.
    tree.add(window, {.name = QStringLiteral("x"), .role = QStringLiteral("push button")});
    // Two buttons with the same name give one entry in the list.
    tree.add(window, {.name = QStringLiteral("Сохранить"), .role = QStringLiteral("push button")});
    tree.add(window, {.name = QStringLiteral("Сохранить"), .role = QStringLiteral("push button")});
    // The name of a password field may be shown, its content may not: "Ключ" is listed and the
    // value appears nowhere.
    tree.add(window, {.name = QStringLiteral("Ключ"),
                      .role = QStringLiteral("password text"),
                      .text = QStringLiteral("never-shown-value")});
    // With an empty name the focus line takes the placeholder "Поиск" as the field's name. The
    // content "черновик" appears twice, once in that line and once among the texts.
    tree.add(window, {.name = QString(),
                      .role = QStringLiteral("entry"),
                      .states = stateBits(
                          {AccessibleState::Focused, AccessibleState::Showing, AccessibleState::Editable}),
                      .text = QStringLiteral("черновик"),
                      .attributes = {{QStringLiteral("placeholder-text"), QStringLiteral("Поиск")}}});

    EXPECT_EQ(glance(), QStringLiteral("Приложение: Редактор\n"
                                       "Окно: notes.txt\n"
                                       "В фокусе поле ввода: «Поиск» — в нём: «черновик»\n"
                                       "На экране: notes.txt · Пароль: •••• · Сохранить · Ключ · черновик"));
}

TEST_F(AgentGlanceTreeTest, SaysWhatIsMissing)
{
    // With the bus off no tree can be read, so the application is named after the window class,
    // "Editor", and the second line gives the reason.
    accessibility.tree().setBusEnabled(false);
    EXPECT_EQ(glance(), QStringLiteral("Приложение: Editor\nДерево окна недоступно (не включены специальные "
                                       "возможности рабочего стола)."));
    // An application that does not answer in time is not a missing permission: nothing of its
    // window is known.
    accessibility.tree().setBusEnabled(true);
    const AccessibleRef frozen = accessibility.tree().addApplication(QStringLiteral("Editor"), 4321);
    // The application is still listed on the bus but its calls go unanswered. The glance drops the
    // window and texts lines and reports no focused field, without blaming the permission.
    accessibility.tree().node(frozen).answers = false;
    EXPECT_EQ(glance(), QStringLiteral("Приложение: Editor\nПоля ввода в фокусе нет."));
    activeWindow.setActiveWindow(std::nullopt);
    EXPECT_EQ(glance(), QStringLiteral("Впереди нет окна другого приложения."));
    ActiveWindowInfo own;
    own.pid = 1;
    // A window of the application itself counts as no window at all: the agent is neither shown it
    // nor allowed to paste into it.
    own.isOwnProcess = true;
    activeWindow.setActiveWindow(own);
    EXPECT_EQ(glance(), QStringLiteral("Впереди нет окна другого приложения."));
    EXPECT_EQ(QCoro::waitFor(tools.paste(QStringLiteral("текст"))),
              QStringLiteral("ошибка: впереди нет окна другого приложения — некуда вставлять"));
    // The application's own window is still in front here, yet the complaint is about the text:
    // emptiness is checked before the target.
    EXPECT_EQ(QCoro::waitFor(tools.paste(QStringLiteral("\n\n"))),
              QStringLiteral("ошибка: пустой текст — нечего вставлять"));
}

} // namespace
