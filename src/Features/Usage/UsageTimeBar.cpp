#include "Features/Usage/UsageTimeBar.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSNumberFormat.h"
#include "Shared/Styles/DSReveal.h"
#include "Shared/Styles/DSTrackPainter.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

UsageTimeBar::UsageTimeBar(const QString& label, QColor color, double duration, double delay,
                           double labelDelay, QWidget* parent)
    : QWidget(parent), m_color(std::move(color)), m_hours(new DSLabel(DSNumberFormat::hoursDecimal(0), this))
{
    auto* title = new DSLabel(label, this);
    title->setExplicitFont(KSFont::ksSystem(11));
    title->setColor(DSColors::dsMuted());
    title->setFixedWidth(kLabelWidth);
    m_hours->setExplicitFont(KSFont::ksSystem(11, QFont::DemiBold));
    m_hours->setColor(DSColors::dsText());
    auto* hoursFrame = new QWidget(this);
    hoursFrame->setFixedWidth(kHoursWidth);
    auto* hoursRow = new QHBoxLayout(hoursFrame);
    hoursRow->setContentsMargins(0, 0, 0, 0);
    hoursRow->addStretch(1);
    hoursRow->addWidget(m_hours);
    DSEnter::apply(title, DSEntrance::fade, std::nullopt, labelDelay);
    DSEnter::apply(m_hours, DSEntrance::fade, std::nullopt, labelDelay + 0.2);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(hoursFrame);

    DSReveal::apply(
        this,
        [this](double progress) {
            m_progress = progress;
            update();
        },
        delay, DSAnimation::dsStandard(duration));
}

void UsageTimeBar::setHours(double hours, double scale)
{
    m_hours->setText(DSNumberFormat::hoursDecimal(hours));
    m_hoursValue = hours;
    m_scale = std::max(scale, 0.0001);
    update();
}

double UsageTimeBar::fillFraction() const
{
    return std::clamp(m_hoursValue / m_scale, 0.0, 1.0) * m_progress;
}

void UsageTimeBar::paintEvent(QPaintEvent*)
{
    const double left = kLabelWidth + kSpacing;
    const double trackWidth = width() - left - kSpacing - kHoursWidth;
    if (trackWidth <= 0) {
        return;
    }
    QPainter painter(this);
    DSTrackPainter::paint(painter, QRectF(left, (height() - kBarHeight) / 2, trackWidth, kBarHeight),
                          fillFraction(), m_color);
}
