#include "Services/TextTransform/SelectedTextCapture.h"

#include "AgentPrinters.h"
#include "CaptureFakes.h"
#include "Platform/Accessibility.h"
#include "Platform/CopyChordSending.h"
#include "ReadyFuture.h"
#include "Services/TextTransform/CaptureClipboard.h"
#include "Services/TextTransform/FrontmostApplicationProviding.h"

#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

class FakeAccessibility : public Accessibility
{
public:
    QFuture<bool> isBusEnabled() override { return readyFuture(true); }
    QFuture<std::optional<AccessibleObject>> focusedObject(qint64) override
    {
        return readyFuture(std::optional<AccessibleObject>(selection.object));
    }
    QFuture<AccessibleSelection> focusedSelection(qint64 processId) override
    {
        ++reads;
        askedProcessId = processId;
        return readyFuture(selection);
    }

    AccessibleSelection selection;
    int reads = 0;
    qint64 askedProcessId = -1;
};

const ClipboardSnapshot kUserContents{{"text/plain", "user text"}, {"text/html", "<b>user</b>"}};
const ClipboardSnapshot kCopiedText{{"text/plain", "  скопировано  "}};
const ClipboardSnapshot kCopiedImage{{"image/png", "PNG"}};
constexpr qint64 kEditorPid = 4242;

class SelectedTextCaptureTest : public ::testing::Test
{
protected:
    std::optional<QString> capture()
    {
        SelectedTextCapture capture(frontmost, accessibility, clipboard, clipboard);
        return QCoro::waitFor(capture.capture());
    }

    void editorInFront()
    {
        frontmost.application = FrontmostApplication{kEditorPid, "org.gnome.TextEditor", "Текст"};
    }

    AccessibleSelection selection(AccessibleSelection::Status status, const QString& text = {},
                                  qint64 pid = kEditorPid)
    {
        return {status, AccessibleObject{"field", "text", pid, "Текст"}, text};
    }

    FakeAccessibility accessibility;
    FakeFrontmost frontmost;
    CopyingClipboard clipboard;
};

