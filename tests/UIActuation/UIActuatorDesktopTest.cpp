#include "Services/UIActuation/UIActuator.h"

#include "Services/UIActuation/UITableReader.h"

#include "AccessibilityBusSession.h"
#include "BuildTreePath.h"
#include "GrabbingWindow.h"
#include "Platform/Atspi/AtSpiAccessibilityBus.h"
#include "Platform/Atspi/AtspiAccessibility.h"
#include "Platform/X11/X11InputGrabs.h"
#include "Platform/X11/X11OnDemandConnection.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "Platform/XTest/XTestTextKeys.h"
#include "PrivateWindowManager.h"
#include "X11FocusProbe.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <csignal>

#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kCeilingMs = 20000;
const QString kSecret = QStringLiteral("s3cret-never-seen");

enum class Toolkit
{
    Qt,
    Gtk
};

std::string toolkitName(const ::testing::TestParamInfo<Toolkit>& info)
{
    return info.param == Toolkit::Qt ? "Qt" : "Gtk";
}

// The keyboard as another client of the X server sees it: its key mapping, the server's (XKB)
// notices of changes to it, and Caps Lock.
class KeyboardWatch
{
public:
    KeyboardWatch() : m_display(XOpenDisplay(nullptr))
    {
        int opcode = 0;
        int error = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        XkbQueryExtension(m_display, &opcode, &m_xkbEventBase, &error, &major, &minor);
        XkbSelectEvents(m_display, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
        takeMappingNotices();
    }
    ~KeyboardWatch()
    {
        if (m_display) {
            setCapsLock(false);
            XCloseDisplay(m_display);
        }
    }
    KeyboardWatch(const KeyboardWatch&) = delete;
    KeyboardWatch& operator=(const KeyboardWatch&) = delete;

    // Every key code's symbols.
    std::vector<KeySym> mapping() const
    {
        int minCode = 0;
        int maxCode = 0;
        XDisplayKeycodes(m_display, &minCode, &maxCode);
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(m_display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
        std::vector<KeySym> symbols(map, map + (maxCode - minCode + 1) * perCode);
        XFree(map);
        return symbols;
    }

    // The notices of key mapping changes the server sent since the last call.
    int takeMappingNotices()
    {
        XSync(m_display, False);
        int notices = 0;
        XEvent event;
        while (XCheckTypedEvent(m_display, m_xkbEventBase, &event)) {
            notices += reinterpret_cast<const XkbEvent&>(event).any.xkb_type == XkbMapNotify ? 1 : 0;
        }
        return notices;
    }

    void setCapsLock(bool locked)
    {
        XkbLockModifiers(m_display, XkbUseCoreKbd, LockMask, locked ? LockMask : 0);
        XSync(m_display, False);
    }

private:
    Display* m_display;
    int m_xkbEventBase = 0;
};

// The session's XTEST input, through which the desktop's user acts at given moments: after each
// batch of typed keys, each key combination and each request to activate a window.
class SteeredInput : public DesktopInput
{
public:
    enum class Step
    {
        Typed,
        Pressed,
        Activated
    };

    explicit SteeredInput(DesktopInput& input) : m_input(input) {}

    std::function<void(Step)> then;

    bool isAvailable() const override { return m_input.isAvailable(); }
    void movePointer(QPoint position) override { m_input.movePointer(position); }
    void button(Button button, bool pressed) override { m_input.button(button, pressed); }
    void wheel(int dy, int dx) override { m_input.wheel(dy, dx); }
    bool pressKeys(const QList<unsigned long>& modifiers, unsigned long keysym) override
    {
        const bool pressed = m_input.pressKeys(modifiers, keysym);
        after(Step::Pressed);
        return pressed;
    }
    qsizetype mapKeys(QStringView text) override { return m_input.mapKeys(text); }
    void typeMapped() override
    {
        m_input.typeMapped();
        after(Step::Typed);
    }
    void unmapKeys() override { m_input.unmapKeys(); }
    std::chrono::milliseconds mappingSettle() const override { return m_input.mappingSettle(); }
    bool keysFreeLater() const override { return m_input.keysFreeLater(); }
    HeldModifiers heldModifiers() override { return m_input.heldModifiers(); }
    QList<Window> windows() override { return m_input.windows(); }
    qint64 activeProcess() override { return m_input.activeProcess(); }
    unsigned long activeWindow() override { return m_input.activeWindow(); }
    void activate(unsigned long window) override
    {
        m_input.activate(window);
        after(Step::Activated);
    }
    void close(unsigned long window) override { m_input.close(window); }

private:
    void after(Step step)
    {
        if (then) {
            then(step);
        }
    }

    DesktopInput& m_input;
};

// The layouts of the display's keyboard as setxkbmap names them ("us", "ru,us"); empty when it cannot tell.
QString keyboardLayouts()
{
    QProcess query;
    query.start(QStringLiteral("setxkbmap"), {QStringLiteral("-query")});
    query.waitForFinished();
    const QRegularExpression layout(QStringLiteral("^layout:\\s+(\\S+)$"),
                                    QRegularExpression::MultilineOption);
    return layout.match(QString::fromUtf8(query.readAllStandardOutput())).captured(1);
}

// A real Qt or GTK window in another process, observed and operated over the session's
// accessibility bus and XTEST. The suite switches the session's accessibility on and back off.
class UIActuatorDesktopTest : public ::testing::TestWithParam<Toolkit>
{
protected:
    static void SetUpTestSuite()
    {
        a11yBus.start();
        if (hasSession()) {
            windowManager = std::make_unique<PrivateWindowManager>();
            windowManagerFailure = windowManager->start();
        }
    }

    static void TearDownTestSuite()
    {
        windowManager.reset();
        a11yBus.finish();
    }

    static constexpr auto hasSession = &AccessibilityBusSession::hasSession;
    static constexpr auto isBusRegistered = &AccessibilityBusSession::isBusRegistered;
    static constexpr auto stop = &AccessibilityBusSession::stop;

    void SetUp() override
    {
        if (!hasSession()) {
            GTEST_SKIP() << "needs an X display and a session bus (scripts/test provides both)";
        }
        ASSERT_TRUE(isBusRegistered()) << "the accessibility bus did not start";
        ASSERT_TRUE(windowManagerFailure.isEmpty()) << windowManagerFailure.toStdString();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
        environment.remove(QStringLiteral("NO_AT_BRIDGE"));
        client.setProcessEnvironment(environment);
        startClient({kSecret});
    }

    void TearDown() override
    {
        grabber.end();
        stop(client);
    }

    // The fixture of the toolkit, with these arguments, its window shown.
    void startClient(const QStringList& arguments)
    {
        output.clear();
        if (GetParam() == Toolkit::Qt) {
            client.start(buildTreePath(KESTRO_UI_FIXTURE), arguments);
        } else {
            client.start(QStringLiteral("/usr/bin/python3"),
                         QStringList{buildTreePath(KESTRO_GTK_UI_FIXTURE)} + arguments);
        }
        ASSERT_TRUE(client.waitForStarted());
        ASSERT_TRUE(waitForLine("ready")) << client.readAllStandardError().toStdString();
    }

    bool waitForLine(const QByteArray& line)
    {
        return QTest::qWaitFor(
                   [&] {
                       output += client.readAllStandardOutput();
                       return output.contains(line + '\n') || client.state() == QProcess::NotRunning;
                   },
                   kCeilingMs) &&
               output.contains(line + '\n');
    }

    // The tree of a fresh window reaches the bus a little after the window itself.
    UIObservation observeOnceReady()
    {
        UIObservation observation;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                observation = QCoro::waitFor(actuator.observe(client.processId()));
                return observation.tree.contains(QLatin1String("Button \"OK\""));
            },
            kCeilingMs));
        return observation;
    }

    // The number of the element the tree shows with this role word and label.
    int numberOf(const UIObservation& observation, const QString& role, const QString& label)
    {
        const QRegularExpression line(
            QStringLiteral("\\[(\\d+)\\] %1 \"%2\"")
                .arg(QRegularExpression::escape(role), QRegularExpression::escape(label)));
        const QRegularExpressionMatch found = line.match(observation.tree);
        return found.hasMatch() ? found.captured(1).toInt() : -1;
    }

    UIActionResult act(const QString& name, const QJsonObject& params)
    {
        return QCoro::waitFor(actuator.run(name, params));
    }

    static UIActuator::Timing timing()
    {
        UIActuator::Timing fast;
        fast.afterAction = 50ms;
        return fast;
    }

    // Another application's window in front of the fixture's, holding the keyboard focus.
    void putAnotherWindowInFront()
    {
        blocker = std::make_unique<QLineEdit>();
        blocker->setWindowTitle(QStringLiteral("In front"));
        blocker->resize(300, 80);
        ASSERT_TRUE(X11FocusProbe::focusClient(*blocker));
        // The window manager names the active window a little after it moved the focus; an
        // action that asked before would find the fixture still in front and move nothing.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return input.activeProcess() == QCoreApplication::applicationPid(); }, kCeilingMs))
            << "the window manager never named the window in front";
    }

    // Another application's window takes the focus from the fixture, as when the user clicks into
    // it; the keys and Returns it gets are kept.
    void takeFocusAway()
    {
        if (!thief) {
            thief = std::make_unique<QLineEdit>();
            QObject::connect(thief.get(), &QLineEdit::returnPressed, [this] { ++thiefReturns; });
        }
        ASSERT_TRUE(X11FocusProbe::focusClient(*thief));
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return input.activeProcess() == QCoreApplication::applicationPid(); }, kCeilingMs))
            << "the window manager never named the window in front";
    }

    static inline AccessibilityBusSession a11yBus;
    static inline std::unique_ptr<PrivateWindowManager> windowManager;
    static inline QString windowManagerFailure;
    std::unique_ptr<QLineEdit> blocker;
    std::unique_ptr<QLineEdit> thief;
    int thiefReturns = 0;
    QProcess client;
    GrabbingWindow grabber{buildTreePath(KESTRO_TEST_GRABBER)};
    QByteArray output;
    AtspiAccessibility accessibility;
    XTestDesktopInput input;
    SteeredInput steered{input};
    X11InputGrabs grabs{true};
    UIActuator actuator{accessibility,
                        steered,
                        grabs,
                        [](const QString& text) { return text; },
                        QCoreApplication::applicationPid(),
                        timing()};
};

