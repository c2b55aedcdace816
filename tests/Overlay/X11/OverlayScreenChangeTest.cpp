#include "Features/Indicator/OverlayWindowController.h"

#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/Overlay/X11OverlayWindowHints.h"
#include "Platform/UserDefaults.h"
#include "Shared/Panels/OverlayPlacement.h"

#include "PrivateWindowManager.h"
#include "X11WindowPlace.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <optional>

#include <X11/Xlib.h>

#undef None
#undef Bool
#undef Status

namespace {

constexpr int kCeilingMs = 10000;
const QString kSmallMode = QStringLiteral("1600x900");
const QString kFirstMonitor = QStringLiteral("kestro-left");
const QString kSecondMonitor = QStringLiteral("kestro-right");

// A monitor's geometry as xrandr takes it, at 4 pixels a millimetre.
QString monitorGeometry(const QRect& area)
{
    return QStringLiteral("%1/%2x%3/%4+%5+%6")
        .arg(area.width())
        .arg(area.width() / 4)
        .arg(area.height())
        .arg(area.height() / 4)
        .arg(area.x())
        .arg(area.y());
}

Display* display()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The display's outputs and monitors changed the way a user's xrandr changes them. Whatever it
// changed is undone when it goes, so the display is left as the test found it.
class RandRChanges
{
public:
    RandRChanges()
    {
        const QString query = run({QStringLiteral("--query")}).value_or(QString());
        const QRegularExpression connected(
            QStringLiteral("^(\\S+) connected (?:primary )?(\\d+)x(\\d+)\\+0\\+0"),
            QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = connected.match(query);
        if (match.hasMatch()) {
            m_output = match.captured(1);
            m_mode = match.captured(2) + QLatin1Char('x') + match.captured(3);
        }
    }
    ~RandRChanges()
    {
        if (m_secondMonitor) {
            join();
        }
        if (m_smallMode || m_resized) {
            run({QStringLiteral("--output"), m_output, QStringLiteral("--mode"), m_mode});
            run({QStringLiteral("--fb"), m_mode});
        }
        if (m_smallMode) {
            run({QStringLiteral("--delmode"), m_output, kSmallMode});
            run({QStringLiteral("--rmmode"), kSmallMode});
        }
    }
    RandRChanges(const RandRChanges&) = delete;
    RandRChanges& operator=(const RandRChanges&) = delete;

    // The display has one output at 1920×1080 and xrandr to change it.
    bool isUsable() const { return !m_output.isEmpty() && m_mode == QLatin1String("1920x1080"); }

    // The output takes the mode of 1600×900, as `xrandr --output <o> --mode 1600x900` does.
    bool shrink()
    {
        run({QStringLiteral("--newmode"), kSmallMode, "0", "1600", "0", "0", "0", "900", "0", "0", "0"});
        run({QStringLiteral("--addmode"), m_output, kSmallMode});
        m_smallMode = true;
        return run({QStringLiteral("--output"), m_output, QStringLiteral("--mode"), kSmallMode}).has_value();
    }
    // The screen's size set as `xrandr --fb <w>x<h>` sets it. Smaller than the output's mode,
    // xrandr switches the output off to shrink the screen and then cannot switch it on again: the
    // screen has the new size and no monitor.
    void resizeScreen(const QSize& size)
    {
        m_resized = true;
        run({QStringLiteral("--fb"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height())});
    }
    // The output back at its own mode, and the screen at its size.
    bool restore()
    {
        const bool mode =
            run({QStringLiteral("--output"), m_output, QStringLiteral("--mode"), m_mode}).has_value();
        return run({QStringLiteral("--fb"), m_mode}).has_value() && mode;
    }
    // The output's area shown as two monitors side by side, its left and right halves, as a
    // second monitor coming beside the first looks to the application (the pointer reaches both,
    // since both lie on the output); the right one primary when asked.
    bool split(bool rightPrimary)
    {
        m_secondMonitor = true;
        return run({QStringLiteral("--setmonitor"), kFirstMonitor, monitorGeometry(kLeftHalf), m_output})
                   .has_value() &&
               run({QStringLiteral("--setmonitor"),
                    (rightPrimary ? QStringLiteral("*") : QString()) + kSecondMonitor,
                    monitorGeometry(kRightHalf), QStringLiteral("none")})
                   .has_value();
    }
    // One monitor again, the output's own.
    bool join()
    {
        m_secondMonitor = false;
        const bool second = run({QStringLiteral("--delmonitor"), kSecondMonitor}).has_value();
        return run({QStringLiteral("--delmonitor"), kFirstMonitor}).has_value() && second;
    }

    static constexpr QRect kLeftHalf{0, 0, 960, 1080};
    static constexpr QRect kRightHalf{960, 0, 960, 1080};

private:
    static std::optional<QString> run(const QStringList& arguments)
    {
        const QString xrandr = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
        if (xrandr.isEmpty()) {
            return std::nullopt;
        }
        QProcess process;
        process.start(xrandr, arguments);
        if (!process.waitForFinished(kCeilingMs) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            return std::nullopt;
        }
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    QString m_output;
    QString m_mode;
    bool m_smallMode = false;
    bool m_resized = false;
    bool m_secondMonitor = false;
};

std::optional<QRect> serverGeometry(const QWidget& window)
{
    return viewablePlace(display(), static_cast<unsigned long>(window.winId()));
}

// The panel rests at the frame the screen's area gives its size, in Qt's view and the server's.
::testing::AssertionResult restsAtBottomCentre(const AnimatedOverlayPanel& panel, const QRect& screen)
{
    QRect expected;
    const bool reached = QTest::qWaitFor(
        [&] {
            expected = OverlayPlacement::capsuleFrame(panel.frame().size(), screen, screen, false);
            return panel.isShown() && panel.frame() == expected && serverGeometry(panel.panel()) == expected;
        },
        kCeilingMs);
    if (reached) {
        return ::testing::AssertionSuccess();
    }
    const std::optional<QRect> server = serverGeometry(panel.panel());
    return ::testing::AssertionFailure()
           << "the panel is headed for " << panel.frame().x() << ',' << panel.frame().y() << ' '
           << panel.frame().width() << 'x' << panel.frame().height() << ", the server has it at "
           << (server ? server->x() : -1) << ',' << (server ? server->y() : -1) << "; bottom centre of "
           << screen.width() << 'x' << screen.height() << '+' << screen.x() << '+' << screen.y() << " is "
           << expected.x() << ',' << expected.y();
}

bool qtSees(const QList<QRect>& screens)
{
    return QTest::qWaitFor(
        [&] {
            QList<QRect> seen;
            for (const QScreen* screen : QGuiApplication::screens()) {
                seen.append(screen->geometry());
            }
            return seen.size() == screens.size() &&
                   std::all_of(screens.begin(), screens.end(),
                               [&](const QRect& s) { return seen.contains(s); });
        },
        kCeilingMs);
}

// On a bare display and under a window manager (xfwm4, which moves the windows it manages when
// the screens change), with the panels' own window hints.
class OverlayScreenChangeTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (!display() || !m_randr.isUsable()) {
            GTEST_SKIP() << "needs an X server of one 1920x1080 output (Xvfb) and xrandr";
        }
        if (GetParam()) {
            const QString failure = m_windowManager.start();
            ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        }
        m_controller.emplace(m_model, &m_tracker, m_defaults);
        m_controller->setWindowHints(m_hints);
    }

