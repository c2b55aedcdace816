/*
 * Shows the current month's meetings as a count, a mean length and a four-bar chart, all derived
 * from the store's list. The constructor builds the widgets, subscribes to the store and draws
 * what is already there; showing the section asks the store to load, and its change signal leads
 * back to the same redraw. The static helpers do the arithmetic without touching the widgets:
 * filter by month first, then group or average the result.
 */
#include "Features/Usage/SecretaryUsageSection.h"

#include "Core/Protocols/MeetingsListing.h"
#include "Features/Usage/UsageBarChart.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSCountUp.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSMockBadge.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSNumberFormat.h"
#include "Shared/Styles/DSRadius.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr double kCountDelay = 0.62;

struct DayRange
{
    const char16_t* label;
    int first;
    int last;
};

// Days 1 to 31 are covered with no gap or overlap, so a meeting lands in just one bar; the last
// range runs to 31 to fit any month length.
constexpr DayRange kRanges[] = {{u"1–7", 1, 7}, {u"8–14", 8, 14}, {u"15–21", 15, 21}, {u"22–", 22, 31}};

QList<qint64> countsOf(const QList<SecretaryUsageSection::Range>& ranges)
{
    QList<qint64> counts;
    for (const auto& range : ranges) {
        counts.append(range.count);
    }
    return counts;
}

} // namespace

SecretaryUsageSection::SecretaryUsageSection(MeetingsListing& store, QWidget* parent)
    : QWidget(parent), m_store(&store)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(buildHeader(store.isMock()));
    layout->addWidget(buildCard(), 0, Qt::AlignTop);
    connect(&store, &MeetingsListing::meetingsChanged, this, &SecretaryUsageSection::renderFigures);
    // Needs the widgets made by buildCard(), so it comes last. It shows meetings the store already
    // holds, without waiting for a signal.
    renderFigures();
}

QList<Meeting> SecretaryUsageSection::monthMeetings(const QList<Meeting>& meetings, const QDateTime& now)
{
    const QDate today = now.toLocalTime().date();
    QList<Meeting> month;
    for (const Meeting& meeting : meetings) {
        const QDate day = meeting.startedAt.toLocalTime().date();
        // The year is compared too, or the same month of another year would count. Local dates
        // decide: a start at 23:30 UTC on 31 January is 1 February at UTC+3.
        if (day.year() == today.year() && day.month() == today.month()) {
            month.append(meeting);
        }
    }
    return month;
}

// Looks only at the day of the month, so the list must already be cut to one month. Days 7, 8 and
// 30 give 1, 1, 0, 1; an empty range stays in the result, which keeps bars and labels in step.
QList<SecretaryUsageSection::Range> SecretaryUsageSection::ranges(const QList<Meeting>& monthMeetings)
{
    QList<Range> ranges;
    for (const DayRange& range : kRanges) {
        qint64 count = 0;
        for (const Meeting& meeting : monthMeetings) {
            const int day = meeting.startedAt.toLocalTime().date().day();
            count += day >= range.first && day <= range.last ? 1 : 0;
        }
        ranges.append(Range{QString::fromUtf16(range.label), count});
    }
    return ranges;
}

qint64 SecretaryUsageSection::averageMinutes(const QList<Meeting>& monthMeetings)
{
    if (monthMeetings.isEmpty()) {
        return 0;
    }
    qint64 seconds = 0;
    for (const Meeting& meeting : monthMeetings) {
        seconds += meeting.durationSeconds;
    }
    // Both divisions drop the remainder: 100 s and 199 s give 299 / 2 = 149, then 149 / 60 = 2.
    // The early return for an empty list keeps the divisor above zero.
    return seconds / monthMeetings.size() / 60;
}

QWidget* SecretaryUsageSection::buildHeader(bool isMock)
{
    auto* header = new QWidget;
    auto* icon = new QLabel(header);
    icon->setPixmap(
        DSIcon::pixmap(QStringLiteral("smallcircle.circle"), 13, DSColors::dsInk(), devicePixelRatioF()));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(icon);
    row->addWidget(new DSLabel(tr("Секретарь"), DSTextStyle::blockTitle, DSColors::dsInk(), header));
    if (isMock) {
        row->addWidget(new DSMockBadge(header));
    }
    row->addStretch(1);
    DSEnter::apply(header, DSEntrance::fade, std::nullopt, 0.6);
    return header;
}

QWidget* SecretaryUsageSection::buildCard()
{
    auto* card = new DSSurfaceFrame(DSElevation::card, DSRadius::block);
    auto* title =
        new DSLabel(tr("Встречи в этом месяце"), DSTextStyle::labelSmall, DSColors::dsLabel(), card);
    m_count = new DSCountUp(
        0, [](double value) { return DSNumberFormat::grouped(value); }, kCountDelay, card);
    m_count->setTextStyle(DSTextStyle::statMedium, true);
    m_count->setColor(DSColors::dsInk());
    m_average = new DSLabel({}, DSTextStyle::hint, DSColors::dsSecondary(), card);
    auto* figures = new QHBoxLayout;
    figures->setSpacing(8);
    figures->addWidget(m_count, 0, Qt::AlignBaseline);
    figures->addWidget(m_average, 0, Qt::AlignBaseline);
    figures->addStretch(1);

    UsageBarChart::Style style;
    style.height = 30;
    style.spacing = 6;
    style.topRadius = 3;
    // The last of the four bars starts at 3 × 0.08 = 0.24 and is full at 0.84. Stagger and span
    // must keep that sum within 1, or the bar would stay short at progress 1.
    style.stagger = 0.08;
    style.span = 0.6;
    style.delay = kCountDelay;
    m_chart = new UsageBarChart(QList<qint64>(4, 0), style, {}, card);
    auto* labels = new QHBoxLayout;
    // The same spacing as between the bars, with equal stretch below, so each label sits centred
    // under its bar.
    labels->setSpacing(6);
    for (const DayRange& range : kRanges) {
        auto* label = new DSLabel(QString::fromUtf16(range.label), card);
        label->setExplicitFont(KSFont::ksSystem(10));
        label->setColor(DSColors::dsTertiary());
        labels->addWidget(label, 1, Qt::AlignHCenter);
    }

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 22);
    column->setSpacing(0);
    column->addWidget(title);
    column->addSpacing(10);
    column->addLayout(figures);
    column->addSpacing(14);
    column->addWidget(m_chart);
    column->addSpacing(6);
    column->addLayout(labels);
    DSEnter::apply(card, DSEntrance::rise, 0.6, 0.74);
    return card;
}

void SecretaryUsageSection::renderFigures()
{
    if (!m_store) {
        return;
    }
    // One filtered list feeds all three figures, so they agree with each other.
    const QList<Meeting> month = monthMeetings(m_store->meetings(), QDateTime::currentDateTime());
    m_count->setValue(double(month.size()));
    m_average->setText(tr("≈ %1 мин в среднем").arg(averageMinutes(month)));
    m_chart->setCounts(countsOf(ranges(month)));
}

void SecretaryUsageSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    appear();
}

// Runs on every show and leaves it to the store to skip a repeated load. Nothing of the section is
// used after the await, as the widget may be gone by then.
QCoro::Task<> SecretaryUsageSection::appear()
{
    if (m_store) {
        co_await m_store->loadIfNeeded();
    }
}