TEST_P(UIActuatorDesktopTest, ObservesAndOperatesARealWindow)
{
    const UIObservation observation = observeOnceReady();
    ASSERT_TRUE(observation.tree.contains(QLatin1String("Button \"OK\""))) << observation.tree.toStdString();
    EXPECT_TRUE(observation.axTrusted);
    const int ok = numberOf(observation, QStringLiteral("Button"), QStringLiteral("OK"));
    const int name = numberOf(observation, QStringLiteral("TextField"), QStringLiteral("Name"));
    ASSERT_GT(ok, 0);
    ASSERT_GT(name, 0) << observation.tree.toStdString();

    const UIActionResult pressed = act(QStringLiteral("press"), {{QStringLiteral("el"), ok}});
    EXPECT_TRUE(pressed.ok) << pressed.detail.toStdString();
    EXPECT_TRUE(waitForLine("clicked OK"));

    const UIActionResult set =
        act(QStringLiteral("set_value"), {{QStringLiteral("el"), name}, {QStringLiteral("text"), "Анна"}});
    EXPECT_TRUE(set.ok) << set.detail.toStdString();
    EXPECT_TRUE(waitForLine("text Анна"));

    const UIActionResult read = act(QStringLiteral("read_text"), {{QStringLiteral("el"), name}});
    EXPECT_EQ(read.data.value(QLatin1String("text")).toString(), QStringLiteral("Анна"));

    const UIActionResult menu = act(QStringLiteral("select_menu"), {{QStringLiteral("path"), "File > Save"}});
    EXPECT_TRUE(menu.ok) << menu.detail.toStdString();
    EXPECT_TRUE(waitForLine("menu Save"));
}

TEST_P(UIActuatorDesktopTest, TypesIntoAFieldWithTheKeyboard)
{
    const UIObservation observation = observeOnceReady();
    const int name = numberOf(observation, QStringLiteral("TextField"), QStringLiteral("Name"));
    ASSERT_GT(name, 0) << observation.tree.toStdString();
    // The keys go to the observed application, brought to the front first, never to the window
    // that had the focus.
    putAnotherWindowInFront();
    const UIActionResult typed =
        act(QStringLiteral("type_text"), {{QStringLiteral("el"), name}, {QStringLiteral("text"), "Ёж 42"}});
    EXPECT_TRUE(typed.ok) << typed.detail.toStdString();
    EXPECT_EQ(typed.detail, QStringLiteral("5 симв."));
    EXPECT_TRUE(waitForLine("text Ёж 42"))
        << output.toStdString() << client.readAllStandardError().toStdString();
    EXPECT_TRUE(blocker->text().isEmpty()) << blocker->text().toStdString();

    putAnotherWindowInFront();
    const UIActionResult pressed = act(QStringLiteral("press_keys"), {{QStringLiteral("keys"), "backspace"}});
    EXPECT_TRUE(pressed.ok) << pressed.detail.toStdString();
    EXPECT_TRUE(waitForLine("text Ёж 4")) << output.toStdString();

    putAnotherWindowInFront();
    const UIActionResult focused = act(QStringLiteral("focus"), {{QStringLiteral("el"), name}});
    EXPECT_TRUE(focused.ok) << focused.detail.toStdString();
    EXPECT_EQ(input.activeProcess(), client.processId());
}