    void TearDown() override
    {
        m_controller.reset();
        if (m_randr.isUsable()) {
            m_randr.restore();
        }
    }

    const AnimatedOverlayPanel& capsule() const { return m_controller->capsulePanel(); }

    // The capsule hidden and faded out.
    bool hideCapsule()
    {
        m_model.setState(OverlayState::hidden());
        return QTest::qWaitFor([&] { return !capsule().isShown() && !capsule().isFadingOut(); }, kCeilingMs);
    }

    RandRChanges m_randr;
    PrivateWindowManager m_windowManager;
    X11OverlayWindowHints m_hints;
    RecordingOverlayModel m_model;
    FakeActiveWindowTracker m_tracker;
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath("Kestro.conf")};
    std::optional<OverlayWindowController> m_controller;
};

const QRect kFull{0, 0, 1920, 1080};
const QRect kSmall{0, 0, 1600, 900};

} // namespace

// The screen shrinks and grows again under a shown capsule, and under a hidden one that shows next.
TEST_P(OverlayScreenChangeTest, TheCapsuleStaysAtTheBottomCentreAcrossAScreenSizeChange)
{
    m_model.setState(OverlayState::listening());
    ASSERT_TRUE(restsAtBottomCentre(capsule(), kFull));

    ASSERT_TRUE(m_randr.shrink());
    ASSERT_TRUE(qtSees({kSmall}));
    EXPECT_TRUE(restsAtBottomCentre(capsule(), kSmall));

    ASSERT_TRUE(hideCapsule());
    ASSERT_TRUE(m_randr.restore());
    ASSERT_TRUE(qtSees({kFull}));
    m_model.setState(OverlayState::listening());
    EXPECT_TRUE(restsAtBottomCentre(capsule(), kFull));

    ASSERT_TRUE(hideCapsule());
    ASSERT_TRUE(m_randr.shrink());
    ASSERT_TRUE(qtSees({kSmall}));
    m_model.setState(OverlayState::listening());
    EXPECT_TRUE(restsAtBottomCentre(capsule(), kSmall));
}

