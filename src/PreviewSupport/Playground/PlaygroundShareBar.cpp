#include "PreviewSupport/Playground/PlaygroundShareBar.h"

#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSReveal.h"

#include <QHBoxLayout>
#include <QPainter>

PlaygroundShareBar::PlaygroundShareBar(const QString& label, double share, QColor color, double duration,
                                       double delay, QWidget* parent)
    : QWidget(parent), m_share(share), m_color(std::move(color))
{
    setMinimumHeight(kTrackHeight);
    if (!label.isEmpty()) {
        auto* title = new DSLabel(label, DSTextStyle::footnote, DSColors::dsMuted(), this);
        title->setFixedWidth(kLabelWidth);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kSpacing);
        row->addWidget(title);
        row->addStretch(1);
        m_trackLeft = kLabelWidth + kSpacing;
    }
    DSReveal::apply(
        this,
        [this](double progress) {
            m_progress = progress;
            update();
        },
        delay, DSAnimation::dsStandard(duration));
}

void PlaygroundShareBar::paintEvent(QPaintEvent*)
{
    const double left = m_trackLeft;
    const double width = this->width() - left;
    if (width <= 0) {
        return;
    }
    const QRectF track(left, (height() - kTrackHeight) / 2.0, width, kTrackHeight);
    const double radius = kTrackHeight / 2.0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DSColors::dsTrack());
    painter.drawRoundedRect(track, radius, radius);
    const double fill = width * fillFraction();
    if (fill <= 0) {
        return;
    }
    painter.setBrush(m_color);
    painter.drawRoundedRect(QRectF(track.left(), track.top(), fill, kTrackHeight), std::min(radius, fill / 2),
                            radius);
}
