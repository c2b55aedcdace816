/*
 * Builds a button row from a plus symbol and a title, and paints a faint fill behind them while
 * the tracker reports the pointer over it. Clicks are left to whoever connects to the button.
 */
#include "Features/MyStyle/AppStyles/NewGroupRow.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSHoverTracker.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

NewGroupRow::NewGroupRow(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    const QString title = tr("Новая группа");
    setAccessibleName(title);
    auto* plus = new QLabel(this);
    // The pixmap is rendered once, at the pixel ratio the widget has during construction.
    plus->setPixmap(
        DSIcon::pixmap(QStringLiteral("plus"), 11, DSColors::dsText(), devicePixelRatioF(), QFont::DemiBold));
    auto* text = new DSLabel(title, this);
    text->setExplicitFont(KSFont::ksSystem(12.5, QFont::Medium));
    text->setColor(DSColors::dsText());
    auto* layout = new QHBoxLayout(this);
    // Margins and corner radius are the same as in GroupRow, so this row lines up with the groups
    // above it.
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    layout->addWidget(plus);
    layout->addWidget(text);
    layout->addStretch(1);
    // Without this the labels, not the button, would be the target of a press.
    plus->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hover = new DSHoverTracker(this, DSAnimation::dsHover());
}

void NewGroupRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = DSColors::dsLineBase();
    // An alpha of 0 makes the fill invisible, so the idle state needs no separate branch.
    fill.setAlphaF(m_hover->isHovered() ? 0.04 : 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 11, 11);
}
