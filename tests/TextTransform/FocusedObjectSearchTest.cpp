#include "Platform/FocusedObjectSearch.h"
#include "Platform/Fake/FakeAccessibility.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace focused_search {

using Node = FakeAccessibleTree::Node;
using Status = AccessibleSelection::Status;
constexpr qint64 kEditor = 4100;
constexpr qint64 kPlayer = 4200;

quint64 states(std::initializer_list<AccessibleState> list)
{
    quint64 bits = 0;
    for (AccessibleState state : list) {
        bits |= FakeAccessibleTree::bit(state);
    }
    return bits;
}

// A desktop of two applications. The player's window is inactive, but an object in it still says
// it has the focus (toolkits leave the flag behind); the editor's active window holds a hidden
// panel with a stale focused field and, showing, a toolbar button and the text field.
class FocusedObjectSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const AccessibleRef player = tree.addApplication(QStringLiteral("Player"), kPlayer);
        const AccessibleRef playerWindow = tree.add(
            player,
            Node{QStringLiteral("Player"), QStringLiteral("frame"), states({AccessibleState::Showing}), {}});
        tree.add(playerWindow, Node{QStringLiteral("Seek"),
                                    QStringLiteral("slider"),
                                    states({AccessibleState::Showing, AccessibleState::Focused}),
                                    {}});

        const AccessibleRef editor = tree.addApplication(QStringLiteral("Editor"), kEditor);
        window = tree.add(editor, Node{QStringLiteral("notes.txt"),
                                       QStringLiteral("frame"),
                                       states({AccessibleState::Active, AccessibleState::Showing}),
                                       {}});
        const AccessibleRef hidden =
            tree.add(window, Node{QStringLiteral("Find"), QStringLiteral("panel"), 0, {}});
        tree.add(hidden, Node{QStringLiteral("Search"), QStringLiteral("text"),
                              states({AccessibleState::Focused}), QStringLiteral("stale")});
        button = tree.add(window, Node{QStringLiteral("Save"),
                                       QStringLiteral("push button"),
                                       states({AccessibleState::Showing}),
                                       {}});
        field = tree.add(window, Node{QStringLiteral("Document"), QStringLiteral("text"),
                                      states({AccessibleState::Showing}), QStringLiteral("выделено")});
    }

    void focus(const AccessibleRef& object)
    {
        tree.node(button).states &= ~FakeAccessibleTree::bit(AccessibleState::Focused);
        tree.node(field).states &= ~FakeAccessibleTree::bit(AccessibleState::Focused);
        tree.node(object).states |= FakeAccessibleTree::bit(AccessibleState::Focused);
    }

    AccessibleSelection search(qint64 processId)
    {
        tree.begin();
        return FocusedObjectSearch(tree).focusedSelection(processId);
    }

    FakeAccessibleTree tree;
    AccessibleRef window;
    AccessibleRef button;
    AccessibleRef field;
};

