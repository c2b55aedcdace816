/*
 * Builds the usage screen and keeps its figures in step with the view models. The builders create
 * cards whose labels, counters and bars start empty or at zero; renderFigures() fills them from
 * the statistics and heatmap models, once at construction and again on each changed() of either.
 * Showing the screen starts appear(), which refreshes the models one after another, and their
 * signals bring the new numbers back to renderFigures(). The entrance delays passed to DSEnter
 * along the way stagger the parts of the screen.
 */
#include "Features/Usage/UsageScreenView.h"

#include "Core/FeatureAvailability.h"
#include "Core/Protocols/MeetingsListing.h"
#include "Features/Usage/SecretaryUsageSection.h"
#include "Features/Usage/UsageBarChart.h"
#include "Features/Usage/UsageHeatmapView.h"
#include "Features/Usage/UsageHeatmapViewModel.h"
#include "Features/Usage/UsageTimeBar.h"
#include "Services/Usage/MonthlyDictationStatsViewModel.h"
#include "Services/Usage/StatisticsViewModel.h"
#include "Services/Usage/UsageSessionFormatting.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Extensions/PluralText.h"
#include "Shared/Styles/Controls/DSCountUp.h"
#include "Shared/Styles/Controls/DSEyebrow.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSScreenScaffold.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSNumberFormat.h"
#include "Shared/Styles/DSRadius.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double kDictationSecondsPerHour = 3600;

// Matches the formatter that DSCountUp takes, so the words and sessions counters share one number
// format.
QString grouped(double value)
{
    return DSNumberFormat::grouped(value);
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedWidth(1);
    line->setAttribute(Qt::WA_StyledBackground);
    QColor color = DSColors::dsLineBase();
    color.setAlphaF(0.07);
    // HexArgb keeps the alpha in the colour's name; the default format of QColor::name() would
    // drop it and draw the line opaque.
    line->setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name(QColor::HexArgb)));
    return line;
}

DSLabel* caption(const QString& text, bool italic, QWidget* parent)
{
    auto* label = new DSLabel(text, parent);
    QFont font = KSFont::ksSystem(11);
    font.setItalic(italic);
    label->setExplicitFont(font);
    label->setColor(DSColors::dsTertiary());
    return label;
}

// Gives the three metric columns the same margins, so their labels and values line up across the
// strip. Spacing is zero, and each column adds its own gaps where it needs them.
QVBoxLayout* columnFrame(QWidget* column)
{
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 20, 24, 22);
    layout->setSpacing(0);
    return layout;
}

} // namespace

UsageScreenView::UsageScreenView(StatisticsViewModel& statistics, UsageHeatmapViewModel& heatmap,
                                 MonthlyDictationStatsViewModel& monthly, MeetingsListing* meetings,
                                 QWidget* parent)
    : QWidget(parent), m_statistics(&statistics), m_heatmap(&heatmap), m_monthly(&monthly)
{
    // The builders run before the connections and the first render because renderFigures() writes
    // to the widgets they create without checking them.
    auto* scaffold = new DSScreenScaffold(buildHeader(), buildContent(meetings), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    connect(&statistics, &StatisticsViewModel::changed, this, &UsageScreenView::renderFigures);
    connect(&heatmap, &UsageHeatmapViewModel::changed, this, &UsageScreenView::renderFigures);
    // Shows what the models already hold, without waiting for a signal.
    renderFigures();
}

QString UsageScreenView::daysWord(qint64 n)
{
    // Russian needs three forms after a number (1 день, 2 дня, 5 дней). They travel as one
    // translated string separated by bars, from which the form is picked by the count.
    return PluralText::pick(tr("день|дня|дней", "the word after a count of days", int(n)), n);
}

qint64 UsageScreenView::averageSessionSeconds(qint64 durationSeconds, qint64 sessions)
{
    // Without sessions there is nothing to divide by, so the average is 0. Otherwise it is rounded
    // to the nearest second: 100 s over 8 sessions is 12.5, which gives 13.
    if (sessions < 1) {
        return 0;
    }
    return qint64(std::round(double(durationSeconds) / double(sessions)));
}

QWidget* UsageScreenView::buildHeader()
{
    // Created without a parent; the scaffold in the constructor receives it.
    auto* header = new QWidget;
    auto* eyebrow = new DSEyebrow(QStringLiteral("chart.bar.fill"), tr("Статистика"), header);
    DSEnter::apply(eyebrow, DSEntrance::rise, 0.5, 0);
    auto* title = new DSLabel(tr("Использование"), DSTextStyle::h1, DSColors::dsInk(), header);
    DSEnter::apply(title, DSEntrance::rise, 0.6, 0.06);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(eyebrow, 0, Qt::AlignLeft);
    layout->addSpacing(16);
    layout->addWidget(title);
    return header;
}

QWidget* UsageScreenView::buildContent(MeetingsListing* meetings)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(buildStreakCard());
    layout->addWidget(buildMetricsStrip());
    // The section needs both the feature switch and a listing. `meetings` may be null, and this
    // test comes before it is dereferenced.
    if (FeatureAvailability::secretary && meetings) {
        m_meetingsSection = new SecretaryUsageSection(*meetings, content);
        layout->addSpacing(16);
        layout->addWidget(m_meetingsSection);
    }
    // The stretch takes the spare height, so the cards stay together at the top.
    layout->addStretch(1);
    return content;
}

