/*
 * Paints a flat colour and a radial glow over it, centred on the current bounds at each paint.
 */
#include "Shared/OnboardingKit/OnbPanelBackground.h"

#include "Shared/Extensions/Color.h"
#include "Shared/OnboardingKit/Onb.h"

#include <QPainter>
#include <QRadialGradient>

OnbPanelBackground::OnbPanelBackground(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QColor OnbPanelBackground::flatColor()
{
    return Color::hex(0xEEEEFB);
}

void OnbPanelBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds(rect());
    painter.fillRect(bounds, flatColor());
    QRadialGradient glow(bounds.center(), kGlowRadius);
    glow.setColorAt(0, Color::withOpacity(Onb::accent(), kGlowOpacity));
    // The same colour at zero opacity; the gradient's default pad spread continues it past the
    // radius, leaving the flat colour there.
    glow.setColorAt(1, Color::withOpacity(Onb::accent(), 0));
    painter.fillRect(bounds, glow);
}