TEST_F(FocusedObjectSearchTest, FindsTheFocusedObjectOfTheActiveWindowOnly)
{
    struct Case
    {
        const char* name;
        qint64 processId;
        bool focusField;
        Status status;
        QString object;
        QString text;
    };
    const Case cases[] = {
        {"text field of the editor", kEditor, true, Status::Text, QStringLiteral("Document"),
         QStringLiteral("выделено")},
        {"any application finds the same", 0, true, Status::Text, QStringLiteral("Document"),
         QStringLiteral("выделено")},
        {"button has no text", kEditor, false, Status::NotText, QStringLiteral("Save"), QString()},
        {"inactive window is not searched", kPlayer, true, Status::NoFocus, QString(), QString()},
        {"unknown process", 999, true, Status::NoFocus, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        focus(c.focusField ? field : button);
        const AccessibleSelection selection = search(c.processId);
        EXPECT_EQ(selection.status, c.status);
        EXPECT_EQ(selection.object.name, c.object);
        EXPECT_EQ(selection.text, c.text);
        if (c.status == Status::Text) {
            EXPECT_EQ(selection.object.processId, kEditor);
            EXPECT_EQ(selection.object.applicationName, QStringLiteral("Editor"));
            EXPECT_EQ(selection.object.role, QStringLiteral("text"));
        }
    }
}

TEST_F(FocusedObjectSearchTest, AnApplicationThatDoesNotAnswerMakesTheRequestTimeOut)
{
    focus(field);
    tree.node(window).answers = false;

    const AccessibleSelection direct = search(kEditor);
    EXPECT_EQ(direct.status, Status::Unavailable);
    EXPECT_TRUE(tree.timedOut());

    // Through the layer (which holds a tree of its own, here with one frozen window), the request
    // ends TimedOut and a request whose deadline has passed before its turn does not run.
    FakeAccessibility layer;
    const AccessibleRef app = layer.tree().addApplication(QStringLiteral("Editor"), kEditor);
    const AccessibleRef frozen = layer.tree().add(
        app, Node{QStringLiteral("w"), QStringLiteral("frame"), states({AccessibleState::Active}), {}});
    layer.tree().node(frozen).answers = false;

    auto reply = layer.request<AccessibleSelection>(Accessibility::kDefaultTimeLimit, [](AccessibleTree& t) {
        return FocusedObjectSearch(t).focusedSelection(kEditor);
    });
    auto selection = layer.focusedSelection(kEditor);
    bool lateRan = false;
    auto late =
        layer.request<bool>(std::chrono::milliseconds(0), [&](AccessibleTree&) { return lateRan = true; });
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return reply.isFinished() && selection.isFinished() && late.isFinished(); }));
    ASSERT_FALSE(reply.result().has_value());
    EXPECT_EQ(reply.result().error(), AccessibilityFailure::TimedOut);
    EXPECT_EQ(selection.result().status, Status::Unavailable);
    ASSERT_FALSE(late.result().has_value());
    EXPECT_EQ(late.result().error(), AccessibilityFailure::TimedOut);
    EXPECT_FALSE(lateRan);
}

// Applications leave the bus while a search runs (another program quits): the one after a leaving
// application is still searched, and so is a window after one that closes meanwhile.
TEST_F(FocusedObjectSearchTest, WhatLeavesDuringTheSearchDoesNotHideTheFocusedObject)
{
    class LeavingTree : public FakeAccessibleTree
    {
    public:
        std::optional<qint64> processId(const AccessibleRef& object) override
        {
            std::optional<qint64> id = FakeAccessibleTree::processId(object);
            if (object == leavingApplication) {
                remove(leavingApplication);
            }
            return id;
        }

        std::optional<AccessibleStates> states(const AccessibleRef& object) override
        {
            std::optional<AccessibleStates> answer = FakeAccessibleTree::states(object);
            if (object == closingWindow) {
                remove(closingWindow);
            }
            return answer;
        }

        AccessibleRef leavingApplication;
        AccessibleRef closingWindow;
    };

    LeavingTree leaving;
    leaving.leavingApplication = leaving.addApplication(QStringLiteral("Quitting"), kPlayer);
    const AccessibleRef editor = leaving.addApplication(QStringLiteral("Editor"), kEditor);
    leaving.closingWindow = leaving.add(
        editor,
        Node{QStringLiteral("Dialog"), QStringLiteral("dialog"), states({AccessibleState::Showing}), {}});
    const AccessibleRef main =
        leaving.add(editor, Node{QStringLiteral("notes.txt"),
                                 QStringLiteral("frame"),
                                 states({AccessibleState::Active, AccessibleState::Showing}),
                                 {}});
    leaving.add(main,
                Node{QStringLiteral("Document"), QStringLiteral("text"),
                     states({AccessibleState::Showing, AccessibleState::Focused}), QStringLiteral("да")});

    const AccessibleSelection selection = FocusedObjectSearch(leaving).focusedSelection(kEditor);
    EXPECT_EQ(selection.status, Status::Text);
    EXPECT_EQ(selection.text, QStringLiteral("да"));
    EXPECT_EQ(selection.object.name, QStringLiteral("Document"));
}

} // namespace focused_search
} // namespace