// Whatever the text, the field gets exactly it: characters on the US layout's own keys, with and
// without Shift; Cyrillic and symbols no key has; more distinct ones than the keyboard has spare keys;
// a character again after others took its key; with Caps Lock locked; and with a Russian layout in
// front, whose keys type the Cyrillic and lack the Latin.
TEST_P(UIActuatorDesktopTest, TypedTextArrivesExactly)
{
    struct Case
    {
        const char* name;
        QString text;
        bool capsLock;
        // The layouts setxkbmap gives the keyboard for the case, the first active; empty: the session's.
        QString layouts;
    };
    const QString pangram =
        QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю: ЁЖ, ЩИ!");
    const Case cases[] = {
        {"the layout's keys",
         QStringLiteral("Hello, World! (x+y)*2 = \"ok\"; ~/a_b #7 & 9% @home `|\\` {[<>]}"), false},
        {"Cyrillic and symbols no key has", QStringLiteral("Привет, мир № 5 — €10 «ок» ½ 😀 x"), false},
        {"more distinct characters than spare keys", pangram + QStringLiteral(" Ж ъ ё"), false},
        {"Caps Lock locked", QStringLiteral("Ab Cd 1! Ёж, Zz"), true},
        {"a Russian layout in front", QStringLiteral("Привет, Ёж! № 5; world {x} ЪЫ"), false,
         QStringLiteral("ru,us")},
        {"a Russian layout with Caps Lock", QStringLiteral("Ёж и ЁЖ, Hi"), true, QStringLiteral("ru,us")},
    };
    const QString sessionLayouts = keyboardLayouts();
    ASSERT_FALSE(sessionLayouts.isEmpty());
    const UIObservation observation = observeOnceReady();
    const int name = numberOf(observation, QStringLiteral("TextField"), QStringLiteral("Name"));
    ASSERT_GT(name, 0) << observation.tree.toStdString();
    KeyboardWatch keyboard;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        if (!each.layouts.isEmpty()) {
            ASSERT_EQ(
                QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), each.layouts}), 0);
        }
        keyboard.setCapsLock(each.capsLock);
        output.clear();
        const UIActionResult typed = act(QStringLiteral("type_text"),
                                         {{QStringLiteral("el"), name}, {QStringLiteral("text"), each.text}});
        EXPECT_TRUE(typed.ok) << typed.detail.toStdString();
        EXPECT_TRUE(waitForLine("text " + each.text.toUtf8()))
            << output.toStdString() << client.readAllStandardError().toStdString();
        keyboard.setCapsLock(false);
        if (!each.layouts.isEmpty()) {
            ASSERT_EQ(
                QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), sessionLayouts}),
                0);
        }
        output.clear();
        act(QStringLiteral("press_keys"), {{QStringLiteral("keys"), QJsonArray{"ctrl+a", "backspace"}}});
        ASSERT_TRUE(waitForLine("text ")) << output.toStdString();
    }
}

// Characters the layout has go on its own keys, the key mapping unchanged; for characters it lacks
// the mapping changes, and is as it was again once the typing is over.
TEST_P(UIActuatorDesktopTest, ChangesTheKeyMappingOnlyForCharactersTheLayoutLacks)
{
    const UIObservation observation = observeOnceReady();
    const int name = numberOf(observation, QStringLiteral("TextField"), QStringLiteral("Name"));
    ASSERT_GT(name, 0) << observation.tree.toStdString();
    KeyboardWatch keyboard;
    const std::vector<KeySym> before = keyboard.mapping();

    const QString layoutText = QStringLiteral("Hello, World! 42 (ok) ~_~ \"A+B\"");
    EXPECT_TRUE(
        act(QStringLiteral("type_text"), {{QStringLiteral("el"), name}, {QStringLiteral("text"), layoutText}})
            .ok);
    ASSERT_TRUE(waitForLine("text " + layoutText.toUtf8())) << output.toStdString();
    EXPECT_EQ(keyboard.takeMappingNotices(), 0);
    EXPECT_EQ(keyboard.mapping(), before);

    EXPECT_TRUE(act(QStringLiteral("type_text"), {{QStringLiteral("text"), QStringLiteral(" Ёж №")}}).ok);
    ASSERT_TRUE(waitForLine("text " + layoutText.toUtf8() + " Ёж №")) << output.toStdString();
    EXPECT_GT(keyboard.takeMappingNotices(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyboard.mapping() == before; }, kCeilingMs))
        << "a spare key kept the symbol typing gave it";
}

// The application typed into is busy and handles no events for two seconds (stopped, as one opening
// a large file): it turns the keys into characters only afterwards, with the key mapping it reads
// then. Every character arrives, also when the text needs more spare keys than there are, and the
// mapping is as it was again once the application has caught up.
TEST_P(UIActuatorDesktopTest, TextTypedIntoABusyApplicationArrivesExactly)
{
    const struct
    {
        const char* name;
        QString text;
    } cases[] = {
        {"characters the layout lacks", QStringLiteral("Ёж № 5, ёж")},
        {"more distinct ones than spare keys",
         QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю: ЁЖ, ЩИ!")},
    };
    const UIObservation observation = observeOnceReady();
    const int name = numberOf(observation, QStringLiteral("TextField"), QStringLiteral("Name"));
    ASSERT_GT(name, 0) << observation.tree.toStdString();
    ASSERT_TRUE(act(QStringLiteral("focus"), {{QStringLiteral("el"), name}}).ok);
    KeyboardWatch keyboard;
    const std::vector<KeySym> before = keyboard.mapping();
    const auto pid = pid_t(client.processId());
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        output.clear();
        ASSERT_EQ(kill(pid, SIGSTOP), 0);
        QTimer busy;
        busy.setSingleShot(true);
        QObject::connect(&busy, &QTimer::timeout, [pid] { kill(pid, SIGCONT); });
        busy.start(2s);
        const UIActionResult typed = act(QStringLiteral("type_text"), {{QStringLiteral("text"), each.text}});
        EXPECT_TRUE(typed.ok) << typed.detail.toStdString();
        EXPECT_TRUE(waitForLine("text " + each.text.toUtf8()))
            << output.toStdString() << client.readAllStandardError().toStdString();
        busy.stop();
        kill(pid, SIGCONT);
        EXPECT_TRUE(QTest::qWaitFor([&] { return keyboard.mapping() == before; }, kCeilingMs))
            << "a spare key kept the symbol typing gave it";
        output.clear();
        act(QStringLiteral("press_keys"), {{QStringLiteral("keys"), QJsonArray{"ctrl+a", "backspace"}}});
        ASSERT_TRUE(waitForLine("text ")) << output.toStdString();
    }
}

