/*
 * Paints a text label centred on a rounded cap of fixed height, with a darker edge and a soft
 * shadow below it. The width follows the label, and setLabel() asks for both a new layout and a
 * repaint because the text affects each.
 */
#include "Features/Home/HotkeyKeycap.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kMinWidth = 26;
constexpr int kMinHeight = 21;
constexpr int kPadding = 7;
constexpr double kKeycapRadius = 6;
constexpr double kEdgeDrop = 1.5;
// Room below the cap for its edge and shadow.
constexpr int kShadowRoom = 6;

QFont capFont()
{
    return KSFont::ksSystem(12.5, QFont::Bold);
}

} // namespace

HotkeyKeycap::HotkeyKeycap(const QString& label, QWidget* parent) : QWidget(parent), m_label(label) {}

void HotkeyKeycap::setLabel(const QString& label)
{
    m_label = label;
    updateGeometry();
    update();
}

QSize HotkeyKeycap::sizeHint() const
{
    const int text = QFontMetrics(capFont()).horizontalAdvance(m_label);
    // The cap widens with its text but stays at least 26 wide: a text of 8 gives 8 + 14 = 22, so
    // 26, while a text of 30 gives 44.
    return QSize(std::max(kMinWidth, text + 2 * kPadding), kMinHeight + kShadowRoom);
}

void HotkeyKeycap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF cap(0, 0, width(), kMinHeight);
    QPainterPath shape;
    shape.addRoundedRect(cap, kKeycapRadius, kKeycapRadius);

    QColor shadow = DSColors::dsBrand();
    shadow.setAlphaF(0.35 / 4);
    // Four faint copies, 0.75 to 3 lower than the cap, overlap into a shadow that thins out
    // downwards. The cap is painted last, so it covers their upper parts.
    for (int step = 1; step <= 4; ++step) {
        painter.fillPath(shape.translated(0, 0.75 * step), shadow);
    }
    painter.fillPath(shape.translated(0, kEdgeDrop), DSColors::dsBrandEdge());
    painter.fillPath(shape, DSColors::dsBrand());
    painter.setFont(capFont());
    painter.setPen(Qt::white);
    painter.drawText(cap, Qt::AlignCenter, m_label);
}
