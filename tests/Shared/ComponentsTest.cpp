/*
 * Exercises the shared widgets mostly through the state they report, such as matches, colours,
 * size hints and accessible names, so few of them need to be on screen. Hover is simulated by
 * enter(), and looks that switch at once are read straight after it. Values that animate, or that
 * depend on the window being exposed, are waited for with eventually(). The Shimmer sweep and
 * ActivitySpinner tests also change state outside their widgets, an environment variable and the X
 * server's mapping of a window, so the order of their steps matters.
 */
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Components/D2AddButton.h"
#include "Shared/Components/D2Card.h"
#include "Shared/Components/D2ConfigButton.h"
#include "Shared/Components/D2DestructiveButton.h"
#include "Shared/Components/D2IconButton.h"
#include "Shared/Components/D2StatusLabel.h"
#include "Shared/Components/D2Sub.h"
#include "Shared/Components/D2Tag.h"
#include "Shared/Components/HighlightedText.h"
#include "Shared/Components/KSProgressBar.h"
#include "Shared/Components/Shimmer.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"

#include "Eventually.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

// Delivers the event synchronously, so the widget has handled it when this returns and the caller
// can check the hover look on the next line. No real pointer is involved, so the widget need not
// be shown, and no Leave follows by itself.
void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(widget, &event);
}

struct HighlightCase
{
    const char* text;
    std::optional<QString> highlight;
    // Start and length of the match, counted in QString's UTF-16 units and not in the bytes of the
    // UTF-8 literal; nullopt means nothing is marked.
    std::optional<std::pair<int, int>> expected;
};

class HighlightedTextMatch : public ::testing::TestWithParam<HighlightCase>
{};

TEST_P(HighlightedTextMatch, MarksTheFirstOccurrenceIgnoringCaseOnly)
{
    const HighlightCase& c = GetParam();
    HighlightedText text(QString::fromUtf8(c.text), c.highlight);
    EXPECT_EQ(text.match(), c.expected) << c.text;
}