// Another program types characters the layout lacks while no text is typed here: xdotool, which
// puts each on a spare key and takes it back, so the server tells every connection of two mapping
// changes a character. The next text arrives exactly, and the notices piled up meanwhile cost its
// keys no request each: they take as many requests after 300 such characters as after 30.
TEST_P(UIActuatorDesktopTest, AnotherProgramsKeyMappingChangesCostTheNextTextNoRequestEach)
{
    const UIObservation observation = observeOnceReady();
    const int name = numberOf(observation, QStringLiteral("TextField"), QStringLiteral("Name"));
    ASSERT_GT(name, 0) << observation.tree.toStdString();
    ASSERT_TRUE(act(QStringLiteral("focus"), {{QStringLiteral("el"), name}}).ok);
    X11OnDemandConnection connection;
    ASSERT_TRUE(connection.hasXTest());
    Display* display = connection.display();
    XTestTextKeys keys(connection, [display](unsigned int code, bool pressed) {
        XTestFakeKeyEvent(display, code, pressed ? True : False, CurrentTime);
    });
    // xdotool's keys go to a window of this process that is never shown, not to the field.
    QWidget elsewhere;
    const QString elsewhereId = QString::number(elsewhere.winId());
    const QString text = QStringLiteral("Ёж № 5, ёж");
    // Types the text into the field; answers the requests its keys took.
    const auto typeIntoTheField = [&] {
        unsigned long requests = 0;
        output.clear();
        for (qsizetype at = 0; at < text.size();) {
            const unsigned long before = NextRequest(display);
            const qsizetype taken = keys.map(QStringView(text).mid(at));
            requests += NextRequest(display) - before;
            if (taken == 0) {
                break;
            }
            keys.type();
            keys.endStep();
            at += taken;
        }
        EXPECT_TRUE(waitForLine("text " + text.toUtf8())) << output.toStdString();
        keys.restore();
        act(QStringLiteral("press_keys"), {{QStringLiteral("keys"), QJsonArray{"ctrl+a", "backspace"}}});
        EXPECT_TRUE(waitForLine("text ")) << output.toStdString();
        return requests;
    };
    typeIntoTheField();
    std::vector<unsigned long> requests;
    for (const int characters : {30, 300}) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                    {QStringLiteral("type"), QStringLiteral("--window"), elsewhereId,
                                     QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("--"),
                                     QStringLiteral("ж").repeated(characters)}),
                  0);
        requests.push_back(typeIntoTheField());
    }
    EXPECT_EQ(requests[1], requests[0]);
}

// An action the focus is taken from on its way: by another window once it has taken `steps` steps
// of the kind `step`.
struct FocusTakenMidway
{
    const char* name;
    QString action;
    QJsonObject params;
    SteeredInput::Step step;
    int steps;
    QString detail;
    // The name field's text afterwards.
    QString field;
    // Typed into the name field before the action.
    QString before;
};

// Another window takes the focus while the keys are on their way: the observed application gets
// what was typed before, the other window nothing, no Return reaches either, and the answer says
// how far the action got.
TEST_P(UIActuatorDesktopTest, KeysStopWhenAnotherWindowTakesTheFocusMidway)
{
    const UIObservation observation = observeOnceReady();
    const int name = numberOf(observation, QStringLiteral("TextField"), QStringLiteral("Name"));
    ASSERT_GT(name, 0) << observation.tree.toStdString();
    // Sixteen distinct letters make one chunk each.
    const QString text = QStringLiteral("abcdefghijklmnop").repeated(6);
    const QString typed = text.left(32);
    const QString notFront = QStringLiteral("не удалось вывести приложение вперёд");
    const FocusTakenMidway cases[] = {
        {"type_text",
         "type_text",
         {{"el", name}, {"text", text}, {"submit", true}},
         SteeredInput::Step::Typed,
         2,
         notFront + QStringLiteral(" (набрано 32 симв.)"),
         typed},
        {"press_keys",
         "press_keys",
         {{"keys", QJsonArray{"backspace", "backspace", "backspace"}}},
         SteeredInput::Step::Pressed,
         1,
         notFront + QStringLiteral(" (нажато 1 из 3)"),
         typed.left(31)},
        {"type_text: its Return",
         "type_text",
         {{"text", "xyz"}, {"submit", true}},
         SteeredInput::Step::Typed,
         1,
         notFront + QStringLiteral(" (набрано 3 симв., Enter не нажат)"),
         typed.left(31) + QStringLiteral("xyz")},
    };
    for (const auto& c : cases) {
        int steps = 0;
        steered.then = [&](SteeredInput::Step step) {
            if (step == c.step && ++steps == c.steps) {
                takeFocusAway();
            }
        };
        const UIActionResult result = act(c.action, c.params);
        steered.then = nullptr;
        EXPECT_EQ(result.error, QStringLiteral("NOT_FRONT")) << c.name;
        EXPECT_EQ(result.detail, c.detail) << c.name;
        ASSERT_TRUE(thief) << c.name;
        EXPECT_TRUE(thief->text().isEmpty()) << c.name << ": " << thief->text().toStdString();
        EXPECT_EQ(thiefReturns, 0) << c.name;
        EXPECT_TRUE(waitForLine(QStringLiteral("text %1").arg(c.field).toUtf8()))
            << c.name << ": " << output.toStdString();
    }
    // Nothing more arrived: the next key lands right after the text each case left.
    const UIActionResult next = act(QStringLiteral("type_text"), {{QStringLiteral("text"), "!"}});
    EXPECT_TRUE(next.ok) << next.detail.toStdString();
    EXPECT_TRUE(waitForLine(QStringLiteral("text %1xyz!").arg(typed.left(31)).toUtf8()))
        << output.toStdString();
}

