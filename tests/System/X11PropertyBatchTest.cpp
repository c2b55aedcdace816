/*
 * Checks that property reads queued in one X11PropertyBatch give the same answers as single reads,
 * and that reads which find nothing come back empty without an X error. The fixture opens its own
 * connection and gives a window four properties of different types; a test adds reads, keeps the
 * number each add() returns and passes it to take() for the answer. One more test runs a batch
 * with no display at all.
 */
#include "Platform/X11/X11PropertyBatch.h"
#include "Platform/X11/X11Property.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Global because Xlib calls its error handler as a plain function, with no pointer to a test's own
// data.
int g_errors = 0;

// Stands in for Xlib's default handler, which would end the process at the first error.
int countError(Display*, XErrorEvent*)
{
    ++g_errors;
    return 0;
}

// Reads in one batch against the test session's X server, next to the same reads made one by one.
class X11PropertyBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs an X server (run under xvfb-run -a)";
        }
        m_display.reset(XOpenDisplay(nullptr));
        ASSERT_NE(m_display, nullptr);
        m_window = XCreateSimpleWindow(display(), DefaultRootWindow(display()), 0, 0, 10, 10, 0, 0, 0);
        // Xlib takes format 32 data as an array of long, even where long has 64 bits, so an int
        // here would be read past its end.
        const long pid = 4242;
        XChangeProperty(display(), m_window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        const char title[] = "Привет, окно";
        // The length counts bytes, not characters: the 12 characters of this title take 22 bytes
        // in UTF-8.
        XChangeProperty(display(), m_window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title), int(std::strlen(title)));
        const char wmClass[] = "mousepad\0Mousepad";
        // Here sizeof is wanted, not strlen, which would stop at the first NUL: 8 + 1 + 8 + 1
        // gives 18 bytes, both names with their terminators.
        XChangeProperty(display(), m_window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(wmClass), int(sizeof(wmClass)));
        const long states[] = {long(atom("_NET_WM_STATE_HIDDEN")), long(atom("_NET_WM_STATE_STICKY"))};
        XChangeProperty(display(), m_window, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states), 2);
        // Waits until the server has handled these requests, so the window and its properties are
        // in place before a test reads them.
        XSync(display(), False);
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped or failed SetUp too, when there may be no
        // display or window.
        if (m_display && m_window) {
            XDestroyWindow(display(), m_window);
        }
    }

    Display* display() const { return m_display.get(); }
    Atom atom(const char* name) const { return XInternAtom(display(), name, False); }

    struct Close
    {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };
    // The connection closes with the fixture, after TearDown has destroyed the window over it; a
    // null pointer never reaches the deleter.
    std::unique_ptr<Display, Close> m_display;
    Window m_window = 0;
};

TEST_F(X11PropertyBatchTest, ABatchReadsWhatReadingOneByOneReads)
{
    X11PropertyBatch batch(display());
    const int pid = batch.add(m_window, atom("_NET_WM_PID"), XA_CARDINAL, 1);
    const int title = batch.add(m_window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 1024);
    const int names = batch.add(m_window, XA_WM_CLASS, XA_STRING, 1024);
    const int states = batch.add(m_window, atom("_NET_WM_STATE"), XA_ATOM, 64);
    // Answers are taken in any order.
    EXPECT_EQ(batch.take(states).cardinals(),
              X11Property::read(display(), m_window, atom("_NET_WM_STATE"), XA_ATOM, 64).cardinals());
    EXPECT_EQ(batch.take(pid).cardinals(), (std::vector<unsigned long>{4242}));
    EXPECT_EQ(batch.take(title).utf8(), QStringLiteral("Привет, окно"));
    EXPECT_EQ(batch.take(names).localStrings(),
              (QStringList{QStringLiteral("mousepad"), QStringLiteral("Mousepad")}));
    // Each answer once.
    EXPECT_TRUE(batch.take(pid).cardinals().empty());
}

TEST_F(X11PropertyBatchTest, AWindowGoneAnAbsentPropertyAndAnotherTypeReadEmptyAndRaiseNoError)
{
    const Window gone = XCreateSimpleWindow(display(), DefaultRootWindow(display()), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display(), gone);
    // Makes sure the window is gone before the counting starts, leaving an id that was valid but
    // names nothing now.
    XSync(display(), False);
    g_errors = 0;
    // The handler serves the whole process, so the earlier one is kept and put back below.
    const auto previous = XSetErrorHandler(countError);
    {
        X11PropertyBatch batch(display());
        const int ofGone = batch.add(gone, atom("_NET_WM_PID"), XA_CARDINAL, 1);
        const int absent = batch.add(m_window, atom("_NET_WM_ICON_NAME"), atom("UTF8_STRING"), 64);
        // The property exists, but as a cardinal; the server answers a read of another type
        // without data and without an error.
        const int otherType = batch.add(m_window, atom("_NET_WM_PID"), XA_STRING, 1);
        // A good read behind the failing ones: its 4242 shows that answers still match their
        // requests.
        const int after = batch.add(m_window, atom("_NET_WM_PID"), XA_CARDINAL, 1);
        // One left untaken: the batch still reads it, so the connection keeps working.
        static_cast<void>(batch.add(gone, XA_WM_CLASS, XA_STRING, 64));
        EXPECT_TRUE(batch.take(ofGone).cardinals().empty());
        EXPECT_TRUE(batch.take(absent).utf8().isEmpty());
        EXPECT_TRUE(batch.take(otherType).utf8().isEmpty());
        EXPECT_EQ(batch.take(after).cardinals(), (std::vector<unsigned long>{4242}));
    }
    // Brings in errors still on their way while the counting handler is installed; the batch is
    // already destroyed here, with its untaken read.
    XSync(display(), False);
    XSetErrorHandler(previous);
    EXPECT_EQ(g_errors, 0);
    EXPECT_EQ(X11Property::read(display(), m_window, atom("_NET_WM_PID"), XA_CARDINAL, 1).cardinals(),
              (std::vector<unsigned long>{4242}));
}

TEST(X11PropertyBatchWithoutDisplayTest, ReadsNothing)
{
    // With no server to ask, the arguments do not matter; add() and take() must still be callable
    // and give an empty answer.
    X11PropertyBatch batch(nullptr);
    EXPECT_TRUE(batch.take(batch.add(1, 1, 1, 1)).cardinals().empty());
}

} // namespace
