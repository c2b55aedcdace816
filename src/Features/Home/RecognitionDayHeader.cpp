/*
 * Lays out one row of title, count badge and a thin line that takes the remaining width, with a
 * dot in front when the day is today. Whether it is today is settled in the constructor and picks
 * the title's colour, the badge's tone and the dot. Afterwards only the count changes, through
 * setCount().
 */
#include "Features/Home/RecognitionDayHeader.h"

#include "Features/Home/RecentRecognitions.h"
#include "Shared/Styles/Controls/DSBadge.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSColors.h"

#include <QHBoxLayout>

namespace {

constexpr int kDot = 6;

QWidget* hairline(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // A child widget does not paint its palette's window colour by itself; without this the line
    // would be invisible.
    line->setAutoFillBackground(true);
    QColor color = DSColors::dsLineBase();
    color.setAlphaF(0.08);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    return line;
}

} // namespace

RecognitionDayHeader::RecognitionDayHeader(const QDate& day, int count, const QDate& today, QWidget* parent)
    : QWidget(parent), m_isToday(day == today)
{
    m_title = new DSLabel(RecentRecognitions::dayTitle(day, today, locale()), DSTextStyle::labelSmall,
                          m_isToday ? DSColors::dsBrandDeep() : DSColors::dsLabel(), this);
    m_badge =
        new DSBadge(QString::number(count), m_isToday ? DSBadgeTone::brand : DSBadgeTone::neutral, {}, this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 0, 0);
    layout->setSpacing(8);
    if (m_isToday) {
        auto* dot =
            new DSSurfaceFrame(DSElevation::content, DSSurfaceFrame::kCapsule, DSColors::dsBrand(), this);
        dot->setFixedSize(kDot, kDot);
        layout->addWidget(dot);
    }
    layout->addWidget(m_title);
    layout->addWidget(m_badge);
    auto* line = hairline(this);
    layout->addSpacing(4);
    layout->addWidget(line, 1);
}

QString RecognitionDayHeader::title() const
{
    return m_title->text();
}

void RecognitionDayHeader::setCount(int count)
{
    // RecognitionsList calls this on every render, so an unchanged count must not rebuild the
    // badge.
    if (m_badge->text() == QString::number(count)) {
        return;
    }
    // A new count gets a new badge, which takes its tone from the old one.
    auto* badge = new DSBadge(QString::number(count), m_badge->tone(), {}, this);
    // replaceWidget() hands back the old layout item, which the caller owns. It does not delete
    // the widget, so the old badge is deleted separately.
    delete layout()->replaceWidget(m_badge, badge);
    delete m_badge;
    m_badge = badge;
}