QWidget* UsageScreenView::buildStreakCard()
{
    auto* card = new DSSurfaceFrame(DSElevation::card, DSRadius::block);
    // The streak and the record start as empty labels; renderFigures() writes their texts.
    m_currentStreak = new DSLabel({}, DSTextStyle::cardTitle, DSColors::dsInk(), card);
    DSEnter::apply(m_currentStreak, DSEntrance::rise, 0.5, 0.22);
    m_record = new DSLabel({}, card);
    QFont font = KSFont::ksSystem(10.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.84);
    // Upper case is applied by the font, so the label's text itself stays as renderFigures() set
    // it.
    font.setCapitalization(QFont::AllUppercase);
    m_record->setExplicitFont(font);
    m_record->setColor(DSColors::dsLabel());
    DSEnter::apply(m_record, DSEntrance::fade, 0.6, 0.34);
    auto* row = new QHBoxLayout;
    // Baseline alignment puts the large streak text and the small record on one line of writing
    // despite their different font sizes.
    row->addWidget(m_currentStreak, 0, Qt::AlignBaseline);
    row->addStretch(1);
    row->addWidget(m_record, 0, Qt::AlignBaseline);

    // Starts with the levels the model holds now; later ones arrive through setCells(), so the
    // view is not rebuilt.
    m_heatmapView = new UsageHeatmapView(m_heatmap->cells(), 0.28, card);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(22, 20, 22, 16);
    layout->setSpacing(16);
    layout->addLayout(row);
    layout->addWidget(m_heatmapView);
    DSEnter::apply(card, DSEntrance::rise, 0.6, 0.12);
    return card;
}

QWidget* UsageScreenView::buildMetricsStrip()
{
    auto* strip = new DSSurfaceFrame(DSElevation::card, DSRadius::block);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Equal stretch factors share the width left by the two dividers evenly among the three
    // columns, as far as their minimum sizes allow. Each column is built without a parent, and the
    // layout makes it a child of the strip.
    row->addWidget(buildWordsColumn(), 1);
    row->addWidget(divider(strip));
    row->addWidget(buildSessionsColumn(), 1);
    row->addWidget(divider(strip));
    row->addWidget(buildSavedColumn(), 1);
    // A fixed vertical policy holds the strip at its hinted height, so spare room goes to the
    // stretch at the end of the content.
    strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    DSEnter::apply(strip, DSEntrance::rise, 0.6, 0.5);
    return strip;
}

QWidget* UsageScreenView::columnLabel(const QString& text, double delay, QWidget* parent)
{
    auto* label = new DSLabel(text, DSTextStyle::labelSmall, DSColors::dsLabel(), parent);
    DSEnter::apply(label, DSEntrance::fade, std::nullopt, delay);
    return label;
}

// Styles a counter and its note alike for all three columns and returns them as a row. The row has
// no parent yet, so the caller must add it to a layout; both widgets already belong to the column.
QLayout* UsageScreenView::valueLine(DSCountUp* value, DSLabel* note, double noteDelay)
{
    value->setTextStyle(DSTextStyle::statMedium, true);
    value->setColor(DSColors::dsInk());
    note->setTextStyle(DSTextStyle::hint);
    note->setColor(DSColors::dsSecondary());
    DSEnter::apply(note, DSEntrance::fade, std::nullopt, noteDelay);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 10, 0, 0);
    row->setSpacing(8);
    row->addWidget(value, 0, Qt::AlignBaseline);
    row->addWidget(note, 0, Qt::AlignBaseline);
    row->addStretch(1);
    return row;
}

