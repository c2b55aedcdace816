/*
 * Paints a bordered button with a symbol and title in one constant red, while the hover tracker's
 * state picks the fill and border. The size is built from the measured title plus fixed padding,
 * and paintEvent() places the symbol and title at matching offsets. A change to either side's
 * numbers has to be made in the other as well.
 */
#include "D2DestructiveButton.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSHoverTracker.h"
#include "Shared/Styles/Controls/DSTextLayout.h"
#include "Shared/Styles/DSIcon.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kTrashSize = 13;
constexpr double kTrashGap = 8;

} // namespace

D2DestructiveButton::D2DestructiveButton(const QString& systemImage, const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_symbol(systemImage),
      m_hover(new DSHoverTracker(this, DSAnimation::cubic({0, 0}, {1, 1}, 0)))
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor D2DestructiveButton::fillColor() const
{
    return isHovering() ? Color::hex(0xFCECEB) : QColor(Qt::white);
}

QColor D2DestructiveButton::borderColor() const
{
    return isHovering() ? Color::hex(0xECC4C1) : Color::hex(0xF0D6D4);
}

QSize D2DestructiveButton::sizeHint() const
{
    const QSizeF title = DSTextLayout::measure(text(), KSFont::ksBodyStrong());
    // 32 is the padding of 16 on both sides: a title 100 wide gives 13 + 8 + 100 + 32 = 153. The
    // symbol's space is reserved even when its name is empty.
    return QSize(static_cast<int>(std::ceil(kTrashSize + kTrashGap + title.width() + 32)),
                 static_cast<int>(std::ceil(title.height() + 20)));
}

void D2DestructiveButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawRoundedRect(bounds, 12, 12);
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const QColor red = Color::hex(0xC0453D);
    DSIcon::paint(painter, QRectF(16, 0, kTrashSize, bounds.height()), m_symbol, kTrashSize, red,
                  QFont::DemiBold);
    const QSizeF title = DSTextLayout::measure(text(), KSFont::ksBodyStrong());
    // The title starts at 16 + 13 + 8 = 37 and is centred vertically by its measured height.
    DSTextLayout::draw(painter, QPointF(16 + kTrashSize + kTrashGap, (bounds.height() - title.height()) / 2),
                       text(), KSFont::ksBodyStrong(), red);
}

bool D2DestructiveButton::isHovering() const
{
    return m_hover->isHovered();
}
