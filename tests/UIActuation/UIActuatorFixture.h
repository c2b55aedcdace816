#pragma once

#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeInputGrabs.h"
#include "Services/UIActuation/UIActuator.h"

#include <QCoro/QCoroTask>

#include <QRegularExpression>

#include <gtest/gtest.h>

// The UI actuator's suites share one application on an in-memory accessibility tree and recorded
// input.
namespace UIActuatorSuite {

using namespace std::chrono_literals;
using Node = FakeAccessibleTree::Node;

inline constexpr qint64 kAppPid = 4242;
inline constexpr qint64 kOwnPid = 1;
inline const QString kPassword = QStringLiteral("hunter2-do-not-leak");
inline const QString kNotFrontDetail = QStringLiteral("не удалось вывести приложение вперёд");
inline const QString kNoElementDetail =
    QStringLiteral("нет элемента с таким номером — нужно новое наблюдение");

inline quint64 visible()
{
    return FakeAccessibleTree::bit(AccessibleState::Showing) |
           FakeAccessibleTree::bit(AccessibleState::Enabled) |
           FakeAccessibleTree::bit(AccessibleState::Sensitive);
}

inline Node node(const QString& role, const QString& name, QRect frame, quint64 extra = 0)
{
    Node made;
    made.role = role;
    made.name = name;
    made.extents = frame;
    made.states = visible() | extra;
    return made;
}

// Hides "tok_" words, as the secret masker would.
inline QString maskTokens(const QString& text)
{
    QString masked = text;
    masked.replace(QRegularExpression(QStringLiteral("tok_\\w+")), QStringLiteral("••••"));
    return masked;
}

// One application with a window: a button, a password field, a text field, a check box, a list of
// rows without labels, something off screen, something hidden and a menu bar with a submenu.
class UIActuatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeAccessibleTree& tree = accessibility.tree();
        app = tree.addApplication(QStringLiteral("editor"), kAppPid);
        window = tree.add(app, node(QStringLiteral("frame"), QStringLiteral("Draft tok_abc123 — editor"),
                                    QRect(0, 0, 800, 600), FakeAccessibleTree::bit(AccessibleState::Active)));
        menuBar = tree.add(window, node(QStringLiteral("menu bar"), {}, QRect(0, 0, 800, 20)));
        fileMenu =
            tree.add(menuBar, node(QStringLiteral("menu"), QStringLiteral("Файл"), QRect(0, 0, 40, 20)));
        Node save =
            node(QStringLiteral("menu item"), QStringLiteral("Сохранить как…"), QRect(0, 20, 100, 20));
        save.actions = {QStringLiteral("click")};
        saveAs = tree.add(fileMenu, save);
        tree.add(fileMenu,
                 node(QStringLiteral("menu item"), QStringLiteral("Открыть"), QRect(0, 40, 100, 20)));
        Node ok = node(QStringLiteral("push button"), QStringLiteral("OK"), QRect(10, 30, 80, 30));
        ok.actions = {QStringLiteral("SetFocus"), QStringLiteral("click")};
        button = tree.add(window, ok);
        Node secret = node(QStringLiteral("password text"), QStringLiteral("Пароль"), QRect(10, 70, 200, 25));
        secret.text = kPassword;
        secret.editable = true;
        password = tree.add(window, secret);
        Node entry = node(QStringLiteral("entry"), QStringLiteral("Имя"), QRect(10, 100, 200, 25),
                          FakeAccessibleTree::bit(AccessibleState::Focused));
        entry.text = QStringLiteral("Анна");
        entry.editable = true;
        field = tree.add(window, entry);
        tree.add(window, node(QStringLiteral("check box"), QStringLiteral("Запомнить"),
                              QRect(10, 130, 100, 20), FakeAccessibleTree::bit(AccessibleState::Checked)));
        Node listNode = node(QStringLiteral("list"), {}, QRect(10, 160, 300, 60));
        listNode.selects = true;
        list = tree.add(window, listNode);
        Node rowNode = node(QStringLiteral("list item"), {}, QRect(10, 160, 300, 20));
        row = tree.add(list, rowNode);
        tree.add(row, node(QStringLiteral("label"), QStringLiteral("Первый"), QRect(10, 160, 100, 20)));
        tree.add(row, node(QStringLiteral("label"), QStringLiteral("1 КБ"), QRect(110, 160, 100, 20)));
        // Scrolled out of the list's frame, and not shown at all.
        tree.add(list, node(QStringLiteral("list item"), QStringLiteral("Далеко"), QRect(10, 900, 300, 20)));
        Node hidden = node(QStringLiteral("push button"), QStringLiteral("Скрытая"), QRect(10, 250, 80, 30));
        hidden.states = 0;
        tree.add(window, hidden);

        input.desktopWindows = {
            {7, kAppPid, QStringLiteral("Draft tok_abc123 — editor"), QStringLiteral("Editor"), false},
            {9, kOwnPid, QStringLiteral("Kestro"), QStringLiteral("kestro"), false}};
        input.active = kAppPid;
        input.activeWindowId = 7;
    }

    UIActuator::Timing fast() const
    {
        UIActuator::Timing timing;
        timing.afterAction = 1ms;
        timing.reread = 1ms;
        timing.frontPoll = 1ms;
        timing.frontSettle = 1ms;
        timing.dragHold = 1ms;
        timing.dragStep = 1ms;
        timing.scrollSettle = 1ms;
        timing.betweenKeys = 1ms;
        timing.fullTreeSettle = 1ms;
        return timing;
    }

    UIObservation observe() { return QCoro::waitFor(actuator.observe()); }
    UIActionResult act(const QString& name, const QJsonObject& params)
    {
        return QCoro::waitFor(actuator.run(name, params));
    }
    // The number the last observation gave the element.
    int numberOf(const AccessibleRef& element)
    {
        const std::optional<UIObservation> last = actuator.registry().last();
        for (auto it = last->elements.cbegin(); it != last->elements.cend(); ++it) {
            if (it->element == element) {
                return it.key();
            }
        }
        return -1;
    }

    FakeAccessibility accessibility;
    FakeDesktopInput input;
    FakeInputGrabs grabs;
    UIActuator actuator{accessibility, input, grabs, maskTokens, kOwnPid, fast()};
    AccessibleRef app, window, menuBar, fileMenu, saveAs, button, password, field, list, row;
};

} // namespace UIActuatorSuite