QWidget* UsageScreenView::buildWordsColumn()
{
    auto* column = new QWidget;
    auto* layout = columnFrame(column);
    layout->addWidget(columnLabel(tr("Слова"), 0.62, column));
    // Counts from 0 and gets its real value in renderFigures().
    m_words = new DSCountUp(0, grouped, kCountDelay, column);
    layout->addLayout(valueLine(m_words, new DSLabel(tr("за год"), column), 0.8));

    // The lead and the remaining days sit in a widget of their own so that one entrance moves the
    // whole line.
    auto* reset = new QWidget(column);
    auto* lead = new DSLabel(tr("Сброс счётчика через "), DSTextStyle::hint, DSColors::dsSecondary(), reset);
    m_reset = new DSLabel({}, DSTextStyle::hint, DSColors::dsText(), reset);
    // The font is read back after the hint style is set, so the bold days keep the size of the
    // text before them. The row's zero spacing leaves the gap to the space that ends the lead.
    QFont strong = m_reset->textFont();
    strong.setWeight(QFont::DemiBold);
    m_reset->setExplicitFont(strong);
    auto* line = new QHBoxLayout(reset);
    line->setContentsMargins(0, 5, 0, 0);
    line->setSpacing(0);
    line->addWidget(lead, 0, Qt::AlignBaseline);
    line->addWidget(m_reset, 0, Qt::AlignBaseline);
    line->addStretch(1);
    DSEnter::apply(reset, DSEntrance::rise, 0.5, 0.86);
    layout->addWidget(reset);
    layout->addStretch(1);
    return column;
}

QWidget* UsageScreenView::buildSessionsColumn()
{
    auto* column = new QWidget;
    auto* layout = columnFrame(column);
    layout->addWidget(columnLabel(tr("Сессии распознавания"), 0.68, column));
    m_sessions = new DSCountUp(0, grouped, kCountDelay, column);
    // Empty until renderFigures() writes the average session length.
    m_averageNote = new DSLabel({}, column);
    layout->addLayout(valueLine(m_sessions, m_averageNote, 0.86));
    layout->addSpacing(18);
    UsageBarChart::Style style;
    // Replaces the chart's default delay, so the bars start with the same delay constant as the
    // counters.
    style.delay = kCountDelay;
    // The chart gets the present counts and a tooltip text built from a bar's count;
    // renderFigures() passes later counts to it.
    m_sparkline = new UsageBarChart(
        m_heatmap->last14DaysSessions(), style, [](qint64 count) { return tr("%1 сессий").arg(count); },
        column);
    layout->addWidget(m_sparkline);
    layout->addSpacing(7);
    auto* days = caption(tr("последние 14 дней"), false, column);
    DSEnter::apply(days, DSEntrance::fade, std::nullopt, 1.25);
    layout->addWidget(days);
    layout->addStretch(1);
    return column;
}

QWidget* UsageScreenView::buildSavedColumn()
{
    auto* column = new QWidget;
    // The style sheet selects by this name, so the gradient and the rounded corners stay on the
    // column and do not spread to its child widgets. The two must be changed together.
    column->setObjectName(QStringLiteral("savedColumn"));
    column->setAttribute(Qt::WA_StyledBackground);
    // Only the right corners are rounded, as this column forms the right end of the strip.
    column->setStyleSheet(
        QStringLiteral("#savedColumn { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 #FAF9FC, stop:1 #FFFFFF);"
                       " border-top-right-radius: 13px; border-bottom-right-radius: 13px; }"));
    auto* layout = columnFrame(column);
    layout->addWidget(columnLabel(tr("Экономия времени"), 0.74, column));
    m_saved = new DSCountUp(
        0, [](double hours) { return DSNumberFormat::hoursDecimal(hours); }, kCountDelay, column);
    layout->addLayout(valueLine(m_saved, new DSLabel(tr("против печати"), column), 0.92));
    layout->addSpacing(18);
    m_dictationBar = new UsageTimeBar(tr("Диктовка"), DSColors::dsBrand(), 0.8, kCountDelay, 0.95, column);
    // The typing bar's delays are slightly longer than the dictation bar's, so it follows just
    // after.
    m_typingBar =
        new UsageTimeBar(tr("Печать"), DSColors::dsBarMuted(), 0.9, kCountDelay + 0.08, 1.02, column);
    layout->addWidget(m_dictationBar);
    layout->addSpacing(9);
    layout->addWidget(m_typingBar);
    layout->addSpacing(9);
    // The caption takes its speed from the same constant that renderFigures() divides by, so the
    // text and the calculation change together. The cast drops any fraction for display.
    const int wordsPerMinute = int(MonthlyDictationStatsViewModel::kAverageTypingWordsPerMinute);
    auto* speed = caption(tr("расчёт по ~%1 сл/мин").arg(wordsPerMinute), true, column);
    DSEnter::apply(speed, DSEntrance::fade, std::nullopt, 1.3);
    layout->addWidget(speed);
    layout->addStretch(1);
    return column;
}