// The fixture opens a dialog of its own once its name field holds 50 characters, and the dialog
// takes the focus while the keys are on their way: the field keeps what reached it before, the
// dialog gets nothing, no Return reaches it, and the answer says how far the action got.
TEST_P(UIActuatorDesktopTest, KeysStopWhenADialogOfTheSameApplicationTakesTheFocus)
{
    // Sixteen distinct letters make one chunk each.
    const QString sixteen = QStringLiteral("abcdefghijklmnop");
    const QString notFront = QStringLiteral("не удалось вывести приложение вперёд");
    // The dialog opens during the step of the action the case names; "before" stays short of the 50
    // characters.
    const FocusTakenMidway cases[] = {
        {"type_text",
         "type_text",
         {{"text", sixteen.repeated(12)}, {"submit", true}},
         SteeredInput::Step::Typed,
         4,
         notFront + QStringLiteral(" (набрано 64 симв.)"),
         sixteen.repeated(4),
         {}},
        {"type_text: its Return",
         "type_text",
         {{"text", "xyz"}, {"submit", true}},
         SteeredInput::Step::Typed,
         1,
         notFront + QStringLiteral(" (набрано 3 симв., Enter не нажат)"),
         sixteen.repeated(3) + QStringLiteral("xyz"),
         sixteen.repeated(3)},
        {"press_keys",
         "press_keys",
         {{"keys", QJsonArray{"x", "y", "return"}}},
         SteeredInput::Step::Pressed,
         1,
         notFront + QStringLiteral(" (нажато 1 из 3)"),
         sixteen.repeated(3) + QStringLiteral("qx"),
         sixteen.repeated(3) + QStringLiteral("q")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stop(client);
        startClient({kSecret, QStringLiteral("dialog")});
        const UIObservation observation = observeOnceReady();
        const int name = numberOf(observation, QStringLiteral("TextField"), QStringLiteral("Name"));
        ASSERT_GT(name, 0) << observation.tree.toStdString();
        if (!c.before.isEmpty()) {
            ASSERT_TRUE(act(QStringLiteral("type_text"),
                            {{QStringLiteral("el"), name}, {QStringLiteral("text"), c.before}})
                            .ok);
            ASSERT_TRUE(waitForLine("text " + c.before.toUtf8())) << output.toStdString();
        }
        const unsigned long fixtureWindow = input.activeWindow();
        ASSERT_NE(fixtureWindow, 0UL);
        int steps = 0;
        steered.then = [&](SteeredInput::Step step) {
            if (step != c.step || ++steps != c.steps) {
                return;
            }
            ASSERT_TRUE(waitForLine("dialog")) << output.toStdString();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return input.activeProcess() == client.processId() && input.activeWindow() != 0 &&
                           input.activeWindow() != fixtureWindow;
                },
                kCeilingMs))
                << "the dialog never took the focus";
        };
        const UIActionResult result = act(c.action, c.params);
        steered.then = nullptr;
        EXPECT_EQ(result.error, QStringLiteral("NOT_FRONT"));
        EXPECT_EQ(result.detail, c.detail);
        // The next key goes to the dialog, now in front: it is the first the dialog gets.
        EXPECT_TRUE(act(QStringLiteral("type_text"), {{QStringLiteral("text"), "!"}}).ok);
        EXPECT_TRUE(waitForLine("dialog text !")) << output.toStdString();
        const QStringList lines = QString::fromUtf8(output).split(u'\n');
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^dialog text "))),
                  QStringList{QStringLiteral("dialog text !")});
        EXPECT_FALSE(lines.contains(QStringLiteral("dialog return"))) << output.toStdString();
        const QStringList fieldTexts = lines.filter(QRegularExpression(QStringLiteral("^text ")));
        ASSERT_FALSE(fieldTexts.isEmpty());
        EXPECT_EQ(fieldTexts.constLast(), QStringLiteral("text ") + c.field);
    }
}

// Another program's override-redirect window takes the keyboard's and the pointer's grab while an
// action is on its way, the fixture's window still the active one: the field keeps what reached it
// before, the grabbing program gets no key, no Return and no click, and the answer says how far the
// action got.
TEST_P(UIActuatorDesktopTest, AGrabbingWindowOfAnotherProgramStopsKeysAndClicks)
{
    const UIObservation observation = observeOnceReady();
    const int name = numberOf(observation, QStringLiteral("TextField"), QStringLiteral("Name"));
    const int ok = numberOf(observation, QStringLiteral("Button"), QStringLiteral("OK"));
    ASSERT_GT(name, 0) << observation.tree.toStdString();
    ASSERT_GT(ok, 0) << observation.tree.toStdString();
    // Sixteen distinct letters make one chunk each: 2000 characters in 125 chunks.
    const QString sixteen = QStringLiteral("abcdefghijklmnop");
    const QString notFront = QStringLiteral("не удалось вывести приложение вперёд");
    const struct
    {
        FocusTakenMidway taken;
        bool behindAnother;
    } cases[] = {
        {{"type_text",
          "type_text",
          {{"el", name}, {"text", sixteen.repeated(125)}, {"submit", true}},
          SteeredInput::Step::Typed,
          5,
          notFront + QStringLiteral(" (набрано 80 симв.)"),
          sixteen.repeated(5)},
         false},
        {{"press_keys",
          "press_keys",
          {{"keys", QJsonArray{"x", "y", "return"}}},
          SteeredInput::Step::Pressed,
          1,
          notFront + QStringLiteral(" (нажато 1 из 3)"),
          sixteen.repeated(5) + QStringLiteral("x")},
         false},
        {{"click",
          "click",
          {{"el", ok}},
          SteeredInput::Step::Activated,
          1,
          notFront,
          sixteen.repeated(5) + QStringLiteral("x")},
         true},
    };
    for (const auto& each : cases) {
        const FocusTakenMidway& c = each.taken;
        SCOPED_TRACE(c.name);
        if (each.behindAnother) {
            putAnotherWindowInFront();
        }
        int steps = 0;
        steered.then = [&](SteeredInput::Step step) {
            if (step == c.step && ++steps == c.steps) {
                ASSERT_TRUE(grabber.start(kCeilingMs)) << "the other program never grabbed";
            }
        };
        const UIActionResult result = act(c.action, c.params);
        steered.then = nullptr;
        EXPECT_EQ(result.error, QStringLiteral("NOT_FRONT"));
        EXPECT_EQ(result.detail, c.detail);
        EXPECT_EQ(grabber.end(), QByteArray()) << "the other program got keys or clicks";
        EXPECT_TRUE(waitForLine(QStringLiteral("text %1").arg(c.field).toUtf8())) << output.toStdString();
        EXPECT_FALSE(output.contains("clicked OK")) << output.toStdString();
    }
    const QStringList fieldTexts =
        QString::fromUtf8(output).split(u'\n').filter(QRegularExpression(QStringLiteral("^text ")));
    ASSERT_FALSE(fieldTexts.isEmpty());
    EXPECT_EQ(fieldTexts.constLast(), QStringLiteral("text ") + sixteen.repeated(5) + QStringLiteral("x"));
}

