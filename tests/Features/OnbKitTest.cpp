/*
 * Exercises the onboarding buttons, artwork panels and window pinning through real widgets, using
 * synthetic input and grabbed images. Primary button colours are awaited with eventually() because
 * they settle over time, while text button colours are read at once. Panel tests compare pixels,
 * either with a known background colour or with a freshly made panel of the same size. The window
 * tests follow one screen widget through show, hide and delete, and check that the host's size
 * limits are taken over and given back.
 */
#include "../Shared/Eventually.h"
#include "Shared/Extensions/Color.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/OnboardingKit/OnbAsset.h"
#include "Shared/OnboardingKit/OnbIllustration.h"
#include "Shared/OnboardingKit/OnbLogo.h"
#include "Shared/OnboardingKit/OnbPanelBackground.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/OnboardingKit/OnbTextButton.h"
#include "Shared/OnboardingKit/OnboardingWindowConfigurator.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

void sendEnter(QWidget* widget)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// grab() renders the widget into a pixmap even when it was never shown, so the colour comes from
// its own painting and not from the screen.
QColor pixel(QWidget& widget, QPoint at)
{
    return widget.grab().toImage().pixelColor(at);
}

TEST(OnbPrimaryButton, DisabledIsGreyInertAndDoesNotLift)
{
    OnbPrimaryButton button(QStringLiteral("Продолжить"));
    button.setEnabled(false);
    button.resize(button.sizeHint());
    button.show();
    QSignalSpy clicked(&button, &OnbPrimaryButton::clicked);

    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    QTest::keyClick(&button, Qt::Key_Return);
    // Qt drops mouse and key input for a disabled widget but still delivers enter events, so the
    // hover flag can change here.
    sendEnter(&button);
    // Runs pending events once, so a click signal that arrived late would still be counted below.
    QTest::qWait(0);

    EXPECT_EQ(clicked.count(), 0);
    EXPECT_TRUE(button.isHovered()) << "the pointer is followed while disabled";
    EXPECT_TRUE(eventually([&] { return button.currentFill() == Onb::disabled(); }));
    EXPECT_EQ(button.currentLift(), 0.0);
}

TEST(OnbPrimaryButton, EnabledIsBlackAndDarkensAndLiftsUnderThePointer)
{
    OnbPrimaryButton button(QStringLiteral("Продолжить"));
    button.resize(button.sizeHint());
    button.show();
    EXPECT_EQ(button.currentFill(), Onb::text());

    sendEnter(&button);
    EXPECT_TRUE(eventually([&] { return button.currentFill() == Color::hex(0x2A2A2D); }));
    // The lift is read once, with no further waiting, so it must have reached its end by the time
    // the fill has.
    EXPECT_DOUBLE_EQ(button.currentLift(), 1.0);

    sendLeave(&button);
    EXPECT_TRUE(eventually([&] { return button.currentFill() == Onb::text(); }));
    EXPECT_DOUBLE_EQ(button.currentLift(), 0.0);
}

TEST(OnbPrimaryButton, BecomingEnabledUnderThePointerShowsTheHoverLook)
{
    OnbPrimaryButton button(QStringLiteral("Продолжить"));
    button.setEnabled(false);
    button.resize(button.sizeHint());
    button.show();
    // The pointer enters while the button is disabled and no second enter event follows, so the
    // button has to remember the hover and apply it when enabled.
    sendEnter(&button);
    button.setEnabled(true);
    EXPECT_TRUE(eventually([&] { return button.currentFill() == Color::hex(0x2A2A2D); }));
    EXPECT_DOUBLE_EQ(button.currentLift(), 1.0);
}

TEST(OnbPrimaryButton, HuggingWidthIsTheTitlePlusThirtyEachSide)
{
    OnbPrimaryButton button(QStringLiteral("Войти через браузер  ↗"));
    button.setFullWidth(false);
    button.setButtonHeight(52);
    const double title = QFontMetricsF(OnbPrimaryButton::titleFont()).horizontalAdvance(button.text());
    // The title's width is rounded up before the padding is added, so the text is never cut: an
    // advance of 170.2 gives 171 + 60 = 231.
    EXPECT_EQ(button.sizeHint().width(), static_cast<int>(std::ceil(title)) + 60);
    EXPECT_EQ(button.sizeHint().height(), 52 + 1) << "the capsule plus room for its lift";

    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    // Without this the layout's default margins would take part of the 500 and the width check
    // would fail.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* wide = new OnbPrimaryButton(QStringLiteral("OK"));
    layout->addWidget(wide);
    holder.resize(500, 100);
    holder.show();
    EXPECT_EQ(wide->width(), 500) << "full width fills the space offered";
}

