#include "BuildTreePath.h"
#include "PrivateSessionBus.h"
#include "PrivateWindowManager.h"
#include "X11TrayHost.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The real executable on the test's display, each start from a profile of its own on a session bus
// of its own, under a window manager: its main window must come on screen at every start, and what
// waits for the first window (the tray item among it) must come even where the window manager keeps
// the window off screen (never mapped, or minimised before it is).
namespace {

constexpr int kCeilingMs = 60000;
constexpr int kStarts = 12;

// The application started once, from a profile of its own, ended (and waited for) when the object
// goes.
class AppRun
{
public:
    explicit AppRun(const PrivateSessionBus& bus)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        for (const char* variable :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            environment.insert(QLatin1String(variable), m_profile.filePath(QLatin1String(variable)));
        }
        // A runtime folder of its own: the instance record there would otherwise make this run a
        // second instance of an application another test starts at the same time.
        const QString runtime = m_profile.filePath(QStringLiteral("XDG_RUNTIME_DIR"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(buildTreePath(KESTRO_EXECUTABLE), {});
        m_process.waitForStarted();
    }
    ~AppRun()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    unsigned long pid() const { return static_cast<unsigned long>(m_process.processId()); }
    QByteArray output() { return m_output += m_process.readAll(); }

private:
    QTemporaryDir m_profile;
    QProcess m_process;
    QByteArray m_output;
};

// The display's windows as the test sees them, over a connection of its own.
class DisplayView
{
public:
    DisplayView() : m_display(XOpenDisplay(nullptr)) {}
    ~DisplayView()
    {
        if (m_display) {
            XCloseDisplay(m_display);
        }
    }
    DisplayView(const DisplayView&) = delete;
    DisplayView& operator=(const DisplayView&) = delete;

    _XDisplay* get() const { return m_display; }

    struct Window
    {
        ::Window id = 0;
        bool viewable = false;
    };

    // The process's window titled "Kestro" (not its 1x1 group leader), at any depth of the tree:
    // a window manager puts it in a frame of its own.
    std::optional<Window> mainWindowOf(unsigned long pid)
    {
        XSync(m_display, False);
        return find(DefaultRootWindow(m_display), pid);
    }

    // Asks the window manager to minimise the window, as a user or a script does.
    void minimise(::Window window)
    {
        XIconifyWindow(m_display, window, DefaultScreen(m_display));
        XSync(m_display, False);
    }

private:
    std::optional<Window> find(::Window parent, unsigned long pid)
    {
        ::Window root = 0;
        ::Window up = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, parent, &root, &up, &children, &count)) {
            return std::nullopt;
        }
        std::optional<Window> found;
        for (unsigned int i = 0; i < count && !found; ++i) {
            found = isMainWindowOf(children[i], pid) ? described(children[i]) : find(children[i], pid);
        }
        if (children) {
            XFree(children);
        }
        return found;
    }

    bool isMainWindowOf(::Window window, unsigned long pid)
    {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.width <= 1 ||
            processOf(window) != pid) {
            return false;
        }
        char* name = nullptr;
        const bool titled = XFetchName(m_display, window, &name) && name && QByteArray(name) == "Kestro";
        if (name) {
            XFree(name);
        }
        return titled;
    }

    std::optional<unsigned long> processOf(::Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        if (XGetWindowProperty(m_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &left, &data) != Success ||
            !data) {
            return std::nullopt;
        }
        const std::optional<unsigned long> pid = items == 1 && format == 32
                                                     ? std::optional(*reinterpret_cast<unsigned long*>(data))
                                                     : std::nullopt;
        XFree(data);
        return pid;
    }

    Window described(::Window window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, window, &attributes);
        return {window, attributes.map_state == IsViewable};
    }

    _XDisplay* m_display;
};

// A window manager that takes every top-level window of the display and maps none, as one that
// puts a new window on a workspace the user is not looking at: the window is never exposed.
class WithholdingWindowManager
{
public:
    // Whether it now redirects the root window's children (no other window manager does).
    bool start()
    {
        if (!m_display.get()) {
            return false;
        }
        s_refused = false;
        const auto previous = XSetErrorHandler([](_XDisplay*, XErrorEvent*) {
            s_refused = true;
            return 0;
        });
        XSelectInput(m_display.get(), DefaultRootWindow(m_display.get()), SubstructureRedirectMask);
        XSync(m_display.get(), False);
        XSetErrorHandler(previous);
        return !s_refused;
    }

    _XDisplay* display() const { return m_display.get(); }

private:
    static inline bool s_refused = false;
    DisplayView m_display;
};

// A window manager that minimises every window as soon as it asks to be mapped, as one with a rule
// that starts a program minimised: the window is marked iconic (WM_STATE, _NET_WM_STATE_HIDDEN)
// and is never mapped, so it is never exposed. Its requests are answered while the test's event
// loop runs.
class IconifyingWindowManager
{
public:
    // Whether it now redirects the root window's children (no other window manager does).
    bool start()
    {
        if (!m_withholding.start()) {
            return false;
        }
        _XDisplay* display = m_withholding.display();
        m_requests = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
        QObject::connect(m_requests.get(), &QSocketNotifier::activated, [this] { answer(); });
        answer();
        return true;
    }

