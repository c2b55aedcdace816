#include "AssistantPeer.h"
#include "ChildProcessReaper.h"
#include "ClickTarget.h"
#include "DemoAccount.h"
#include "DesktopKind.h"
#include "DesktopRun.h"
#include "DesktopTextApplication.h"
#include "EndToEndSession.h"
#include "KestroSandbox.h"
#include "Platform/ModifierKeyMapping.h"
#include "TestServer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The voice companion between dictations on each desktop a user may have, in X11 mode and with its
// default settings: Xfce (xfwm4 with its compositor, xfce4-panel), GNOME Shell and KDE Plasma
// (kwin_x11, plasmashell). With the push-to-talk key the first-run wizard recommends, a dictation
// lands in a Qt text field with the capsule on screen; the companion's shortcut switches it on, its
// focus ring outlines the window in front and lets a click through to it, a question typed in the
// island reaches the assistant with the keyboard given back to that window on Enter and on Escape,
// and once the companion is off again the next dictation lands as the first did.
// A namespace of its own: this file shares a batch with the folder's other suites.
namespace DesktopCompanion {

namespace {

using namespace EndToEndSession;
using Kind = DesktopTextApplication::Kind;

constexpr int kCeilingMs = DesktopRun::kCeilingMs;
// Linux input key codes.
constexpr quint16 kLeftCtrl = ModifierKeyMapping::kLeftCtrl;
constexpr quint16 kLeftAlt = ModifierKeyMapping::kLeftAlt;
constexpr quint16 kSpace = 57;
constexpr quint16 kReturn = 28;
constexpr quint16 kEscape = 1;
// "hello"
constexpr quint16 kQuestionKeys[] = {35, 18, 38, 38, 24};
const auto kQuestion = QStringLiteral("hello");
const auto kDictated = QStringLiteral("Проверка диктовки.");
const auto kVoiceLayer = QStringLiteral("kestro.VoiceLayer");
// The ring's window reaches this far beyond the window it outlines.
constexpr int kRingInset = 6;
// How far below the island's window the middle of its input bar lies when the island is open: the
// shadow's margin, the body's bottom margin, the footer, the rows' spacing and half the bar.
constexpr int kInputBarFromBottom = 36 + 12 + 26 + 10 + 20;
// How long a window that has stopped moving keeps still before it counts as settled.
constexpr int kSettledMs = 500;
constexpr int kFieldClicks = 5;
constexpr int kFieldClickMs = 3000;
constexpr int kApproachSteps = 4;
constexpr int kApproachStepPx = 40;
constexpr int kHoverAttempts = 3;
constexpr int kHoverMs = 3000;
// Longer than a desktop notice stays once the pointer has left it.
constexpr int kNoticeGoesMs = 2000;

QString missingCasePart(Desktop desktop)
{
    if (const QString missing = missingPart(); !missing.isEmpty()) {
        return missing;
    }
    for (const QString& program :
         {missingProgram(desktop), DesktopTextApplication::missingProgram(Kind::QtField)}) {
        if (!program.isEmpty()) {
            return QStringLiteral("needs %1 (scripts/setup-deps)").arg(program);
        }
    }
    return {};
}

class DesktopCompanionTest : public ::testing::TestWithParam<Desktop>
{
protected:
    void SetUp() override
    {
        if (const QString missing = missingCasePart(GetParam()); !missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        ASSERT_TRUE(reaper.isActive());
        ASSERT_TRUE(forgetStoredSession());
        desktop = makeDesktop(GetParam());
        const QString error = desktop->start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << desktop->output().toStdString();
        ASSERT_EQ(DesktopRun::startSpeakerListener(speakerListener), QString());
        DemoAccount(server).install();
        ASSERT_TRUE(server.start());
        assistant = server.findChild<AssistantPeer*>();
        ASSERT_NE(assistant, nullptr);
        sandbox = std::make_unique<KestroSandbox>(server);
        // The key the first-run wizard recommends.
        sandbox->finishSetup(kLeftCtrl, true);
        ASSERT_TRUE(sandbox->isValid());
        run = std::make_unique<DesktopRun>(server, *sandbox);
        ASSERT_TRUE(run->x().isAvailable()) << "the display offers no XTEST";
        ASSERT_NO_FATAL_FAILURE(run->launchSignedIn());
        mainWindow = run->x().windowsOf(run->kestro().pid()).value(0);
    }

    void TearDown() override
    {
        if (HasFailure() && desktop) {
            std::cerr << "--- desktop output ---\n" << desktop->output().toStdString() << "--- end ---\n";
        }
        if (run) {
            run->stop(HasFailure());
        }
        field.reset();
        if (speakerListener.state() != QProcess::NotRunning) {
            speakerListener.kill();
            speakerListener.waitForFinished();
        }
        desktop.reset();
        forgetStoredSession();
    }

    X11Desktop& x() { return run->x(); }

    void pressCompanionShortcut()
    {
        x().press(kLeftCtrl);
        x().press(kLeftAlt);
        x().tap(kSpace);
        x().release(kLeftAlt);
        x().release(kLeftCtrl);
    }

    bool layerLogged(const QString& fragment)
    {
        return run->log().contains(run->kestro().pid(), kVoiceLayer, fragment);
    }

    // The application's viewable windows other than its main window.
    QList<quint64> overlays()
    {
        QList<quint64> windows = x().windowsOf(run->kestro().pid());
        windows.removeAll(mainWindow);
        return windows;
    }

    // The application's window that lies over the window as the focus ring does, grown by the ring's
    // inset on every side.
    std::optional<quint64> ringAround(quint64 window)
    {
        const std::optional<QRect> outlined = x().geometry(window);
        if (!outlined) {
            return std::nullopt;
        }
        for (const quint64 overlay : overlays()) {
            const std::optional<QRect> frame = x().geometry(overlay);
            if (frame &&
                frame->contains(outlined->adjusted(kRingInset, kRingInset, -kRingInset, -kRingInset)) &&
                frame->width() <= outlined->width() + 4 * kRingInset + 64) {
                return overlay;
            }
        }
        return std::nullopt;
    }

    // The application's window that hangs from the middle of the screen's top edge (below a panel
    // there, where the window manager keeps windows clear of it).
    std::optional<quint64> island()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (const quint64 overlay : overlays()) {
            const std::optional<QRect> frame = x().geometry(overlay);
            if (frame && frame->top() < screen.top() + screen.height() / 8 &&
                std::abs(frame->center().x() - screen.center().x()) <= 1) {
                return overlay;
            }
        }
        return std::nullopt;
    }

