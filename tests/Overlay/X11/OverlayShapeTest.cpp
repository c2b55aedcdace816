#include "Features/Indicator/ErrorCardView.h"
#include "Features/Indicator/OverlayWindowController.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/UserDefaults.h"
#include "Platform/X11/X11CompositorStatus.h"

#include <gtest/gtest.h>

#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <optional>

#include <X11/Xlib.h>

#undef None
#undef Bool
#undef Status

namespace {

constexpr int kCeilingMs = 10000;
const QColor kDesktop(40, 170, 90);

Display* display()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// What the screen shows at the corners of the panel's window, one pixel in from each.
QList<QColor> cornersOnScreen(const QWidget& panel)
{
    const QRect frame = panel.geometry();
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                            .toImage();
    const QRect inner = QRect(QPoint(0, 0), shot.size()).adjusted(1, 1, -2, -2);
    return {shot.pixelColor(inner.topLeft()), shot.pixelColor(inner.topRight()),
            shot.pixelColor(inner.bottomLeft()), shot.pixelColor(inner.bottomRight())};
}

bool showsTheDesktopAtItsCorners(const QWidget& panel)
{
    const QList<QColor> corners = cornersOnScreen(panel);
    return std::all_of(corners.begin(), corners.end(), [](const QColor& color) { return color == kDesktop; });
}

// Some pixel of the window is the panel's own drawing, not the desktop behind it.
bool drawsSomething(const QWidget& panel)
{
    const QRect frame = panel.geometry();
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                            .toImage();
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y) != kDesktop) {
                return true;
            }
        }
    }
    return false;
}

// A compositing manager as far as the selection is concerned: a window of this client owns
// _NET_WM_CM_S<screen> until it is destroyed.
class CompositorOwner
{
public:
    CompositorOwner()
    {
        Display* x = display();
        m_window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(x));
        XSetSelectionOwner(x, XInternAtom(x, name.constData(), False), m_window, CurrentTime);
        XSync(x, False);
    }
    ~CompositorOwner()
    {
        XDestroyWindow(display(), m_window);
        XSync(display(), False);
    }
    CompositorOwner(const CompositorOwner&) = delete;
    CompositorOwner& operator=(const CompositorOwner&) = delete;

private:
    Window m_window = 0;
};

// A plain desktop of one colour under the overlay, on a display without a compositor.
class OverlayShapeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!display()) {
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        }
        m_compositor.emplace();
        if (m_compositor->isRunning()) {
            GTEST_SKIP() << "a compositor runs on this display";
        }
        m_desktop.setWindowFlags(Qt::FramelessWindowHint);
        m_desktop.setAutoFillBackground(true);
        QPalette palette = m_desktop.palette();
        palette.setColor(QPalette::Window, kDesktop);
        m_desktop.setPalette(palette);
        m_desktop.setGeometry(QGuiApplication::primaryScreen()->geometry());
        m_desktop.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_desktop));
        m_controller.emplace(model, &tracker, m_defaults);
        m_controller->followCompositor(*m_compositor);
    }

    RecordingOverlayModel model;
    FakeActiveWindowTracker tracker;
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath("Kestro.conf")};
    QWidget m_desktop;
    std::optional<X11CompositorStatus> m_compositor;
    std::optional<OverlayWindowController> m_controller;
};

} // namespace

// Without a compositor the clear pixels of a translucent window would come out opaque: the capsule
// and the error card above it are cut to what they draw, and the desktop shows at their corners.
TEST_F(OverlayShapeTest, PanelsShowTheDesktopAtTheirCornersWithoutACompositor)
{
    const OverlayPanel& capsule = m_controller->capsulePanel().panel();
    const OverlayPanel& text = m_controller->textPanel().panel();

    model.setState(OverlayState::listening());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_controller->capsulePanel().isShown(); }, kCeilingMs));
    EXPECT_TRUE(capsule.isShaped());
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheDesktopAtItsCorners(capsule); }, kCeilingMs))
        << "listening";
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawsSomething(capsule); }, kCeilingMs));

    model.setState(OverlayState::error(OverlayError::microphonePermission()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_controller->capsulePanel().isShown() && m_controller->textPanel().isShown(); },
        kCeilingMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheDesktopAtItsCorners(capsule); }, kCeilingMs)) << "error";
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheDesktopAtItsCorners(text); }, kCeilingMs))
        << "error card";
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawsSomething(text); }, kCeilingMs));
    // The card's soft shadow would only darken the cut edge.
    const auto* card = text.findChild<ErrorCardView*>();
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->graphicsEffect());
    EXPECT_FALSE(card->graphicsEffect()->isEnabled());
}

// A compositor that starts while the overlay runs gets translucent panels with their shadows, and
// one that stops leaves them cut to their outline again.
TEST_F(OverlayShapeTest, PanelsFollowACompositorThatStartsAndStops)
{
    const OverlayPanel& text = m_controller->textPanel().panel();
    model.setState(OverlayState::error(OverlayError::microphonePermission()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_controller->textPanel().isShown(); }, kCeilingMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text.windowHandle()->mask().isEmpty(); }, kCeilingMs));
    const auto* card = text.findChild<ErrorCardView*>();
    ASSERT_TRUE(card);

    QSignalSpy changes(&*m_compositor, &CompositorStatus::runningChanged);
    std::optional<CompositorOwner> owner;
    owner.emplace();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_compositor->isRunning(); }, kCeilingMs));
    EXPECT_FALSE(m_controller->capsulePanel().panel().isShaped());
    EXPECT_FALSE(text.isShaped());
    EXPECT_TRUE(text.windowHandle()->mask().isEmpty());
    EXPECT_TRUE(card->graphicsEffect()->isEnabled());

    owner.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_compositor->isRunning(); }, kCeilingMs));
    EXPECT_TRUE(text.isShaped());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !text.windowHandle()->mask().isEmpty(); }, kCeilingMs));
    EXPECT_FALSE(card->graphicsEffect()->isEnabled());
    EXPECT_EQ(changes.size(), 2);
}