TEST(OnbPrimaryButton, ReturnAndEnterPressIt)
{
    OnbPrimaryButton button(QStringLiteral("Продолжить"));
    QSignalSpy clicked(&button, &OnbPrimaryButton::clicked);
    // keyClick sends the key to the button itself, so it needs neither focus nor a visible window.
    // Return is the main key and Enter the keypad one.
    QTest::keyClick(&button, Qt::Key_Return);
    QTest::keyClick(&button, Qt::Key_Enter);
    EXPECT_EQ(clicked.count(), 2);
}

TEST(OnbTextButton, ColourAndUnderlineFollowVariantAndPointer)
{
    OnbTextButton plain(QStringLiteral("Сменить клавишу"));
    OnbTextButton strong(QStringLiteral("Открыть снова"), true);
    EXPECT_EQ(plain.currentColor(), Onb::muted());
    EXPECT_EQ(strong.currentColor(), Onb::text());
    EXPECT_FALSE(strong.currentFont().underline());

    sendEnter(&plain);
    sendEnter(&strong);
    // Each variant reacts in one way: the plain one darkens without an underline, the strong one
    // keeps its colour and gains the underline.
    EXPECT_EQ(plain.currentColor(), Onb::text());
    EXPECT_FALSE(plain.currentFont().underline());
    EXPECT_EQ(strong.currentColor(), Onb::text());
    EXPECT_TRUE(strong.currentFont().underline());

    sendLeave(&strong);
    EXPECT_FALSE(strong.currentFont().underline());
}

TEST(OnbLogo, TileTakesTheTopNineTenths)
{
    OnbLogo logo(80);
    EXPECT_EQ(logo.size(), QSize(80, 80));
    // Nine tenths of 80 is 72, which leaves 8 free below the tile.
    EXPECT_EQ(logo.tileRect(), QRectF(0, 0, 80, 72));
    EXPECT_DOUBLE_EQ(logo.tileRadius(), 16.8);
}

TEST(OnbAssets, LogoAndSignInIllustrationAreBundled)
{
    EXPECT_TRUE(OnbAsset::has(QStringLiteral("logo")));
    EXPECT_TRUE(OnbAsset::has(QStringLiteral("onb-login")));
    // The bare name is found above, so this shows that a name with a parent path is not resolved
    // to the same asset.
    EXPECT_FALSE(OnbAsset::has(QStringLiteral("../logo")));
}

TEST(OnbIllustration, ImageCoversThePanelWhateverItsShape)
{
    // The artwork's own ground differs from the panel colour, so any uncovered strip would show.
    const QColor panel = Qt::red;
    // A picture merely fitted inside would leave strips at the sides or at the top and bottom,
    // depending on the panel's shape. Tall, wide and narrow panels cover both cases, and the
    // corners lie in either kind of strip.
    for (const QSize size : {QSize(440, 716), QSize(900, 300), QSize(200, 900)}) {
        OnbIllustration illustration(QStringLiteral("onb-login"), panel);
        illustration.resize(size);
        const QImage image = illustration.grab().toImage();
        for (const QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                                    QPoint(size.width() - 1, size.height() - 1)}) {
            EXPECT_NE(image.pixelColor(corner), panel) << size.width() << "x" << size.height();
        }
    }
}