    // The application's other windows on screen, for failure messages.
    std::string overlayNote()
    {
        std::string note = run->stallNote() + "; the application's other windows on screen:";
        for (const quint64 overlay : overlays()) {
            const QRect frame = x().geometry(overlay).value_or(QRect());
            note += QStringLiteral(" %1 (%2,%3 %4x%5)")
                        .arg(overlay)
                        .arg(frame.x())
                        .arg(frame.y())
                        .arg(frame.width())
                        .arg(frame.height())
                        .toStdString();
        }
        return note;
    }

    // A dictation into the text field, which must then hold what it held before and the dictated
    // text after it; while the key is held, the capsule is on screen in the lower half of the screen.
    void dictateIntoTheField()
    {
        const QString before = field->text().value_or(QString());
        ASSERT_NO_FATAL_FAILURE(run->activate(fieldWindow));
        const int middle = QGuiApplication::primaryScreen()->geometry().center().y();
        ASSERT_NO_FATAL_FAILURE(run->dictate(kLeftCtrl, true, [&] {
            ASSERT_TRUE(run->waitUntil([&] {
                for (const quint64 overlay : overlays()) {
                    const std::optional<QRect> frame = x().geometry(overlay);
                    if (frame && frame->top() > middle) {
                        return true;
                    }
                }
                return false;
            })) << "no capsule on screen while the key is held"
                << overlayNote();
        }));
        const QString expected = before + kDictated;
        ASSERT_TRUE(run->waitUntil([&] { return field->text() == expected; }))
            << "expected: " << expected.toStdString()
            << "\nfound:    " << field->text().value_or(QStringLiteral("<unreadable>")).toStdString();
    }