// In the first row both words match, and the earlier one wins with (0, 7). The accent rows show
// that folding stops at case: "é" skips the plain e at index 3 and matches at 8, while "e" finds
// nothing in "café". A null string and an absent highlight both give no match.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighlightedTextMatch,
    ::testing::Values(HighlightCase{"отправь и отправь", QStringLiteral("ОТПРАВЬ"), std::make_pair(0, 7)},
                      HighlightCase{"cafe café", QStringLiteral("é"), std::make_pair(8, 1)},
                      HighlightCase{"café", QStringLiteral("e"), std::nullopt},
                      HighlightCase{"текст", QStringLiteral("текст"), std::make_pair(0, 5)},
                      HighlightCase{"текст", QString(), std::nullopt},
                      HighlightCase{"текст", std::nullopt, std::nullopt},
                      HighlightCase{"текст", QStringLiteral("нет"), std::nullopt}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(HighlightedText, AWrappedPhraseGetsOneBoxPerLine)
{
    HighlightedText text(QStringLiteral("раз два три четыре пять шесть семь восемь"),
                         QStringLiteral("три четыре пять шесть семь"));
    const QList<QRectF> oneLine = text.highlightBoxes(2000);
    ASSERT_EQ(oneLine.size(), 1);
    // The phrase spans several words, so at 140 it breaks across lines and needs at least two
    // boxes, where 2000 left it on one line. The exact count depends on the font, hence the lower
    // bound.
    const QList<QRectF> wrapped = text.highlightBoxes(140);
    EXPECT_GE(wrapped.size(), 2);
    text.setSuffix(QStringLiteral("|"));
    EXPECT_EQ(text.accessibleName(), QStringLiteral("раз два три четыре пять шесть семь восемь|"));
}

// Unlike HighlightedText, this match respects case: "ГОЛОСОМ" is not found in "голосом". A phrase
// longer than the text gives no match either.
TEST(D2Sub, MatchIsExact)
{
    EXPECT_EQ(D2Sub(QStringLiteral("голосом и голосом"), QStringLiteral("голосом")).match(),
              std::make_pair(0, 7));
    EXPECT_EQ(D2Sub(QStringLiteral("голосом"), QStringLiteral("ГОЛОСОМ")).match(), std::nullopt);
    EXPECT_EQ(D2Sub(QStringLiteral("голос"), QStringLiteral("голосом")).match(), std::nullopt);
}

TEST(KSProgressBar, ClampsAndRoundsByHeight)
{
    EXPECT_EQ(KSProgressBar(-0.5).shownFraction(), 0.0);
    EXPECT_EQ(KSProgressBar(1.7).shownFraction(), 1.0);
    EXPECT_EQ(KSProgressBar(0.3, 10).cornerRadius(), 5.0);
    EXPECT_EQ(KSProgressBar(0.3).cornerRadius(), 3.0);
    // The constructor shows its value directly, but setProgress() may take time to arrive, so the
    // new fraction is waited for. It must end at exactly 0.8.
    KSProgressBar bar(0.2);
    bar.setProgress(0.8);
    ASSERT_TRUE(eventually([&] { return bar.shownFraction() == 0.8; }));
}

TEST(Shimmer, BandIsOpaqueAtItsCentreAndDimElsewhere)
{
    // Phase 0.4 puts the band's centre at 3 * 0.4 - 1 = 0.2 along the diagonal.
    EXPECT_DOUBLE_EQ(Shimmer::maskAt(0.2, 0.4), 1.0);
    // At phase 0 the centre lies at -1, outside the widget. The far corner gets the dim level 0.4,
    // while the near corner still catches the band's edge: 0.4 + 0.6 * 0.01667 / 0.25 = 0.44.
    EXPECT_DOUBLE_EQ(Shimmer::maskAt(1.0, 0.0), 0.4);
    EXPECT_NEAR(Shimmer::maskAt(0.0, 0.0), 0.4 + 0.6 * (0.35 - 1.0 / 3.0) / 0.25, 1e-9);
}

TEST(D2Kit, HoverLooksSwitchAtOnce)
{
    D2AddButton add(QStringLiteral("Добавить"));
    EXPECT_EQ(add.gradientTop(), Color::mixed(KSColors::ksBrand(), Qt::white, 0.84));
    enter(&add);
    EXPECT_EQ(add.gradientTop(), KSColors::ksBrand());
    EXPECT_EQ(add.gradientBottom(), KSColors::ksBrandStrong());

    D2DestructiveButton destructive(QStringLiteral("trash"), QStringLiteral("Отключить"));
    EXPECT_EQ(destructive.fillColor(), QColor(Qt::white));
    enter(&destructive);
    EXPECT_EQ(destructive.fillColor(), Color::hex(0xFCECEB));
    EXPECT_EQ(destructive.borderColor(), Color::hex(0xECC4C1));

    D2ConfigButton config;
    EXPECT_EQ(config.accessibleName(), QStringLiteral("gearshape"));
    enter(&config);
    EXPECT_EQ(config.symbolColor(), KSColors::ksBrand());
}

// A button hidden under the pointer gets no Leave; it must not come back looking hovered.
TEST(D2Kit, HidingAButtonEndsItsHover)
{
    QWidget window;
    auto* button = new D2IconButton(QStringLiteral("trash"), true, {}, &window);
    window.show();
    enter(button);
    ASSERT_TRUE(button->isHovering());

    button->hide();

    EXPECT_FALSE(button->isHovering());
    EXPECT_EQ(button->fillColor(), QColor(Qt::transparent));
}

TEST(D2Kit, CompactChangesOnlyThePadding)
{
    D2AddButton regular(QStringLiteral("Добавить"));
    D2AddButton compact(QStringLiteral("Добавить"), {}, true);
    // The difference is the total over both sides: the compact button is 6 narrower and 4 lower
    // with the same title, so text and icon sizes must stay equal.
    EXPECT_EQ(regular.sizeHint() - compact.sizeHint(), QSize(6, 4));
}

TEST(D2Kit, NonInteractiveCardNeverRises)
{
    D2Card card(false, false);
    enter(&card);
    EXPECT_FALSE(card.isRaised());
    D2Card interactive;
    enter(&interactive);
    EXPECT_TRUE(interactive.isRaised());
    // The raised flag changes at once, but the shadow follows raiseProgress(), so its alpha is
    // read only after the rise has finished. The tolerance of 0.005 covers one step of an 8-bit
    // alpha, about 0.004.
    ASSERT_TRUE(eventually([&] { return interactive.raiseProgress() == 1.0; }));
    EXPECT_NEAR(interactive.castShadows().first().shadow.color.alphaF(), 0.18, 0.005);
}

TEST(D2Kit, TagAndStatusLabel)
{
    EXPECT_EQ(D2Tag(QStringLiteral("бета")).accessibleName(), QStringLiteral("БЕТА"));
    EXPECT_EQ(D2Tag(QStringLiteral("beta"), true).textColor(), Color::hex(0xA6A5AF));
    EXPECT_EQ(D2StatusLabel(true).text(), QStringLiteral("Подключено"));
    EXPECT_EQ(D2StatusLabel(false).text(), QStringLiteral("Отключено"));
    EXPECT_EQ(D2StatusLabel(false).dotColor(), Color::hex(0xCFCED6));
}

} // namespace

