/*
 * Runs the tray controller against a fake tray icon, with a real speech service that is fed sample
 * audio and talks to a local test server. The fixture turns every icon change into an image and
 * counts the delegate's requests for the main window, so the tests compare what was shown with
 * frames drawn for known phases. Recording is started and stopped on the service, not on the
 * controller, which has to follow the service's state. Other tests read the context menu, its
 * texts in two languages and its playground window. The last ones check which top-level windows a
 * tray click may bring forward; when there is none, the delegate is asked for one.
 */
#include "App/MenuBarController.h"

#include "App/AppDelegate.h"
#include "App/AppURLRouter.h"
#include "App/MenuBarIcon.h"
#include "AudioSamples.h"
#include "Core/NotificationCenter.h"
#include "Platform/Fake/FakeInstanceBus.h"
#include "Platform/Fake/FakeInstanceChannel.h"
#include "Platform/Fake/FakeTrayIcon.h"
#include "Platform/InstallLayout.h"
#include "Platform/SampleAudio/SampleAudioInputDevice.h"
#include "Platform/UserDefaults.h"
#include "PreviewSupport/Playground/DSMotionPlaygroundWindow.h"
#include "PreviewSupport/Playground/DSPlayground.h"
#include "Services/Recording/SpeechRecordingService.h"
#include "TestServer.h"
#include "TranscribePeer.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Upper limit for one wait. A wait returns as soon as its condition holds, so only a failing test
// spends the full 15 seconds.
constexpr int kCeilingMs = 15000;
const QString kToken = QStringLiteral("tray-token");

bool waitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kCeilingMs);
}

bool hasDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Both this and expectedIcon convert to the same pixel format, so that comparing two images
// compares their pixels and not how they are stored. An icon without any size gives a null image.
QImage imageOf(const QIcon& icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty()) {
        return {};
    }
    return icon.pixmap(sizes.first()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Draws the frame with the same MenuBarIcon the application has, so the tests check which frame is
// shown and when, not what the drawing looks like.
QImage expectedIcon(bool isRecording, double phase)
{
    return MenuBarIcon().make(isRecording, phase).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The phases of the first `count` animation frames, added up tick by tick as the animation does.
std::vector<double> framePhases(int count)
{
    std::vector<double> phases;
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        // The step is added before the phase is stored, so the first frame is already one step in
        // and never phase 0. Repeated addition also keeps the rounding of a running sum, which i *
        // kPhaseStep might not match to the last bit.
        phase += MenuBarController::kPhaseStep;
        phases.push_back(phase);
    }
    return phases;
}

// A window named like the platform's status-bar or pop-up windows.
class TrayStatusBarWindow : public QWidget
{
    Q_OBJECT
};

// Q_OBJECT gives the class a name of its own in its meta-object; without it the window would
// report itself as a plain QWidget.
class MenuPopupWindow : public QWidget
{
    Q_OBJECT
};

class MenuBarControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server has to run before the service is built, because the service is given the
        // server's address in its constructor.
        ASSERT_TRUE(server.start().has_value());
        server.acceptToken(kToken);
        speech = std::make_unique<SpeechRecordingService>(device, server.wsBaseUrl());
        QObject::connect(&delegate, &AppDelegate::mainWindowRequested, &delegate,
                         [this] { ++openWindowCalls; });
        // Connected before any controller exists, so the icon set during construction is recorded
        // as well. The list only grows, and its order is the order in which the icons were shown.
        QObject::connect(&tray, &FakeTrayIcon::iconChanged, &tray, [this] { icons << imageOf(tray.icon()); });
    }

    // Runs after the test's local controller is gone, while the sample device and the server still
    // exist.
    void TearDown() override { speech->stopRecording(); }

    // The test holds the controller as a local variable, so it is destroyed before the tray, the
    // delegate and the service it was given.
    std::unique_ptr<MenuBarController> makeController(bool offersDeveloperEntries = true)
    {
        return std::make_unique<MenuBarController>(tray, delegate, *speech, offersDeveloperEntries);
    }

    // The count is the total since the fixture was set up, not the number of new icons; callers
    // add the frames they want to a size read earlier.
    bool waitForIcons(qsizetype count)
    {
        return waitUntil([&] { return icons.size() >= count; });
    }

    // Matches the whole visible text in the current language, so a retitled entry is no longer
    // found under its old text. Returns null when nothing matches.
    QAction* menuAction(const QString& text) const
    {
        for (QAction* action : tray.contextMenu()->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }

    QTemporaryDir dir;
    FakeInstanceBus bus;
    FakeInstanceChannel channel{bus};
    NotificationCenter center;
    AppURLRouter router{center};
    UserDefaults defaults{dir.filePath(QStringLiteral("Kestro.conf"))};
    // Members are initialised in the order they are declared, so the delegate has to stay below
    // the channel, router and defaults it takes.
    AppDelegate delegate{channel, router, defaults, QStringLiteral("kestro")};
    int openWindowCalls = 0;

    TestServer server;
    TranscribePeer peer{server};
    // 16000 mono frames at 16 kHz make one second of sound at a constant sample value of 800.
    SampleAudioInputDevice device{AudioStreamFormat{16000, 1, AudioStreamFormat::SampleFormat::Int16},
                                  AudioSamples::int16Frames(std::vector<qint16>(16000, 800)), 320};
    // A pointer, because the service can only be built in SetUp, once the server has an address.
    std::unique_ptr<SpeechRecordingService> speech;

    FakeTrayIcon tray;
    QList<QImage> icons;
};

} // namespace

