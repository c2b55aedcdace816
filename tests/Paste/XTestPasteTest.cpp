#include "Core/UseCases/TranscriptPasteToFocusedAppUseCase.h"

#include "Platform/Linux/QtClipboard.h"
#include "Platform/TerminalWindowClass.h"
#include "Platform/XTest/XTestPasteKeystrokePoster.h"
#include "Services/Paste/ClipboardPasteboardWriter.h"
#include "Services/Paste/KeystrokePasteCommandInvoker.h"
#include "Services/Paste/TimerMainQueueDelay.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr int kCeilingMs = 15000;

// Holds a key down through a connection of its own, as a user keeping a modifier pressed would.
class HeldKey
{
public:
    explicit HeldKey(KeySym sym) : m_display(XOpenDisplay(nullptr)), m_code(XKeysymToKeycode(m_display, sym))
    {
        XTestFakeKeyEvent(m_display, m_code, True, CurrentTime);
        XSync(m_display, False);
    }
    ~HeldKey()
    {
        XTestFakeKeyEvent(m_display, m_code, False, CurrentTime);
        XCloseDisplay(m_display);
    }

private:
    Display* m_display;
    KeyCode m_code;
};

} // namespace

// The whole road on a real X server: the clipboard, then Ctrl+V through XTEST into a focused
// text field of another X client connection, with a modifier still held by the user.
TEST(XTestPasteTest, PastesIntoTheFocusedX11TextFieldDespiteAHeldModifier)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs an X11 display (run under xvfb-run)";
    }
    XTestPasteKeystrokePoster poster;
    ASSERT_TRUE(poster.isSyntheticInputAvailable());

    QLineEdit field;
    field.setWindowTitle(QStringLiteral("paste target"));
    field.resize(400, 40);
    field.show();
    field.activateWindow();
    field.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field, kCeilingMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !poster.focusedWindowClass().isEmpty(); }, kCeilingMs));
    EXPECT_FALSE(TerminalWindowClass::matches(poster.focusedWindowClass()));

    QtClipboard clipboard;
    ClipboardPasteboardWriter writer(clipboard);
    KeystrokePasteCommandInvoker invoker(poster);
    TimerMainQueueDelay delay;
    TranscriptPasteToFocusedAppUseCase useCase(writer, invoker, delay);
    const QString text = QStringLiteral("Привет, мир: dictated text 42");

    bool resumed = false;
    TranscriptPasteConfiguration configuration;
    configuration.resumeGlobalHotkey = [&] { resumed = true; };
    {
        HeldKey pushToTalk(XK_Shift_R);
        useCase.pasteTranscript(text, configuration);
        ASSERT_TRUE(QTest::qWaitFor([&] { return resumed; }, kCeilingMs));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.text() == text; }, kCeilingMs))
        << field.text().toStdString();
    EXPECT_EQ(clipboard.text(), text);
}

// The clipboard is ours from the moment the text is set (the X server confirmed the selection's
// owner), so the paste need not wait for it; once another client takes the selection it is no
// longer ours, and the clipboard says so.
TEST(XTestPasteTest, TheClipboardIsOursOnceSetUntilAnotherClientTakesIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs an X11 display (run under xvfb-run)";
    }
    QtClipboard clipboard;
    int notices = 0;
    QObject::connect(&clipboard, &Clipboard::ownedChanged, [&notices] { ++notices; });
    clipboard.setText(QStringLiteral("ours"));
    EXPECT_TRUE(clipboard.isOwned());

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(other, "CLIPBOARD", False);
    notices = 0;
    XSetSelectionOwner(other, selection, window, CurrentTime);
    XSync(other, False);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices > 0 && !clipboard.isOwned(); }, kCeilingMs));

    // Set again, it is ours again.
    bool ownedAgain = false;
    ClipboardPasteboardWriter writer(clipboard);
    writer.setPlainText(QStringLiteral("ours again"));
    writer.whenOwned(60, [&] { ownedAgain = clipboard.isOwned(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownedAgain; }, kCeilingMs));
    XDestroyWindow(other, window);
    XCloseDisplay(other);
}