    // The windows it has minimised.
    int minimised() const { return m_minimised; }

private:
    void answer()
    {
        _XDisplay* display = m_withholding.display();
        while (XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type == MapRequest) {
                minimise(event.xmaprequest.window);
            } else if (event.type == ConfigureRequest) {
                configure(event.xconfigurerequest);
            }
        }
    }

    void minimise(::Window window)
    {
        _XDisplay* display = m_withholding.display();
        const Atom wmState = XInternAtom(display, "WM_STATE", False);
        const long state[] = {IconicState, None};
        XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(state), 2);
        const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&hidden), 1);
        XFlush(display);
        ++m_minimised;
    }

    void configure(const XConfigureRequestEvent& request)
    {
        XWindowChanges changes{};
        changes.x = request.x;
        changes.y = request.y;
        changes.width = request.width;
        changes.height = request.height;
        changes.border_width = request.border_width;
        changes.sibling = request.above;
        changes.stack_mode = request.detail;
        XConfigureWindow(m_withholding.display(), request.window, request.value_mask, &changes);
        XFlush(m_withholding.display());
    }

    WithholdingWindowManager m_withholding;
    std::unique_ptr<QSocketNotifier> m_requests;
    int m_minimised = 0;
};

class FirstWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs an X11 display (run under xvfb-run)";
        }
        ASSERT_TRUE(display.get()) << "no X display";
        ASSERT_FALSE(bus.start().has_value()) << "no private session bus";
    }

    // With a window manager that keeps the window off screen: the tray item docks all the same,
    // and the main window was made but never mapped.
    void expectTrayItemWithoutTheWindowOnScreen()
    {
        X11TrayHost tray;
        ASSERT_TRUE(tray.isValid());
        tray.start();
        run.emplace(bus);

        EXPECT_TRUE(QTest::qWaitFor([&] { return tray.dockedIcon().has_value(); }, kCeilingMs))
            << "no tray item\n"
            << run->output().constData();
        const std::optional<DisplayView::Window> window = display.mainWindowOf(run->pid());
        ASSERT_TRUE(window.has_value()) << "the main window was never made";
        EXPECT_FALSE(window->viewable) << "the window manager mapped the window";
    }

    DisplayView display;
    PrivateSessionBus bus;
    std::optional<AppRun> run;
};

// Under a window manager, started again and again (a window left minimised by the run before, the
// next started as soon as that one ended), the main window is on screen each time.
TEST_F(FirstWindowTest, EveryStartUnderAWindowManagerShowsTheMainWindow)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xfwm4")).isEmpty()) {
        GTEST_SKIP() << "xfwm4 is not installed";
    }
    PrivateWindowManager windowManager;
    ASSERT_EQ(windowManager.start(), QString());
    for (int start = 1; start <= kStarts; ++start) {
        SCOPED_TRACE(start);
        AppRun app(bus);
        std::optional<DisplayView::Window> window;
        const bool shown = QTest::qWaitFor(
            [&] {
                window = display.mainWindowOf(app.pid());
                return window && window->viewable;
            },
            kCeilingMs);
        ASSERT_TRUE(shown) << (window ? "the main window is not viewable" : "no main window") << "\n"
                           << app.output().constData();
        display.minimise(window->id);
    }
}

// X window ids come back at every start (the server hands a new client the resource base the last
// one left), so a minimise meant for the window of a run that has ended can reach this run's window
// once the window manager has taken it. The application says in its log that its window was
// minimised, naming the window, and a second start brings the window back on screen.
TEST_F(FirstWindowTest, AMainWindowMinimisedFromOutsideIsLoggedAndComesBackAtTheNextStart)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xfwm4")).isEmpty()) {
        GTEST_SKIP() << "xfwm4 is not installed";
    }
    PrivateWindowManager windowManager;
    ASSERT_EQ(windowManager.start(), QString());
    AppRun app(bus);
    std::optional<DisplayView::Window> window;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            window = display.mainWindowOf(app.pid());
            return window && window->viewable;
        },
        kCeilingMs))
        << "no viewable main window\n"
        << app.output().constData();

    display.minimise(window->id);
    const QByteArray said =
        "The main window is minimised (X window 0x" + QByteArray::number(quint64(window->id), 16);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.output().contains(said); }, kCeilingMs))
        << "the log does not say \"" << said.constData() << "\"\n"
        << app.output().constData();

    AppRun again(bus);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<DisplayView::Window> now = display.mainWindowOf(app.pid());
            return now && now->viewable;
        },
        kCeilingMs))
        << "the second start did not bring the window back\n"
        << again.output().constData();
}

// A first window the window manager keeps off screen is never exposed: the tray item still comes,
// so the user has a way to the application.
TEST_F(FirstWindowTest, AMainWindowNeverExposedStillGetsTheTrayItem)
{
    WithholdingWindowManager windowManager;
    ASSERT_TRUE(windowManager.start()) << "another window manager runs on the display";
    expectTrayItemWithoutTheWindowOnScreen();
}

// A first window the window manager minimises before it is ever on screen is not exposed either:
// the tray item still comes.
TEST_F(FirstWindowTest, AMainWindowMinimisedAtItsFirstShowStillGetsTheTrayItem)
{
    IconifyingWindowManager windowManager;
    ASSERT_TRUE(windowManager.start()) << "another window manager runs on the display";
    expectTrayItemWithoutTheWindowOnScreen();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return run->output().contains("The main window is minimised"); }, kCeilingMs))
        << "the application did not see its window minimised\n"
        << run->output().constData();
    EXPECT_GE(windowManager.minimised(), 1);
}

} // namespace