// Pushes every figure from the models into the widgets and keeps nothing between calls, so it can
// run as often as the signals arrive, including when just the loading flag changes.
void UsageScreenView::renderFigures()
{
    // Either model may be gone by the time this runs; the widgets then keep their last figures.
    if (!m_statistics || !m_heatmap) {
        return;
    }
    const int current = m_heatmap->currentStreakDays();
    const int record = m_heatmap->recordStreakDays();
    m_currentStreak->setText(tr("%1 %2 подряд").arg(current).arg(daysWord(current)));
    m_record->setText(tr("Рекорд: %1 %2").arg(record).arg(daysWord(record)));
    m_heatmapView->setCells(m_heatmap->cells());

    m_words->setValue(double(m_heatmap->yearWords()));
    const int daysLeft = m_statistics->daysLeft();
    m_reset->setText(QStringLiteral("%1 %2").arg(daysLeft).arg(daysWord(daysLeft)));

    m_sessions->setValue(double(m_heatmap->yearSessions()));
    // The average covers the same 53 weeks as the session count beside it: 7200 s over 48 sessions
    // is 150 s.
    const qint64 average = averageSessionSeconds(m_heatmap->yearDurationSeconds(), m_heatmap->yearSessions());
    m_averageNote->setText(tr("≈ %1 средняя").arg(UsageSessionFormatting::durationLabel(average)));
    m_sparkline->setCounts(m_heatmap->last14DaysSessions());

    const double dictationHours = double(m_heatmap->yearDurationSeconds()) / kDictationSecondsPerHour;
    // Words divided by words a minute gives minutes, and 60 turns them into hours. At a speed of
    // 40, for example, 12,000 words would take 5 hours; with 2 hours of dictation the saving shown
    // would be 3.
    const double typingHours =
        double(m_heatmap->yearWords()) / MonthlyDictationStatsViewModel::kAverageTypingWordsPerMinute / 60.0;
    // Dictation slower than the assumed typing shows as 0 instead of a negative saving.
    m_saved->setValue(std::max(0.0, typingHours - dictationHours));
    // Both bars use the larger of the two times as their scale, so their lengths can be compared.
    // The tiny third value keeps the scale above zero when there is no activity yet.
    const double scale = std::max({dictationHours, typingHours, 0.0001});
    m_dictationBar->setHours(dictationHours, scale);
    m_typingBar->setHours(typingHours, scale);
}

void UsageScreenView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs on each show, not just the first. The returned task is not awaited: a QCoro task starts
    // at once and carries on after its handle is dropped, so the event handler returns without
    // waiting for the network.
    appear();
}

QCoro::Task<> UsageScreenView::appear()
{
    // Guards are copied into the coroutine before the first co_await, because the screen's own
    // members cannot be read once it has been destroyed during a wait.
    QPointer self(this);
    QPointer<StatisticsViewModel> statistics = m_statistics;
    QPointer<UsageHeatmapViewModel> heatmap = m_heatmap;
    QPointer<MonthlyDictationStatsViewModel> monthly = m_monthly;
    // A missing statistics model skips just this step, and the heatmap is still loaded.
    if (statistics) {
        co_await statistics->refresh();
    }
    // Each wait can outlast the screen or a model, so both are tested again before the next call.
    // If the heatmap model is gone, the monthly one is not loaded either.
    if (!self || !heatmap) {
        co_return;
    }
    // Showing the screen repeatedly stays cheap here: within the model's refresh interval load()
    // applies the cache and returns.
    co_await heatmap->load();
    if (!self || !monthly) {
        co_return;
    }
    co_await monthly->load();
}