// `xrandr --fb 1600x900` leaves the screen at that size with its output off: the capsule stands at
// the bottom centre of the screen there is, shown then or later.
TEST_P(OverlayScreenChangeTest, TheCapsuleStaysAtTheBottomCentreOfAScreenLeftWithoutAMonitor)
{
    m_model.setState(OverlayState::listening());
    ASSERT_TRUE(restsAtBottomCentre(capsule(), kFull));

    m_randr.resizeScreen(kSmall.size());
    EXPECT_TRUE(restsAtBottomCentre(capsule(), kSmall));

    ASSERT_TRUE(hideCapsule());
    m_model.setState(OverlayState::listening());
    EXPECT_TRUE(restsAtBottomCentre(capsule(), kSmall));
}

// A second monitor comes beside the first, becomes the primary one and goes again; the capsule
// stands at the bottom centre of the monitor under the pointer throughout.
TEST_P(OverlayScreenChangeTest, TheCapsuleFollowsAMonitorThatComesAndGoes)
{
    const QRect left = RandRChanges::kLeftHalf;
    const QRect right = RandRChanges::kRightHalf;
    QCursor::setPos(400, 500);
    m_model.setState(OverlayState::listening());
    ASSERT_TRUE(restsAtBottomCentre(capsule(), kFull));

    for (const bool primary : {false, true}) {
        SCOPED_TRACE(primary ? "the second monitor primary" : "the second monitor beside");
        ASSERT_TRUE(m_randr.split(primary));
        ASSERT_TRUE(qtSees({left, right}));
        EXPECT_TRUE(restsAtBottomCentre(capsule(), left));
        QCursor::setPos(1500, 500);
        EXPECT_TRUE(restsAtBottomCentre(capsule(), right));

        ASSERT_TRUE(m_randr.join());
        ASSERT_TRUE(qtSees({kFull}));
        EXPECT_TRUE(restsAtBottomCentre(capsule(), kFull));
        QCursor::setPos(400, 500);
    }

    // The same while the capsule is hidden: it shows on the monitor under the pointer.
    ASSERT_TRUE(hideCapsule());
    ASSERT_TRUE(m_randr.split(true));
    ASSERT_TRUE(qtSees({left, right}));
    QCursor::setPos(1500, 500);
    m_model.setState(OverlayState::listening());
    EXPECT_TRUE(restsAtBottomCentre(capsule(), right));
    ASSERT_TRUE(hideCapsule());
    ASSERT_TRUE(m_randr.join());
    ASSERT_TRUE(qtSees({kFull}));
    m_model.setState(OverlayState::listening());
    EXPECT_TRUE(restsAtBottomCentre(capsule(), kFull));
}

INSTANTIATE_TEST_SUITE_P(Desktops, OverlayScreenChangeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderAWindowManager" : "OnABareDisplay";
                         });