// A popup menu of the application being typed into opens while the text is on its way and takes
// the keyboard's grab, its window the active one still: the menu gets no key and no Return (its
// entries stay untouched), the field keeps what reached it before, and the answer says how far the
// typing got.
TEST_P(UIActuatorDesktopTest, APopupMenuOfTheSameApplicationStopsTheTyping)
{
    stop(client);
    startClient({kSecret, QStringLiteral("popup")});
    const UIObservation observation = observeOnceReady();
    const int name = numberOf(observation, QStringLiteral("TextField"), QStringLiteral("Name"));
    ASSERT_GT(name, 0) << observation.tree.toStdString();
    const QString sixteen = QStringLiteral("abcdefghijklmnop");
    int steps = 0;
    steered.then = [&](SteeredInput::Step step) {
        // The field holds 64 characters after the fourth chunk: the menu opens then and grabs.
        if (step != SteeredInput::Step::Typed || ++steps != 4) {
            return;
        }
        ASSERT_TRUE(waitForLine("menu open")) << output.toStdString();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return grabs.keyboard() == InputGrabs::Holder::Another; }, kCeilingMs))
            << "the menu never took the keyboard";
    };
    const UIActionResult result =
        act(QStringLiteral("type_text"), {{QStringLiteral("el"), name},
                                          {QStringLiteral("text"), sixteen.repeated(12)},
                                          {QStringLiteral("submit"), true}});
    steered.then = nullptr;
    EXPECT_EQ(result.error, QStringLiteral("NOT_FRONT"));
    EXPECT_EQ(result.detail, QStringLiteral("не удалось вывести приложение вперёд (набрано 64 симв.)"));
    EXPECT_TRUE(waitForLine("text " + sixteen.repeated(4).toUtf8())) << output.toStdString();
    QTest::qWait(200);
    output += client.readAllStandardOutput();
    const QStringList lines = QString::fromUtf8(output).split(u'\n');
    EXPECT_FALSE(lines.contains(QStringLiteral("menu Copy"))) << output.toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^text "))).constLast(),
              QStringLiteral("text ") + sixteen.repeated(4));
}

// The companion is switched off while the action waits for its application to come to the front,
// with more actions queued behind it: nothing is typed, pressed or closed, and the fixture lives on.
TEST_P(UIActuatorDesktopTest, AStopDuringTheFrontWaitTypesPressesAndClosesNothing)
{
    const UIObservation observation = observeOnceReady();
    const int name = numberOf(observation, QStringLiteral("TextField"), QStringLiteral("Name"));
    ASSERT_GT(name, 0) << observation.tree.toStdString();
    ASSERT_TRUE(act(QStringLiteral("focus"), {{QStringLiteral("el"), name}}).ok);
    putAnotherWindowInFront();
    steered.then = [&](SteeredInput::Step step) {
        // The stop arrives while the window manager is being waited for, the other actions asked.
        if (step == SteeredInput::Step::Activated) {
            QTimer::singleShot(0, &actuator, [this] { actuator.stopInput(); });
        }
    };
    QCoro::Task<UIActionResult> typing = actuator.run(
        QStringLiteral("type_text"), {{QStringLiteral("text"), "stray"}, {QStringLiteral("submit"), true}});
    QCoro::Task<UIActionResult> pressing =
        actuator.run(QStringLiteral("press_keys"), {{QStringLiteral("keys"), QJsonArray{"x", "return"}}});
    QCoro::Task<UIActionResult> quitting =
        actuator.run(QStringLiteral("quit_app"), {{QStringLiteral("app"), observation.app}});
    const struct
    {
        const char* name;
        UIActionResult result;
    } results[] = {
        {"type_text", QCoro::waitFor(std::move(typing))},
        {"press_keys", QCoro::waitFor(std::move(pressing))},
        {"quit_app", QCoro::waitFor(std::move(quitting))},
    };
    steered.then = nullptr;
    for (const auto& r : results) {
        EXPECT_FALSE(r.result.ok) << r.name;
        EXPECT_EQ(r.result.error, QStringLiteral("FAILED")) << r.name;
        EXPECT_EQ(r.result.detail, QStringLiteral("ввод остановлен")) << r.name;
    }
    EXPECT_TRUE(blocker->text().isEmpty()) << blocker->text().toStdString();
    EXPECT_EQ(client.state(), QProcess::Running);
    // Nothing arrived: the next text is the field's whole text.
    const UIActionResult next =
        act(QStringLiteral("type_text"), {{QStringLiteral("el"), name}, {QStringLiteral("text"), "ok"}});
    EXPECT_TRUE(next.ok) << next.detail.toStdString();
    EXPECT_TRUE(waitForLine("text ok")) << output.toStdString();
    EXPECT_FALSE(output.contains("text s")) << output.toStdString();
}

TEST_P(UIActuatorDesktopTest, APasswordNeverLeaves)
{
    const UIObservation observation = observeOnceReady();
    // GTK marks the field as a password; Qt 6.4 shows it as a plain text field (its text is empty).
    const int password =
        std::max(numberOf(observation, QStringLiteral("SecureTextField"), QStringLiteral("Password")),
                 numberOf(observation, QStringLiteral("TextField"), QStringLiteral("Password")));
    ASSERT_GT(password, 0) << observation.tree.toStdString();
    const UIActionResult read = act(QStringLiteral("read_text"), {{QStringLiteral("el"), password}});
    const UIActionResult readAll = act(QStringLiteral("read_text"), {{QStringLiteral("el"), 1}});
    const QString raw = QCoro::waitFor(actuator.rawTree(client.processId()));

    if (GetParam() == Toolkit::Gtk) {
        EXPECT_TRUE(raw.contains(QStringLiteral("AXTextField/AXSecureTextField \"Password\" v=\"••••\"")))
            << raw.toStdString();
    }
    const QString everything = observation.tree + QJsonDocument(observation.payload(std::nullopt)).toJson() +
                               QJsonDocument(read.toJson()).toJson() +
                               QJsonDocument(readAll.toJson()).toJson() + raw;
    EXPECT_FALSE(everything.contains(kSecret));
}