// The panel keeps its picture per size: one resized after it was painted, or shown and resized
// again before its first paint (a window's size settles after it is shown, while the first picture
// is being drawn ahead), shows what a panel made at that size shows.
TEST(OnbIllustration, APanelShowsThePictureOfItsPresentSize)
{
    const QColor panel = Color::hex(0xB9ACE6);
    // The reference picture: a new panel that gets its size before its first paint, so it has no
    // earlier picture to reuse.
    const auto freshAt = [&](QSize size) {
        OnbIllustration fresh(QStringLiteral("onb-login"), panel);
        fresh.resize(size);
        return fresh.grab().toImage();
    };
    const QList<QSize> sizes = {QSize(440, 716), QSize(900, 300), QSize(200, 900)};
    // One panel goes through all the sizes, so a picture kept from the previous size would differ
    // from the reference.
    OnbIllustration resizedAfterPaint(QStringLiteral("onb-login"), panel);
    for (const QSize size : sizes) {
        resizedAfterPaint.resize(size);
        EXPECT_EQ(resizedAfterPaint.grab().toImage(), freshAt(size)) << size.width() << "x" << size.height();
    }

    for (const QSize settled : sizes) {
        OnbIllustration shown(QStringLiteral("onb-login"), panel);
        // This size is not in the list, so the resize after show() is a real change in each round.
        shown.resize(QSize(440, 680));
        shown.show();
        shown.resize(settled);
        // Delivers just the calls queued to this panel, so work queued for the first size gets its
        // chance to run before the grab and must not replace the picture for the settled size.
        QCoreApplication::sendPostedEvents(&shown, QEvent::MetaCall);
        EXPECT_EQ(shown.grab().toImage(), freshAt(settled)) << settled.width() << "x" << settled.height();
        shown.resize(sizes[0]);
        EXPECT_EQ(shown.grab().toImage(), freshAt(sizes[0]));
    }
}

TEST(OnbIllustration, UnknownImageLeavesTheBackground)
{
    OnbIllustration illustration(QStringLiteral("missing"), Color::hex(0xB9ACE6));
    illustration.resize(100, 100);
    EXPECT_EQ(pixel(illustration, QPoint(50, 50)), Color::hex(0xB9ACE6));
}

TEST(OnbPanelBackground, GlowFadesOutAtItsRadius)
{
    OnbPanelBackground background;
    background.resize(1000, 1000);
    const QImage image = background.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), OnbPanelBackground::flatColor());
    // This point is at y 155, straight above the centre by 345, where the glow must have faded to
    // exactly the flat colour.
    EXPECT_EQ(image.pixelColor(500, 500 - 345), OnbPanelBackground::flatColor());
    const QColor centre = image.pixelColor(500, 500);
    EXPECT_NE(centre, OnbPanelBackground::flatColor());
    EXPECT_LT(centre.red(), OnbPanelBackground::flatColor().red()) << "tinted towards the accent";
}

TEST(OnboardingWindowConfigurator, PinsTheHostWindowWhileTheScreenIsShown)
{
    QWidget window;
    // A minimum other than the default lets the later checks tell a restored value from one that
    // was merely cleared. The maximum stays at Qt's default, QWIDGETSIZE_MAX.
    window.setMinimumSize(300, 200);
    window.resize(900, 600);
    auto* layout = new QVBoxLayout(&window);
    auto* screen = new QWidget;
    layout->addWidget(screen);
    // The layout has already made the screen a child of the window, so there is a host to pin once
    // it is shown.
    fixedOnboardingWindow(screen);
    window.show();
    EXPECT_EQ(window.size(), Onb::windowSize);
    EXPECT_EQ(window.minimumSize(), Onb::windowSize);
    EXPECT_EQ(window.maximumSize(), Onb::windowSize);

    // Hiding the screen alone must release the limits, while the window itself stays open.
    screen->hide();
    EXPECT_EQ(window.minimumSize(), QSize(300, 200));
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    window.resize(1200, 800);
    EXPECT_EQ(window.size(), QSize(1200, 800)) << "resizable again";

    screen->show();
    EXPECT_EQ(window.size(), Onb::windowSize);
    // Deleting a screen that is still shown must release the window too. The checks follow
    // directly, so the release cannot wait for the event loop.
    delete screen;
    EXPECT_EQ(window.minimumSize(), QSize(300, 200));
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST(OnboardingWindowConfigurator, KeepsTheWindowsTopLeftCorner)
{
    QWidget window;
    window.setGeometry(120, 140, 800, 500);
    auto* layout = new QVBoxLayout(&window);
    auto* screen = new QWidget;
    layout->addWidget(screen);
    fixedOnboardingWindow(screen);
    window.show();
    // geometry() leaves out the window frame, just as setGeometry() does, so the two positions can
    // be compared directly.
    EXPECT_EQ(window.geometry().topLeft(), QPoint(120, 140));
    EXPECT_EQ(window.size(), Onb::windowSize);
}

} // namespace