    // Clicks the island's field, types the question and ends with the key; the island must give
    // the keyboard back to the text field, which must not have received the typing.
    void typeInTheIsland(quint16 endKey)
    {
        ASSERT_NO_FATAL_FAILURE(run->activate(fieldWindow));
        const QString before = field->text().value_or(QString());
        std::optional<quint64> islandWindow = island();
        ASSERT_TRUE(islandWindow) << "no island on screen" << overlayNote();
        // The island is closed while the pointer is elsewhere, and opens under it.
        moveAway();
        QRect closed;
        ASSERT_NO_FATAL_FAILURE(settle(*islandWindow, closed));
        ASSERT_NO_FATAL_FAILURE(hoverOver(*islandWindow, closed));
        QRect open;
        ASSERT_NO_FATAL_FAILURE(settle(*islandWindow, open));
        // The open island lies over the ring around the window in front.
        if (const std::optional<quint64> ring = ringAround(fieldWindow)) {
            EXPECT_TRUE(run->waitUntil([&] {
                return x().stackingPosition(*islandWindow).value_or(-1) >
                       x().stackingPosition(*ring).value_or(-1);
            })) << "the focus ring lies over the open island"
                << run->stallNote();
        }
        // The body grows into the opened window on a spring: the field is there once it has settled,
        // which a user sees before clicking; a click that came too early is made again.
        const auto islandActive = [&] { return x().activeWindow() == *islandWindow; };
        for (int attempt = 0; attempt < kFieldClicks && !islandActive(); ++attempt) {
            open = x().geometry(*islandWindow).value_or(open);
            x().click(open.center().x(), open.bottom() - kInputBarFromBottom);
            run->waitUntil(islandActive, kFieldClickMs);
        }
        ASSERT_TRUE(islandActive()) << "clicking the island's field did not give it the keyboard"
                                    << run->stallNote();
        for (const quint16 key : kQuestionKeys) {
            x().tap(key);
        }
        x().tap(endKey);
        ASSERT_TRUE(run->waitUntil([&] { return x().activeWindow() == fieldWindow; }))
            << "the island did not give the keyboard back" << run->stallNote();
        EXPECT_EQ(field->text().value_or(QString()), before) << "the typing landed in the text field";
    }

    // The pointer comes to the closed island as a hand brings it, in a few motions from below, and
    // rests on it. A notice of the desktop's own may lie over the island for a while (GNOME Shell's
    // banners hang at the top middle of the screen, and one stays while the pointer rests on it):
    // the pointer then moves away until the notice has gone. A hover that has not opened the island
    // after a while is moved on it again, as a user would. The island must open under it.
    void hoverOver(quint64 islandWindow, const QRect& closed)
    {
        const QPoint target(closed.center().x(), closed.top() + closed.height() / 2);
        QDeadlineTimer uncovered(kCeilingMs);
        for (;;) {
            for (int step = kApproachSteps; step >= 0; --step) {
                x().movePointer(target.x(), target.y() + step * kApproachStepPx);
            }
            if (x().pointerIsWithin(islandWindow) || uncovered.hasExpired()) {
                break;
            }
            moveAway();
            run->waitUntil([] { return false; }, kNoticeGoesMs);
        }
        const auto opened = [&] {
            return x().geometry(islandWindow).value_or(closed).height() > closed.height();
        };
        for (int attempt = 0; attempt < kHoverAttempts && !opened(); ++attempt) {
            x().movePointer(target.x() + (attempt % 2 == 0 ? 1 : -1), target.y());
            run->waitUntil(opened, kHoverMs);
        }
        const quint64 under = x().windowUnderPointer();
        ASSERT_TRUE(run->waitUntil(opened))
            << "the island did not open under the pointer; the pointer is over "
            << (x().pointerIsWithin(islandWindow)
                    ? std::string("the island")
                    : "window " + std::to_string(under) + " \"" + x().shownTitle(under).toStdString() + "\"")
            << overlayNote();
    }

    // The pointer in the lower half of the screen, over no overlay of the application's.
    void moveAway()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        x().movePointer(screen.center().x(), screen.bottom() - screen.height() / 4);
    }

    // Until the window has kept its place and size for a while, as after its motion has ended.
    void settle(quint64 window, QRect& frame)
    {
        QDeadlineTimer still(kSettledMs);
        ASSERT_TRUE(run->waitUntil([&] {
            const QRect now = x().geometry(window).value_or(QRect());
            if (now != frame) {
                frame = now;
                still.setRemainingTime(kSettledMs);
            }
            return !frame.isEmpty() && still.hasExpired();
        })) << "the window did not settle"
            << run->stallNote();
    }