// The session's screen reader flag, or nothing when the bus does not answer.
std::optional<bool> screenReaderFlag()
{
    auto message = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, kCeilingMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

void setScreenReaderFlag(bool on)
{
    auto message = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    message << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
            << QVariant::fromValue(QDBusVariant(on));
    QDBusConnection::sessionBus().call(message, QDBus::Block, kCeilingMs);
}

TEST_P(UIActuatorDesktopTest, TheRawDumpPrintsEveryElementOfTheWindow)
{
    observeOnceReady();
    const std::optional<bool> flagBefore = screenReaderFlag();
    ASSERT_EQ(flagBefore, false);

    const QStringList plain = QCoro::waitFor(actuator.rawTree(client.processId())).split(u'\n');
    EXPECT_EQ(screenReaderFlag(), false);
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_TRUE(plain.first().startsWith(QStringLiteral("AXWindow/ \"UI fixture\" v=\"\" [")))
        << plain.first().toStdString();
    // Every element has its line, the containers the observation dissolves too, and every line
    // has all its pieces.
    const QRegularExpression shape(QStringLiteral(
        "^( {2})*[^ /]+/\\S* \"[^\"]*\" v=\"[^\"]*\" \\[(-|-?\\d+,-?\\d+ \\d+×\\d+)\\] kids=\\d+$"));
    for (const QString& line : plain) {
        EXPECT_TRUE(shape.match(line).hasMatch()) << line.toStdString();
    }
    const QString joined = plain.join(u'\n');
    EXPECT_TRUE(joined.contains(QRegularExpression(QStringLiteral("\n {2,}AXButton/ \"OK\" v=\"\" \\["))))
        << joined.toStdString();
    EXPECT_TRUE(joined.contains(QRegularExpression(QStringLiteral("\n {2,}AXMenuBar/ \"\" v=\"\" \\["))))
        << joined.toStdString();
    EXPECT_TRUE(
        joined.contains(QRegularExpression(QStringLiteral("\n {2,}AXMenuItem/ \"Notes\" v=\"\" \\["))))
        << joined.toStdString();
    EXPECT_FALSE(joined.contains(kSecret));

    // The enhanced dump tells the session a screen reader reads it, and still dumps the window.
    const QStringList enhanced = QCoro::waitFor(actuator.rawTree(client.processId(), true)).split(u'\n');
    EXPECT_EQ(screenReaderFlag(), true);
    setScreenReaderFlag(false);
    EXPECT_EQ(enhanced.first(), plain.first());
    EXPECT_FALSE(enhanced.join(u'\n').contains(kSecret));
    EXPECT_EQ(QCoro::waitFor(actuator.rawTree(client.processId(), false, 0)), plain.first());
}

// The line of the observation's focused element.
QString focusedLine(const UIObservation& observation)
{
    if (!observation.focused) {
        return {};
    }
    const QString number = QStringLiteral("[%1] ").arg(*observation.focused);
    for (const QString& line : observation.tree.split(u'\n')) {
        if (line.trimmed().startsWith(number)) {
            return line;
        }
    }
    return {};
}

// The highlighted entry of an open menu is where the keyboard acts: it is the observation's focus,
// numbered where the menu lives (Qt keeps its menus in the window's tree, GTK pops its menus up in
// windows of their own, which follow the window's tree), and its number reaches it through the
// entry's own action; the menu holds the keyboard's grab, so the actuator's own keys never go.
TEST_P(UIActuatorDesktopTest, TheHighlightedEntryOfAnOpenMenuIsTheFocus)
{
    const UIObservation before = observeOnceReady();
    const bool qt = GetParam() == Toolkit::Qt;
    const int opener = qt ? numberOf(before, QStringLiteral("MenuItem"), QStringLiteral("File"))
                          : numberOf(before, QStringLiteral("Button"), QStringLiteral("More"));
    ASSERT_GT(opener, 0) << before.tree.toStdString();
    ASSERT_TRUE(act(QStringLiteral("press"), {{QStringLiteral("el"), opener}}).ok);
    if (!qt) {
        ASSERT_TRUE(waitForLine("popup"));
    }
    // The open menu holds the keyboard: the actuator's keys would go to it whatever the window in
    // front, so it presses none.
    const UIActionResult refused = act(QStringLiteral("press_keys"), {{QStringLiteral("keys"), "down"}});
    EXPECT_EQ(refused.error, QStringLiteral("NOT_FRONT")) << refused.detail.toStdString();
    EXPECT_EQ(refused.detail, QStringLiteral("не удалось вывести приложение вперёд (нажато 0 из 1)"));
    const QString entry = qt ? QStringLiteral("Save…") : QStringLiteral("Copy");
    const QString expectedLine = QStringLiteral("MenuItem \"%1\"").arg(entry);
    UIObservation open;
    // The user moves through the menu.
    const bool reached = QTest::qWaitFor(
        [&] {
            input.pressKeys({}, XK_Down);
            open = QCoro::waitFor(actuator.observe(client.processId()));
            return focusedLine(open).contains(expectedLine);
        },
        kCeilingMs);
    ASSERT_TRUE(reached) << open.tree.toStdString();
    EXPECT_EQ(open.window, QStringLiteral("UI fixture"));
    const QStringList lines = open.tree.split(u'\n');
    const qsizetype separator = lines.indexOf(QStringLiteral("— вне окна (Window) —"));
    if (qt) {
        EXPECT_EQ(separator, -1) << open.tree.toStdString();
    } else {
        ASSERT_GT(separator, 0) << open.tree.toStdString();
        EXPECT_GT(lines.indexOf(focusedLine(open)), separator);
        EXPECT_LT(lines.indexOf(QRegularExpression(QStringLiteral("^  \\[\\d+\\] Button \"OK\"$"))),
                  separator);
    }
    EXPECT_TRUE(act(QStringLiteral("press"), {{QStringLiteral("el"), *open.focused}}).ok);
    EXPECT_TRUE(waitForLine(qt ? "menu Save" : "menu Copy")) << output.toStdString();
}

TEST_P(UIActuatorDesktopTest, ReadsTheVisibleCellsOfATableWithTheirPlaces)
{
    observeOnceReady();
    const qint64 pid = client.processId();
    const auto cellsOf = [&](int limit) {
        auto future = accessibility.request<QList<UITableCell>>(
            5s, [pid, limit](AccessibleTree& tree) { return UITableReader(tree).cells(pid, limit); });
        static_cast<void>(QTest::qWaitFor([&] { return future.isFinished(); }, kCeilingMs));
        return future.isFinished() && future.result() ? *future.result() : QList<UITableCell>();
    };
    QStringList seen;
    for (const UITableCell& cell : cellsOf(50)) {
        EXPECT_GT(cell.frame.width(), 0);
        seen.append(QStringLiteral("%1,%2 %3").arg(cell.column).arg(cell.row).arg(cell.value));
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("0,0 pen"), QStringLiteral("1,0 3"),
                                 QStringLiteral("0,1 ink"), QStringLiteral("1,1 7")}));
    EXPECT_EQ(cellsOf(3).size(), 3);
}

