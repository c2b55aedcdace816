#include "Features/Settings/AddAppTile.h"

#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSRadius.h"
#include "Shared/Styles/DSTextSpec.h"

#include <QPainter>

namespace {

constexpr double kSymbol = 10;
constexpr int kPlusSpacing = 6;

} // namespace

AddAppTile::AddAppTile(QWidget* parent) : QAbstractButton(parent)
{
    setText(tr("Добавить"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize AddAppTile::sizeHint() const
{
    const QFontMetrics metrics(DSTextSpec::of(DSTextStyle::control).font());
    return QSize(int(kSymbol) + kPlusSpacing + metrics.horizontalAdvance(text()) + 20, kMinimumHeight);
}

void AddAppTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = m_hovered ? DSColors::dsBrand() : DSColors::dsLineBase();
    border.setAlphaF(m_hovered ? 0.5 : 0.1);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), DSRadius::nav, DSRadius::nav);

    const QColor ink = m_hovered ? DSColors::dsBrandDeep() : DSColors::dsSecondary();
    const QFont font = DSTextSpec::of(DSTextStyle::control).font();
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    const double total = kSymbol + kPlusSpacing + textWidth;
    const double left = (width() - total) / 2;
    DSIcon::paint(painter, QRectF(left, 0, kSymbol, height()), QStringLiteral("plus"), kSymbol, ink,
                  QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(left + kSymbol + kPlusSpacing, 0, textWidth + 1, height()), Qt::AlignVCenter,
                     text());
}

void AddAppTile::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void AddAppTile::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}
