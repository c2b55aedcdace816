#include "D2Pill.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSTextLayout.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSShadowHost.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kIcon = 11;
constexpr double kSpacing = 7;

QFont pillFont()
{
    QFont font = KSFont::ksCaptionStrong();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    font.setCapitalization(QFont::AllUppercase);
    return font;
}

} // namespace

D2Pill::D2Pill(const QString& icon, const QString& text, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_text(text)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DSShadowHost::attach(this);
}

QSize D2Pill::sizeHint() const
{
    const QSizeF text = DSTextLayout::measure(m_text, pillFont());
    return QSize(static_cast<int>(std::ceil(kIcon + kSpacing + text.width() + 24)),
                 static_cast<int>(std::ceil(std::max(text.height(), kIcon) + 12)));
}

QList<DSShadowCaster::Shape> D2Pill::castShadows() const
{
    return {{QRectF(rect()), height() / 2.0, {Color::withOpacity(Color::hex(0x281E50), 0.05), 2, 1}}};
}

void D2Pill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const double radius = bounds.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(bounds, radius, radius);
    // A 1 pt border centred on the outline: half of it falls outside and is clipped away.
    painter.setPen(QPen(Color::hex(0xE7E2F1), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
    DSIcon::paint(painter, QRectF(11, 0, kIcon, bounds.height()), m_icon, kIcon, KSColors::ksBrand(),
                  QFont::DemiBold);
    const QSizeF text = DSTextLayout::measure(m_text, pillFont());
    DSTextLayout::draw(painter, QPointF(11 + kIcon + kSpacing, (bounds.height() - text.height()) / 2), m_text,
                       pillFont(), KSColors::ksBrandStrong());
}
