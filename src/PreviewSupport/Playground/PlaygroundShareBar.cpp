#include "PreviewSupport/Playground/PlaygroundShareBar.h"

#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSReveal.h"
#include "Shared/Styles/DSTrackPainter.h"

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
    QPainter painter(this);
    DSTrackPainter::paint(painter, QRectF(left, (height() - kTrackHeight) / 2.0, width, kTrackHeight),
                          fillFraction(), m_color);
}