    bool questionReachedTheAssistant()
    {
        for (const AssistantPeer::Connection& connection : assistant->connections()) {
            for (const QJsonObject& utterance : connection.ofType(QStringLiteral("utterance"))) {
                if (utterance.value(QLatin1String("text")).toString() == kQuestion) {
                    return true;
                }
            }
        }
        return false;
    }

    ChildProcessReaper reaper;
    std::unique_ptr<DesktopSession> desktop;
    QProcess speakerListener;
    TestServer server;
    AssistantPeer* assistant = nullptr;
    std::unique_ptr<KestroSandbox> sandbox;
    std::unique_ptr<DesktopRun> run;
    quint64 mainWindow = 0;
    std::unique_ptr<DesktopTextApplication> field;
    quint64 fieldWindow = 0;
};

} // namespace

TEST_P(DesktopCompanionTest, TheCompanionBetweenDictations)
{
    // The desktop shows the main window under the application's own name alone.
    EXPECT_EQ(x().shownTitle(mainWindow), QStringLiteral("Kestro"));

    field = std::make_unique<DesktopTextApplication>(Kind::QtField);
    ASSERT_TRUE(field->start()) << field->errors().toStdString();
    ASSERT_TRUE(run->waitUntil([&] {
        fieldWindow = field->window(x()).value_or(0);
        return fieldWindow != 0 && field->text().has_value();
    })) << "the text field is not ready"
        << run->stallNote();
    ASSERT_NO_FATAL_FAILURE(dictateIntoTheField());
    const QString dictated = field->text().value_or(QString());

    pressCompanionShortcut();
    ASSERT_TRUE(run->waitUntil([&] { return layerLogged(QStringLiteral("фаза: подключаюсь… → слушаю")); }))
        << "the shortcut did not switch the companion on" << run->stallNote();

    // The ring outlines the window in front and lets a click through to it.
    ClickTarget target(QStringLiteral("Документ"));
    ASSERT_TRUE(target.isOpen());
    ASSERT_NO_FATAL_FAILURE(run->activate(target.window()));
    std::optional<quint64> ring;
    ASSERT_TRUE(run->waitUntil([&] {
        ring = ringAround(target.window());
        return ring.has_value();
    })) << "no focus ring around the window in front"
        << overlayNote();
    target.takeClick();
    const QRect targetFrame = *x().geometry(target.window());
    x().click(targetFrame.center().x(), targetFrame.center().y());
    EXPECT_TRUE(run->waitUntil([&] { return target.takeClick(); }))
        << "the click did not pass through the ring" << run->stallNote();

    // A question typed in the island, sent with Enter; then typing left with Escape.
    ASSERT_NO_FATAL_FAILURE(typeInTheIsland(kReturn));
    EXPECT_TRUE(run->waitUntil([&] { return questionReachedTheAssistant(); }))
        << "the typed question did not reach the assistant" << run->stallNote();
    ASSERT_NO_FATAL_FAILURE(typeInTheIsland(kEscape));

    pressCompanionShortcut();
    ASSERT_TRUE(run->waitUntil([&] { return layerLogged(QStringLiteral("режим собеседника выключен")); }))
        << "the shortcut did not switch the companion off" << run->stallNote();
    // Whatever the companion's end still delivers has arrived before the next dictation.
    ASSERT_TRUE(run->waitUntil([&] { return run->overlayHidden(); }))
        << "the overlay still shows" << run->stallNote();
    std::optional<QString> settledText;
    QDeadlineTimer still(kSettledMs);
    ASSERT_TRUE(run->waitUntil([&] {
        if (field->text() != settledText) {
            settledText = field->text();
            still.setRemainingTime(kSettledMs);
        }
        return still.hasExpired();
    }));
    EXPECT_EQ(settledText, dictated) << "switching the companion on and off pasted into the field";
    ASSERT_NO_FATAL_FAILURE(dictateIntoTheField());
    EXPECT_FALSE(run->hasStalled()) << run->watchdog().longestStallReport().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopCompanionTest,
                         ::testing::Values(Desktop::Xfce, Desktop::Gnome, Desktop::Plasma), caseName);

} // namespace DesktopCompanion
