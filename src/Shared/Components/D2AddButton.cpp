/*
 * Paints a rounded gradient button with an optional symbol before its title, and sizes itself to
 * fit them. The hover tracker is the single source of the pointer state: both gradient ends read
 * it through isHovering(), so they switch together. sizeHint() and paintEvent() each work out the
 * same padding, symbol width and title size, and must be changed together or the title no longer
 * fits its margins. The shadow is not painted here but described by castShadows() for the shadow
 * host attached in the constructor.
 */
#include "D2AddButton.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSHoverTracker.h"
#include "Shared/Styles/Controls/DSTextLayout.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSShadowHost.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kButtonRadius = 12;
constexpr double kPlusGap = 8;
constexpr double kPlusSize = 15;

} // namespace

D2AddButton::D2AddButton(const QString& title, const QString& systemImage, bool compact, QWidget* parent)
    : QAbstractButton(parent), m_symbol(systemImage), m_compact(compact),
      m_hover(new DSHoverTracker(this, DSAnimation::cubic({0, 0}, {1, 1}, 0)))
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // Fixed in both directions, so a layout keeps the button at its sizeHint() instead of
    // stretching it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DSShadowHost::attach(this);
}

QColor D2AddButton::gradientTop() const
{
    return isHovering() ? KSColors::ksBrand() : Color::mixed(KSColors::ksBrand(), Qt::white, 0.84);
}

QColor D2AddButton::gradientBottom() const
{
    return isHovering() ? KSColors::ksBrandStrong() : KSColors::ksBrand();
}

QSize D2AddButton::sizeHint() const
{
    const QSizeF title = DSTextLayout::measure(text(), KSFont::ksBodyStrong());
    const double horizontal = m_compact ? 15 : 18;
    const double vertical = m_compact ? 9 : 11;
    double width = title.width() + 2 * horizontal;
    if (!m_symbol.isEmpty()) {
        // With a symbol, a title 100 wide in the regular size needs 100 + 36 + 15 + 8 = 159;
        // without one it needs 136.
        width += kPlusSize + kPlusGap;
    }
    // Rounded up, since cutting off a fraction would leave less room than the measured title
    // takes.
    return QSize(static_cast<int>(std::ceil(width)),
                 static_cast<int>(std::ceil(title.height() + 2 * vertical)));
}

QList<DSShadowCaster::Shape> D2AddButton::castShadows() const
{
    return {{QRectF(rect()), kButtonRadius, {Color::withOpacity(KSColors::ksBrand(), 0.4), 9, 8}}};
}

void D2AddButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QLinearGradient gradient(0, 0, 0, bounds.height());
    gradient.setColorAt(0, gradientTop());
    gradient.setColorAt(1, gradientBottom());
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(bounds, kButtonRadius, kButtonRadius);
    // The same horizontal padding as in sizeHint(); the title starts here when there is no symbol,
    // and 23 further right when there is one.
    double x = m_compact ? 15 : 18;
    if (!m_symbol.isEmpty()) {
        DSIcon::paint(painter, QRectF(x, 0, kPlusSize, bounds.height()), m_symbol, kPlusSize, Qt::white,
                      QFont::DemiBold);
        x += kPlusSize + kPlusGap;
    }
    const QSizeF title = DSTextLayout::measure(text(), KSFont::ksBodyStrong());
    DSTextLayout::draw(painter, QPointF(x, (bounds.height() - title.height()) / 2), text(),
                       KSFont::ksBodyStrong(), Qt::white);
}

bool D2AddButton::isHovering() const
{
    return m_hover->isHovered();
}
