/*
 * Paints a status dot with its word, both chosen by a flag that is set at construction and has no
 * setter. The text and colour getters derive their results from that flag, and both sizing and
 * painting use them.
 */
#include "D2StatusLabel.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSTextLayout.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kDot = 6;
constexpr double kSpacing = 6;

} // namespace

D2StatusLabel::D2StatusLabel(bool isOn, QWidget* parent) : QWidget(parent), m_on(isOn)
{
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString D2StatusLabel::text() const
{
    return m_on ? tr("Подключено") : tr("Отключено");
}

QColor D2StatusLabel::dotColor() const
{
    return m_on ? KSColors::ksGreen() : Color::hex(0xCFCED6);
}

QColor D2StatusLabel::textColor() const
{
    return m_on ? KSColors::ksGreen() : KSColors::ksInk3();
}

QSize D2StatusLabel::sizeHint() const
{
    const QSizeF size = DSTextLayout::measure(text(), KSFont::ksCaptionStrong());
    // The word starts at 6 + 6 = 12, so one 60.3 wide asks for 72.3, rounded up to 73.
    return QSize(static_cast<int>(std::ceil(kDot + kSpacing + size.width())),
                 static_cast<int>(std::ceil(size.height())));
}

void D2StatusLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor());
    // Centres the dot on the actual height: at 16 high its top is at 5.
    painter.drawEllipse(QRectF(0, (height() - kDot) / 2, kDot, kDot));
    DSTextLayout::draw(painter, QPointF(kDot + kSpacing, 0), text(), KSFont::ksCaptionStrong(), textColor());
}