TEST_F(MenuBarControllerTest, ShowsTheIdleIconUntilTheServiceRecordsThenAnimatesFromTheFirstFrame)
{
    const auto controller = makeController();
    EXPECT_TRUE(tray.isVisible());
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Kestro"));
    ASSERT_FALSE(icons.isEmpty());
    EXPECT_EQ(icons.constLast(), expectedIcon(false, 0));

    const qsizetype idleCount = icons.size();
    speech->startRecording(kToken);
    // With one idle icon recorded, this waits for four in all; entries 1, 2 and 3 must then show
    // one, two and three phase steps.
    ASSERT_TRUE(waitForIcons(idleCount + 3));
    const std::vector<double> phases = framePhases(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(icons[idleCount + i], expectedIcon(true, phases[i])) << "frame " << i;
    }
}

TEST_F(MenuBarControllerTest, StoppingShowsTheIdleIconAndTheNextRecordingStartsOverFromPhaseZero)
{
    const auto controller = makeController();
    speech->startRecording(kToken);
    // Four frames move the phase well away from its start, so a phase carried over into the next
    // recording would be noticed.
    ASSERT_TRUE(waitForIcons(icons.size() + 4));

    speech->stopRecording();
    const QImage idle = expectedIcon(false, 0);
    // Waits for the idle picture itself, since the number of frames drawn before the stop is not
    // fixed.
    ASSERT_TRUE(waitUntil([&] { return icons.constLast() == idle; }));

    const qsizetype stoppedCount = icons.size();
    speech->startRecording(kToken);
    ASSERT_TRUE(waitForIcons(stoppedCount + 2));
    const std::vector<double> phases = framePhases(2);
    EXPECT_EQ(icons[stoppedCount], expectedIcon(true, phases[0]));
    EXPECT_EQ(icons[stoppedCount + 1], expectedIcon(true, phases[1]));
}

// The recording flag is published on every assignment, so "recording" can arrive twice in a row;
// the animation must go on where it was instead of jumping back.
TEST_F(MenuBarControllerTest, ARepeatedRecordingValueKeepsThePhase)
{
    const auto controller = makeController();
    const qsizetype idleCount = icons.size();
    speech->startRecording(kToken);
    ASSERT_TRUE(waitForIcons(idleCount + 2));

    // Sends the duplicate by hand while the recording goes on.
    Q_EMIT speech->isRecordingChanged(true);
    ASSERT_TRUE(waitForIcons(icons.size() + 3));

    // Checks every frame since the start, however many came. Had the duplicate reset the phase
    // after two frames, the third would show one step instead of three.
    const qsizetype frames = icons.size() - idleCount;
    const std::vector<double> phases = framePhases(int(frames));
    for (qsizetype i = 0; i < frames; ++i) {
        EXPECT_EQ(icons[idleCount + i], expectedIcon(true, phases[size_t(i)])) << "frame " << i;
    }
}