// Every action on the real window, case by case as the assistant expects: the code and detail it answers
// and what the window saw. Where an action needs the application in front, another window has
// the focus first.
TEST_P(UIActuatorDesktopTest, EveryActionAnswersItsCasesOnARealWindow)
{
    const UIObservation observation = observeOnceReady();
    const int ok = numberOf(observation, QStringLiteral("Button"), QStringLiteral("OK"));
    const int name = numberOf(observation, QStringLiteral("TextField"), QStringLiteral("Name"));
    ASSERT_GT(ok, 0) << observation.tree.toStdString();
    ASSERT_GT(name, 0) << observation.tree.toStdString();
    const QRect okFrame = *observation.elements.value(ok).frame;
    const QString notFront = QStringLiteral("не удалось вывести приложение вперёд");
    const struct
    {
        const char* name;
        QString action;
        QJsonObject params;
        bool inFront;
        QString error;
        QString detail;
        QByteArray seen;
    } cases[] = {
        {"press", "press", {{"el", ok}}, false, {}, "AXButton", "clicked OK"},
        {"press: no element",
         "press",
         {{"el", 999}},
         false,
         "NO_ELEMENT",
         "нет элемента с таким номером — нужно новое наблюдение",
         {}},
        {"show_menu on a button", "show_menu", {{"el", ok}}, false, "FAILED", "AX -25206", {}},
        {"set_value", "set_value", {{"el", name}, {"value", "Анна"}}, false, {}, {}, "text Анна"},
        {"set_value: no element", "set_value", {{"el", 999}, {"text", "x"}}, false, "NO_ELEMENT", {}, {}},
        {"click at the element",
         "click",
         {{"el", ok}},
         true,
         {},
         QStringLiteral("%1,%2")
             .arg(okFrame.x() + okFrame.width() / 2)
             .arg(okFrame.y() + okFrame.height() / 2),
         "clicked OK"},
        {"click: no point", "click", {{"el", 999}}, true, "BAD_ARGS", "нужен el или x, y", {}},
        {"focus", "focus", {{"el", name}}, true, {}, {}, {}},
        // A focused GTK entry has its whole text selected: the caret goes to its end first.
        {"press_keys", "press_keys", {{"keys", QJsonArray{"end"}}}, true, {}, {}, {}},
        {"type_text", "type_text", {{"text", " и Ёж"}}, true, {}, "5 симв.", "text Анна и Ёж"},
        {"type_text: empty", "type_text", {{"text", ""}}, true, "BAD_ARGS", {}, {}},
        {"press_keys: backspace", "press_keys", {{"keys", "backspace"}}, true, {}, {}, "text Анна и Ё"},
        {"press_keys: an unknown key",
         "press_keys",
         {{"keys", "ctrl+banana"}},
         true,
         "BAD_ARGS",
         "не знаю клавишу «ctrl+banana»",
         {}},
        {"hover", "hover", {{"el", ok}}, false, {}, {}, {}},
        {"scroll", "scroll", {{"el", ok}, {"dy", 1}}, false, {}, {}, {}},
        {"drag in place", "drag", {{"from_el", name}, {"to_el", name}}, true, {}, {}, {}},
        {"select_menu: no such entry",
         "select_menu",
         {{"path", "File > Print"}},
         false,
         "NOT_FOUND",
         "нет пункта «Print»; есть: Recent | Save…",
         {}},
        {"select_menu: no path", "select_menu", {{"path", QJsonArray{}}}, false, "BAD_ARGS", {}, {}},
        {"select_menu", "select_menu", {{"path", "file > save..."}}, false, {}, {}, "menu Save"},
        {"read_text", "read_text", {{"el", name}, {"max_chars", 4}}, false, {}, {}, {}},
        {"activate_app: not running",
         "activate_app",
         {{"app", "no-such-application"}},
         false,
         "NOT_FOUND",
         "не запущено — open_app",
         {}},
        {"focus_window",
         "focus_window",
         {{"title", "UI FIX"}},
         true,
         {},
         observation.app + QStringLiteral(" — ui fixture"),
         {}},
        {"focus_window: no such window", "focus_window", {{"title", "letter"}}, true, "NOT_FOUND", {}, {}},
        {"quit_app: no app", "quit_app", {}, false, "NOT_FOUND", {}, {}},
        {"wait", "wait", {{"seconds", 0.05}}, false, {}, {}, {}},
    };
    for (const auto& c : cases) {
        if (c.inFront) {
            putAnotherWindowInFront();
        }
        const UIActionResult result = act(c.action, c.params);
        EXPECT_EQ(result.error, c.error) << c.name << ": " << result.detail.toStdString();
        EXPECT_EQ(result.detail, c.detail) << c.name;
        if (!c.seen.isEmpty()) {
            EXPECT_TRUE(waitForLine(c.seen)) << c.name << ": " << output.toStdString();
        }
        if (c.inFront && c.error.isEmpty()) {
            EXPECT_EQ(input.activeProcess(), client.processId()) << c.name;
            EXPECT_TRUE(blocker->text().isEmpty()) << c.name;
        }
    }
    const UIActionResult read =
        act(QStringLiteral("read_text"), {{QStringLiteral("el"), name}, {QStringLiteral("max_chars"), 4}});
    EXPECT_EQ(read.data.value(QLatin1String("text")).toString(), QStringLiteral("Анна"));
    EXPECT_EQ(read.data.value(QLatin1String("length")).toInt(), 8);

    const UIActionResult listed =
        act(QStringLiteral("list_windows"), {{QStringLiteral("app"), observation.app}});
    const QJsonArray windows = listed.data.value(QLatin1String("windows")).toArray();
    ASSERT_FALSE(windows.isEmpty());
    EXPECT_EQ(windows.first().toObject().value(QLatin1String("title")).toString(),
              QStringLiteral("UI fixture"));
    EXPECT_EQ(windows.first().toObject().value(QLatin1String("app")).toString(), observation.app);

    // Asked to quit, the application closes its window (and, with its last window, itself).
    EXPECT_TRUE(act(QStringLiteral("quit_app"), {{QStringLiteral("app"), observation.app}}).ok);
    EXPECT_TRUE(client.waitForFinished(kCeilingMs));
}

INSTANTIATE_TEST_SUITE_P(Toolkits, UIActuatorDesktopTest, ::testing::Values(Toolkit::Qt, Toolkit::Gtk),
                         toolkitName);

} // namespace