// The sweep starts when the widget first appears, and never in a preview host.
TEST(Shimmer, SweepsFromItsFirstAppearanceExceptInAPreviewHost)
{
    // The variable is set before apply() and stays set through the first appearance, so it holds
    // whichever of the two moments looks at it. The loop uses only EXPECT checks: an ASSERT would
    // leave the test early, skip the final qunsetenv and let the preview setting leak into later
    // tests.
    for (const bool previewHost : {false, true}) {
        if (previewHost) {
            qputenv("XCODE_RUNNING_FOR_PLAYGROUNDS", "1");
        } else {
            qunsetenv("XCODE_RUNNING_FOR_PLAYGROUNDS");
        }
        QWidget widget;
        widget.resize(80, 20);
        Shimmer* shimmer = Shimmer::apply(&widget);
        EXPECT_FALSE(shimmer->isRunning()) << "not before it appears";

        // grab() renders the widget without showing a window, and that counts as its first
        // appearance. No event loop runs before the checks below, so a started sweep is still at
        // phase 0.
        widget.grab();

        EXPECT_EQ(shimmer->isRunning(), !previewHost) << previewHost;
        EXPECT_EQ(shimmer->phase(), 0.0);
    }
    qunsetenv("XCODE_RUNNING_FOR_PLAYGROUNDS");
}

// A spinner turns only where it can be seen: visible, in a window the display shows. One under a
// hidden parent, in a window the window manager took off the screen (minimised, on another
// workspace: the X server unmaps it, Qt still counts it shown) or in a hidden window keeps no
// timer, and it turns again once it is back.
TEST(ActivitySpinner, TurnsOnlyWhileItIsOnScreen)
{
    // The interface is null when Qt isn't running on its X11 platform, and the connection is
    // needed below to unmap the window behind Qt's back.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr) << "the test session's X server";
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* shown = new ActivitySpinner(12);
    auto* holder = new QWidget;
    auto* held = new ActivitySpinner(12, holder);
    layout->addWidget(shown);
    layout->addWidget(holder);
    // An explicit hide before the window is shown keeps the holder hidden through window.show(),
    // so the inner spinner starts out unseen.
    holder->hide();
    window.resize(80, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(eventually([&] { return shown->isSpinning(); }));
    EXPECT_FALSE(held->isSpinning()) << "its parent is hidden";

    xcb_unmap_window(x11->connection(), static_cast<xcb_window_t>(window.winId()));
    // xcb buffers requests, so without the flush the unmap might not reach the server while the
    // test waits for its effect.
    xcb_flush(x11->connection());
    ASSERT_TRUE(eventually([&] { return !window.windowHandle()->isExposed(); }));
    // This is the point of going through the server: Qt still reports the spinner visible, so
    // visibility alone can't be what stops it.
    ASSERT_TRUE(shown->isVisible());
    EXPECT_TRUE(eventually([&] { return !shown->isSpinning(); })) << "its window is off the screen";

    xcb_map_window(x11->connection(), static_cast<xcb_window_t>(window.winId()));
    xcb_flush(x11->connection());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(eventually([&] { return shown->isSpinning(); }));
    holder->show();
    EXPECT_TRUE(eventually([&] { return held->isSpinning(); }));

    // Hiding through Qt delivers the hide events before hide() returns, so both spinners must have
    // stopped by now and no waiting is needed.
    window.hide();
    EXPECT_FALSE(shown->isSpinning());
    EXPECT_FALSE(held->isSpinning());
}
