#include "Shared/OnboardingKit/OnbIllustration.h"

#include "Shared/OnboardingKit/OnbAsset.h"

#include <QPainter>

OnbIllustration::OnbIllustration(const QString& image, const QColor& background, QWidget* parent)
    : QWidget(parent), m_image(image), m_background(background)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void OnbIllustration::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillRect(bounds, m_background);
    painter.setClipRect(bounds);
    OnbAsset::paintFilling(painter, m_image, bounds);
}
