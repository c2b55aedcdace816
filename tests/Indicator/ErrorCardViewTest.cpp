#include "Features/Indicator/ErrorCardView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

TEST(ErrorCardViewTest, ServerTextIsShownAsPlainText)
{
    const QString message = QStringLiteral("<b>Сбой</b> <img src=x>");
    ErrorCardView card(OverlayError::generic(message), {}, {});
    EXPECT_EQ(card.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card.titleLabel()->text(), message);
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
    withAction.closeButton()->click();
    EXPECT_EQ(closes, 2);

    ErrorCardView withoutAction(OverlayError::microphonePermission(), {}, {});
    EXPECT_EQ(withoutAction.actionButton(), nullptr);
}

TEST(ErrorCardViewTest, NeverWiderThanItsMaximum)
{
    ErrorCardView card(OverlayError::generic(QString(400, QLatin1Char('x'))), {}, {});
    card.resize(900, 100);
    EXPECT_LE(card.width(), ErrorCardView::kMaxWidth);
}
