#include "AgentDesktopFixture.h"

#include <gtest/gtest.h>

// The sender's own send (the voice road) into an agent in an editor's terminal pane, over a desktop
// and an accessibility tree written by hand: the terminal element gets the keyboard focus before
// the paste, and no key goes while anything but a terminal holds it, or while the bus cannot tell.
namespace AgentSenderEditorSuite {

namespace {

using Node = FakeAccessibleTree::Node;
using Delivery = AgentSender::Delivery;

const QString kShop = QStringLiteral("/home/user/web-shop");
constexpr qint32 kEditor = 200;
constexpr unsigned long kWindow = 21;

class AgentSenderEditorTest : public ::testing::Test, protected AgentDesktopFixture
{
protected:
    AgentSender::Sent send()
    {
        return await(sender.send(QStringLiteral("сделай тесты"), sender.hostApp(kShop)));
    }
};

TEST_F(AgentSenderEditorTest, TypesOnlyWhileATerminalHoldsTheEditorsFocus)
{
    struct Case
    {
        const char* name;
        QList<Node> panes;
        // What happens after the paste chord: the user clicks into the code pane.
        bool focusLeavesAfterPaste = false;
        bool busOff = false;
        Delivery delivery;
        std::optional<AgentRefusal> refusal;
        // The terminal pane given the focus (its index), if any.
        std::optional<int> focused;
        QStringList events;
    };
    const QString paste = QStringLiteral("paste сделай тесты (transient)");
    const QString enter = QStringLiteral("keys %1").arg(kReturn);
    const QString activate = QStringLiteral("activate %1").arg(kWindow);
    const Node output{.name = QStringLiteral("Output"), .role = QStringLiteral("text")};
    const Node claude{.role = QStringLiteral("entry"),
                      .description = QStringLiteral("Terminal 1, ✳ Claude Code")};
    const QList<Case> cases{
        {"the focus in the code pane",
         {output, claude},
         false,
         false,
         Delivery::Done,
         std::nullopt,
         1,
         {activate, paste, enter}},
        {"the focus leaves the terminal before Return",
         {output, claude},
         true,
         false,
         Delivery::PastedWithoutReturn,
         AgentRefusal::EditorFocusElsewhere,
         1,
         {activate, paste}},
        {"no terminal element",
         {output},
         false,
         false,
         Delivery::NotInFront,
         AgentRefusal::EditorFocusElsewhere,
         std::nullopt,
         {activate}},
        {"the bus is off",
         {output, claude},
         false,
         true,
         Delivery::NotInFront,
         AgentRefusal::FocusUnreadable,
         std::nullopt,
         {activate}},
    };
    for (const Case& c : cases) {
        processes.clear();
        desktop.desktopWindows.clear();
        desktop.events.clear();
        desktop.active = 0;
        desktop.activeWindowId = 0;
        accessibility.tree().clearDone();
        addEditor(kEditor, QStringLiteral("Code"), QStringLiteral("web-shop — Visual Studio Code"), 210,
                  kShop, kWindow);
        const EditorTree editor = openEditorWindow(kEditor, c.panes);
        accessibility.tree().setBusEnabled(!c.busOff);
        afterPaste = [this, &c, &editor] {
            if (c.focusLeavesAfterPaste) {
                moveFocus(editor, editor.codePane);
            }
        };

        const AgentSender::Sent sent = send();

        EXPECT_EQ(sent.delivery, c.delivery) << c.name;
        EXPECT_EQ(sent.refusal, c.refusal) << c.name;
        EXPECT_EQ(desktop.events, c.events) << c.name;
        const QList<AccessibleRef> focused =
            c.focused ? QList<AccessibleRef>{editor.terminalPanes.at(*c.focused)} : QList<AccessibleRef>{};
        EXPECT_EQ(focusedObjects(), focused) << c.name;
        afterPaste = {};
        accessibility.tree().remove(editor.application);
    }
}

} // namespace

} // namespace AgentSenderEditorSuite