TEST_F(MenuBarControllerTest, TheContextMenuOffersOpenPlaygroundAndQuitInThisOrder)
{
    const auto controller = makeController();
    ASSERT_NE(tray.contextMenu(), nullptr);
    const QList<QAction*> actions = tray.contextMenu()->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Открыть Kestro"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Стенд дизайна (dev)"));
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Завершить"));
    EXPECT_EQ(actions[3]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// The user's build offers no developer entry, not even when the voice layer's panel is offered.
TEST_F(MenuBarControllerTest, WithoutDeveloperEntriesTheMenuOffersOpenAndQuit)
{
    const auto controller = makeController(false);
    // The callback is offered and must still add nothing: open, separator and quit remain.
    controller->offerVoiceLayerHUD([] {});
    const QList<QAction*> actions = tray.contextMenu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Открыть Kestro"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Завершить"));
}

// The menu is built once; a new interface language retitles its entries, shown or not.
TEST_F(MenuBarControllerTest, TheMenuFollowsTheInterfaceLanguage)
{
    const auto controller = makeController();
    // The same action objects are read after each change of language, so the test also shows that
    // entries are retitled in place and not replaced.
    const QList<QAction*> actions = tray.contextMenu()->actions();
    ASSERT_EQ(actions.size(), 4);
    QTranslator english;
    ASSERT_TRUE(english.load(InstallLayout::current().translationsDir() + QStringLiteral("/kestro_en.qm")));

    QCoreApplication::installTranslator(&english);
    // Widgets receive the language change as a posted event; delivering it here spares the test a
    // run of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Open Kestro"));
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Quit"));

    QCoreApplication::removeTranslator(&english);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Открыть Kestro"));
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Завершить"));
}

TEST_F(MenuBarControllerTest, TheVoiceLayerPanelEntryStandsUnderThePlaygroundWhenOffered)
{
    const auto controller = makeController();
    int opened = 0;
    controller->offerVoiceLayerHUD([&opened] { ++opened; });
    const QList<QAction*> actions = tray.contextMenu()->actions();
    // The offered entry goes in at index 2 and moves the separator to 3 and the quit entry to 4.
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Стенд дизайна (dev)"));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Собеседник — прототип (dev)"));
    EXPECT_TRUE(actions[3]->isSeparator());
    actions[2]->trigger();
    EXPECT_EQ(opened, 1);

    QTranslator english;
    ASSERT_TRUE(english.load(InstallLayout::current().translationsDir() + QStringLiteral("/kestro_en.qm")));
    QCoreApplication::installTranslator(&english);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Companion — prototype (dev)"));
    QCoreApplication::removeTranslator(&english);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Собеседник — прототип (dev)"));
}

TEST_F(MenuBarControllerTest, OpenFromTheMenuWithoutAWindowAsksTheDelegateForTheMainWindow)
{
    const auto controller = makeController();
    QAction* open = menuAction(QStringLiteral("Открыть Kestro"));
    ASSERT_NE(open, nullptr);
    open->trigger();
    // Waits instead of checking at once, so the request may also arrive on a later turn of the
    // loop.
    EXPECT_TRUE(waitUntil([&] { return openWindowCalls == 1; }));
}

TEST_F(MenuBarControllerTest, ThePlaygroundItemOpensOnePlaygroundWindowAndReusesIt)
{
    const auto controller = makeController();
    const auto playgrounds = [] {
        QList<QWidget*> found;
        // The top-level list includes hidden windows, so a second playground would be counted even
        // if it were not visible.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String(DSMotionPlaygroundWindow::identifier)) {
                found << widget;
            }
        }
        return found;
    };
    QAction* playground = menuAction(QStringLiteral("Стенд дизайна (dev)"));
    ASSERT_NE(playground, nullptr);

    playground->trigger();
    ASSERT_EQ(playgrounds().size(), 1);
    QWidget* window = playgrounds().constFirst();
    EXPECT_TRUE(window->isVisible());

    window->hide();
    playground->trigger();
    EXPECT_EQ(playgrounds(), QList<QWidget*>{window});
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MenuBarControllerTest, ThePlaygroundWindowShowsBothPagesAndKeepsTheLastOneWhenClosed)
{
    const auto controller = makeController();
    QAction* playground = menuAction(QStringLiteral("Стенд дизайна (dev)"));
    ASSERT_NE(playground, nullptr);
    playground->trigger();
    EXPECT_EQ(tray.contextMenu()->actions().at(1), playground)
        << "the second item, under the one that opens Kestro";
    auto* root = qobject_cast<DSPlayground*>(DSMotionPlaygroundWindow::window());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->windowTitle(), QStringLiteral("Стенд дизайна"));
    root->setPage(DSPlayground::Page::motion);
    EXPECT_NE(root->motionPage(), nullptr);
    // The components page is set last, so it is the one expected when the window opens again.
    root->setPage(DSPlayground::Page::components);
    EXPECT_NE(root->componentsPage(), nullptr);

    root->close();
    EXPECT_FALSE(root->isVisible());
    playground->trigger();
    EXPECT_EQ(DSMotionPlaygroundWindow::window(), root) << "closing only hides the window";
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(root->page(), DSPlayground::Page::components);
    EXPECT_NE(root->componentsPage(), nullptr);
}

