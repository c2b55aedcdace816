/*
 * Builds error cards from an OverlayError, an action callback and a close callback, then checks
 * their child widgets, their size and their rendered shadow. An empty callback is a valid
 * argument, and for the action it decides whether a button exists at all. Cards are not shown on
 * screen, so sizing, polishing or rendering is requested before the results are read.
 */
#include "Features/Indicator/ErrorCardView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TEST(ErrorCardViewTest, ServerTextIsShownAsPlainText)
{
    // Markup in the message has to survive as literal characters instead of being formatted or
    // loading an image.
    const QString message = QStringLiteral("<b>Сбой</b> <img src=x>");
    ErrorCardView card(OverlayError::generic(message), {}, {});
    EXPECT_EQ(card.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card.titleLabel()->text(), message);
    // A generic error carries a title alone, so the accessors for the detail and the action return
    // null.
    EXPECT_EQ(card.detailLabel(), nullptr);
    EXPECT_EQ(card.actionButton(), nullptr);
}

TEST(ErrorCardViewTest, TheButtonNeedsBothATitleAndAnAction)
{
    int actions = 0;
    int closes = 0;
    ErrorCardView withAction(
        OverlayError::microphonePermission(), [&actions] { ++actions; }, [&closes] { ++closes; });
    ASSERT_NE(withAction.actionButton(), nullptr);
    EXPECT_EQ(withAction.actionButton()->text(), QStringLiteral("Открыть настройки"));
    ASSERT_NE(withAction.detailLabel(), nullptr);
    EXPECT_EQ(withAction.detailLabel()->textFormat(), Qt::PlainText);
    withAction.actionButton()->click();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(closes, 0);
    withAction.closeButton()->click();
    // The card passes on every press: a second one calls the callback again, so a close handler
    // must cope with repeated calls.
    withAction.closeButton()->click();
    EXPECT_EQ(closes, 2);

    ErrorCardView withoutAction(OverlayError::microphonePermission(), {}, {});
    EXPECT_EQ(withoutAction.actionButton(), nullptr);
}

TEST(ErrorCardViewTest, NeverWiderThanItsMaximum)
{
    // An unbroken run of 400 characters offers no space to wrap at, and the resize then asks for
    // 900, so both content and caller push against the limit.
    ErrorCardView card(OverlayError::generic(QString(400, QLatin1Char('x'))), {}, {});
    card.resize(900, 100);
    EXPECT_LE(card.width(), ErrorCardView::kMaxWidth);
}

// The text column claims every free point: a card sized to its own hint is as wide as it may be,
// and its title and detail are laid out whole at the width they get.
TEST(ErrorCardViewTest, ACardOfItsOwnSizeIsAtItsMaximumWidthWithItsTextWhole)
{
    ErrorCardView card(OverlayError::microphonePermission(), [] {}, {});
    card.adjustSize();
    EXPECT_EQ(card.width(), ErrorCardView::kMaxWidth);
    EXPECT_EQ(card.height(), card.heightForWidth(ErrorCardView::kMaxWidth));
    for (const QLabel* label : {card.titleLabel(), card.detailLabel()}) {
        ASSERT_NE(label, nullptr);
        // A label lower than its height for the width it got would cut off wrapped lines.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    }
}

TEST(ErrorCardViewTest, TheActionsLabelIsTwelvePointsSemibold)
{
    ErrorCardView card(OverlayError::microphonePermission(), [] {}, {});
    card.ensurePolished();
    // Polishing applies the style to a widget that hasn't been shown; the font is read only after
    // that.
    card.actionButton()->ensurePolished();
    EXPECT_EQ(card.actionButton()->font().pixelSize(), 12);
    EXPECT_EQ(card.actionButton()->font().weight(), QFont::DemiBold);
}

// The card's shadow lies in the margin its panel keeps around it.
TEST(ErrorCardViewTest, TheCardCastsItsShadowBelowIt)
{
    QWidget panel;
    panel.setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* card = new ErrorCardView(OverlayError::generic(QStringLiteral("Сбой")), {}, {});
    // The layout makes the panel the card's parent, so the panel deletes it.
    layout->addWidget(card);
    panel.resize(400, panel.sizeHint().height());

    QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Drawing only the children leaves out the panel's own background, so any alpha in the margin
    // comes from the card.
    panel.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    const int x = card->geometry().center().x();
    // Four rows below the card is still inside the 10-point margin, while row 0 lies at the top of
    // the margin above it.
    EXPECT_GT(qAlpha(image.pixel(x, card->geometry().bottom() + 4)), 20) << "shadow below the card";
    EXPECT_EQ(qAlpha(image.pixel(x, 0)), 0) << "the shadow falls downwards";
}
