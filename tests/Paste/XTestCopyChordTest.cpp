#include "Platform/XTest/XTestCopyChordSender.h"

#include "Platform/TerminalWindowClass.h"
#include "Platform/XTest/XTestKeyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// A namespace of its own: this file shares a batch with the folder's other suites.
namespace XTestCopyChord {

namespace {

constexpr int kCeilingMs = 15000;
const QString kSelection = QStringLiteral("выделенный текст 42");
const QString kClipboardBefore = QStringLiteral("what the clipboard held before");

// Another X client's keyboard: holds keys and types, as the user would.
class UserKeyboard
{
public:
    UserKeyboard() : m_display(XOpenDisplay(nullptr)) {}
    ~UserKeyboard() { XCloseDisplay(m_display); }

    void press(KeySym sym) { send(sym, true); }
    void release(KeySym sym) { send(sym, false); }
    void type(KeySym sym)
    {
        press(sym);
        release(sym);
    }

    void setWindowClass(WId window, const char* instance, const char* className)
    {
        XClassHint hint{const_cast<char*>(instance), const_cast<char*>(className)};
        XSetClassHint(m_display, Window(window), &hint);
        XSync(m_display, False);
    }

private:
    void send(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, sym), down ? True : False, CurrentTime);
        XSync(m_display, False);
    }

    Display* m_display;
};

class XTestCopyChordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs an X11 display (run under xvfb-run)";
        }
        ASSERT_TRUE(sender.isSyntheticInputAvailable());
        QGuiApplication::clipboard()->setText(kClipboardBefore);
        field.setText(kSelection);
        field.resize(400, 40);
        field.show();
        field.activateWindow();
        field.setFocus();
        field.selectAll();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&field, kCeilingMs));
    }

    bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kCeilingMs); }

    XTestCopyChordSender sender;
    XTestKeyboard focus;
    UserKeyboard user;
    QLineEdit field;
};

} // namespace

// With Shift still held (a push-to-talk modifier), the chord would arrive as Ctrl+Shift+C, which
// copies nothing in a text field: the held key must be let go first.
TEST_F(XTestCopyChordTest, CopiesTheSelectionOfTheFocusedTextFieldDespiteAHeldModifier)
{
    ASSERT_TRUE(waitUntil([&] { return !focus.focusedWindowClass().isEmpty(); }));

    user.press(XK_Shift_R);
    sender.sendCopyChord();
    user.release(XK_Shift_R);

    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == kSelection; }))
        << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(field.text(), kSelection);
}

TEST_F(XTestCopyChordTest, SendsNothingIntoATerminal)
{
    user.setWindowClass(field.winId(), "xterm", "XTerm");
    ASSERT_TRUE(waitUntil([&] { return TerminalWindowClass::matches(focus.focusedWindowClass()); }));

    sender.sendCopyChord();
    // The sender's key events reach the server before it returns and the window gets key events in
    // the server's order: once the letter typed afterwards has replaced the selection, a copy
    // chord would have been handled already.
    user.type(XK_x);
    ASSERT_TRUE(waitUntil([&] { return field.text() == QStringLiteral("x"); })) << field.text().toStdString();

    EXPECT_EQ(QGuiApplication::clipboard()->text(), kClipboardBefore);
}

} // namespace XTestCopyChord