TEST_F(SelectedTextCaptureTest, TheAccessibilityAnswerDecidesWhetherTheClipboardIsTried)
{
    using Status = AccessibleSelection::Status;
    struct Case
    {
        const char* name;
        AccessibleSelection selection;
        std::optional<QString> expected;
        int chords;
    };
    const QList<Case> cases{
        {"selected text, unchanged", selection(Status::Text, "  два пробела "),
         QStringLiteral("  два пробела "), 0},
        {"no selection", selection(Status::Text), std::nullopt, 0},
        {"not a text object", selection(Status::NotText), std::nullopt, 0},
        {"no focused object", selection(Status::NoFocus), QStringLiteral("  скопировано  "), 1},
        {"bus did not answer", selection(Status::Unavailable), QStringLiteral("  скопировано  "), 1},
        {"focus in another process", selection(Status::Text, "чужое", 1), QStringLiteral("  скопировано  "),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editorInFront();
        clipboard = CopyingClipboard();
        clipboard.contents = kUserContents;
        clipboard.copied = kCopiedText;
        accessibility.selection = c.selection;
        EXPECT_EQ(capture(), c.expected);
        EXPECT_EQ(accessibility.askedProcessId, kEditorPid);
        EXPECT_EQ(clipboard.chords, c.chords);
        EXPECT_EQ(clipboard.contents, kUserContents);
    }
}

TEST_F(SelectedTextCaptureTest, BrowsersGoStraightToTheClipboard)
{
    struct Case
    {
        const char* appId;
        bool browser;
    };
    const QList<Case> cases{
        {"firefox", true},
        {"firefox-esr", true},
        {"google-chrome-beta", true},
        {"chromium-browser", true},
        {"Firefox", false},
        {"org.gnome.TextEditor", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appId);
        EXPECT_EQ(SelectedTextCapture::isBrowserOrElectron({0, QString::fromLatin1(c.appId), {}}), c.browser);
    }
    frontmost.application = FrontmostApplication{kEditorPid, "firefox", "Firefox"};
    clipboard.copied = kCopiedText;
    EXPECT_EQ(capture(), QStringLiteral("  скопировано  "));
    EXPECT_EQ(accessibility.reads, 0);
    EXPECT_EQ(clipboard.chords, 1);
}

TEST_F(SelectedTextCaptureTest, TheClipboardIsPutBackAsItWas)
{
    struct Case
    {
        const char* name;
        std::optional<ClipboardSnapshot> before;
        std::optional<ClipboardSnapshot> copied;
        std::optional<QString> expected;
        int restores;
    };
    const QList<Case> cases{
        {"copied text replaces and is restored", kUserContents, kCopiedText,
         QStringLiteral("  скопировано  "), 1},
        {"an image is no selection, restored", kUserContents, kCopiedImage, std::nullopt, 1},
        {"an empty clipboard is empty again", std::nullopt, kCopiedText, QStringLiteral("  скопировано  "),
         1},
        {"nothing copied leaves the clipboard alone", kUserContents, std::nullopt, std::nullopt, 0},
        {"an empty copy is no selection", kUserContents, ClipboardSnapshot{{"text/plain", ""}}, std::nullopt,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editorInFront();
        accessibility.selection = selection(AccessibleSelection::Status::Unavailable);
        clipboard = CopyingClipboard();
        clipboard.contents = c.before;
        clipboard.copied = c.copied;
        EXPECT_EQ(capture(), c.expected);
        EXPECT_EQ(clipboard.contents, c.before);
        EXPECT_EQ(clipboard.restores, c.restores);
    }
}

TEST_F(SelectedTextCaptureTest, NoCopyShortcutIntoATerminalOrWithNothingInFront)
{
    struct Case
    {
        const char* name;
        std::optional<FrontmostApplication> application;
    };
    const QList<Case> cases{
        {"nothing in front", std::nullopt},
        {"GNOME terminal", FrontmostApplication{kEditorPid, "org.gnome.Terminal", "Терминал"}},
        {"konsole", FrontmostApplication{kEditorPid, "org.kde.konsole", "Konsole"}},
        {"xterm", FrontmostApplication{kEditorPid, "XTerm", "xterm"}},
        {"VS Code, whose terminal may have the focus", FrontmostApplication{kEditorPid, "code", "Code"}},
        {"a JetBrains IDE", FrontmostApplication{kEditorPid, "jetbrains-pycharm-ce", "jetbrains-pycharm-ce"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frontmost.application = c.application;
        accessibility.selection = selection(AccessibleSelection::Status::NoFocus);
        clipboard = CopyingClipboard();
        clipboard.contents = kUserContents;
        clipboard.copied = kCopiedText;
        EXPECT_EQ(capture(), std::nullopt);
        EXPECT_EQ(clipboard.chords, 0);
        EXPECT_EQ(clipboard.contents, kUserContents);
    }
}

// An editor with a built-in terminal gets no copy shortcut; its selection is read over the
// accessibility bus instead.
TEST_F(SelectedTextCaptureTest, AnEditorWithABuiltInTerminalIsAskedOverTheAccessibilityBus)
{
    frontmost.application = FrontmostApplication{kEditorPid, "cursor", "Cursor"};
    accessibility.selection = selection(AccessibleSelection::Status::Text, QStringLiteral("выделено"));
    clipboard.copied = kCopiedText;

    EXPECT_EQ(capture(), QStringLiteral("выделено"));
    EXPECT_EQ(clipboard.chords, 0);
}

} // namespace

// The shortcut that asked for the selection may still be held when the copy shortcut goes: where
// that cannot let go of the user's modifier keys (a Wayland desktop reads them with it), it waits
// until they are up, and the selection is read then.
TEST_F(SelectedTextCaptureTest, TheCopyShortcutWaitsWhileTheUserHoldsModifierKeys)
{
    editorInFront();
    accessibility.selection = selection(AccessibleSelection::Status::Unavailable);
    clipboard.contents = kUserContents;
    clipboard.copied = kCopiedText;
    clipboard.held = HeldModifiers::Held;
    SelectedTextCapture capture(frontmost, accessibility, clipboard, clipboard);
    QCoro::Task<std::optional<QString>> captured = capture.capture();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clipboard.heldLooks >= 5; }, 10000));
    EXPECT_EQ(clipboard.chords, 0);
    clipboard.held = HeldModifiers::None;
    EXPECT_EQ(QCoro::waitFor(std::move(captured)), QStringLiteral("  скопировано  "));
    EXPECT_EQ(clipboard.chords, 1);
    EXPECT_EQ(clipboard.contents, kUserContents);
}