TEST_F(MenuBarControllerTest, ALeftClickWithOnlyPanelsAndThePlaygroundOpensTheMainWindow)
{
    const auto controller = makeController();
    // A visible panel and a visible playground must not count as the application's window; the
    // click has to fall through to the delegate.
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.show();
    DSMotionPlaygroundWindow::show();

    tray.click();
    EXPECT_TRUE(waitUntil([&] { return openWindowCalls == 1; }));
}

TEST_F(MenuBarControllerTest, ALeftClickBringsTheFirstOrdinaryWindowForward)
{
    if (!hasDisplay()) {
        GTEST_SKIP() << "needs an X11 display (run under xvfb-run)";
    }
    const auto controller = makeController();
    QWidget panel(nullptr, Qt::Tool);
    panel.show();
    QWidget first;
    first.setWindowTitle(QStringLiteral("first"));
    first.show();
    QWidget second;
    second.setWindowTitle(QStringLiteral("second"));
    second.show();
    // The second window is made active first, so that the first one becoming active can only
    // follow from the click.
    second.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second, kCeilingMs));
    ASSERT_EQ(MenuBarController::findAppWindow(), &first);

    tray.click();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&first, kCeilingMs));
    EXPECT_EQ(openWindowCalls, 0);
}

TEST(MenuBarControllerWindowsTest, PanelsPopUpsStatusBarsHiddenWindowsAndThePlaygroundAreNotAppWindows)
{
    struct Case
    {
        const char* name;
        std::function<QWidget*()> make;
    };
    const std::vector<Case> excluded = {
        {"tool window", [] { return new QWidget(nullptr, Qt::Tool); }},
        {"pop-up", [] { return new QWidget(nullptr, Qt::Popup); }},
        {"tooltip", [] { return new QWidget(nullptr, Qt::ToolTip); }},
        {"splash screen", [] { return new QWidget(nullptr, Qt::SplashScreen); }},
        {"outside the window manager", [] { return new QWidget(nullptr, Qt::X11BypassWindowManagerHint); }},
        {"status-bar class", [] { return new TrayStatusBarWindow; }},
        {"pop-up class", [] { return new MenuPopupWindow; }},
        {"playground",
         [] {
             auto* window = new QWidget;
             window->setObjectName(QLatin1String(DSMotionPlaygroundWindow::identifier));
             return window;
         }},
    };
    // Each window is built on its own turn and deleted before the next, so a wrong result points
    // to the case named in the message.
    for (const Case& c : excluded) {
        std::unique_ptr<QWidget> window(c.make());
        window->show();
        EXPECT_EQ(MenuBarController::findAppWindow(), nullptr) << c.name;
    }

    QWidget hidden;
    hidden.show();
    hidden.hide();
    EXPECT_EQ(MenuBarController::findAppWindow(), nullptr) << "hidden window";

    const std::vector<Case> ordinary = {
        {"window", [] { return new QWidget; }},
        {"dialog", [] { return new QWidget(nullptr, Qt::Dialog); }},
        {"named window",
         [] {
             auto* window = new QWidget;
             window->setObjectName(QStringLiteral("main"));
             return window;
         }},
        {"main window without a task-bar entry",
         [] {
             // Has the same flag as the excluded tool window; the object name "main" alone makes
             // it count.
             auto* window = new QWidget(nullptr, Qt::Tool);
             window->setObjectName(QStringLiteral("main"));
             return window;
         }},
    };
    for (const Case& c : ordinary) {
        std::unique_ptr<QWidget> window(c.make());
        window->show();
        EXPECT_EQ(MenuBarController::findAppWindow(), window.get()) << c.name;
    }
}

#include "MenuBarControllerTest.moc"
