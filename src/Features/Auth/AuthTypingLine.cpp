/*
 * Animates a phrase that is typed and deleted, working out each picture afresh from the clock. A
 * moment becomes a tick, the tick a phase of the cycle, and the phase a number of characters.
 * refresh stores the resulting text and cursor state, and paintEvent draws just those. The timer
 * only prompts a refresh, so a late timeout skips ahead instead of slowing the cycle.
 */
#include "Features/Auth/AuthTypingLine.h"

#include "Core/Base/GraphemeCount.h"
#include "Shared/OnboardingKit/Onb.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

// Phases 0 to 11 are the pause, 12 to 54 typing and holding, 55 to 69 deleting.
constexpr int kTypingStart = 12;
constexpr int kDeletingStart = 55;

// Floor division, so moments before the reference date still fall into whole ticks.
qint64 floorDiv(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

} // namespace

AuthTypingLine::AuthTypingLine(QWidget* parent, Clock clock) : QWidget(parent), m_clock(std::move(clock))
{
    if (!m_clock) {
        m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    }
    m_timer.setInterval(kTickMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AuthTypingLine::refresh);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setAccessibleName(text().join(QString()));
}

QStringList AuthTypingLine::text()
{
    // Translated and split at the first call and then kept, so the translator must be installed
    // before that.
    static const QStringList phrase =
        graphemes(QCoreApplication::translate("AuthTypingLine", "Kestro напишет."));
    return phrase;
}

// With 15 characters, phase 12 shows 1 and phase 26 all 15, held through phase 55; phase 56 shows
// 13, phase 62 one, and from 63 on none.
int AuthTypingLine::count(int phase, int length)
{
    if (phase < kTypingStart) {
        return 0;
    }
    if (phase < kDeletingStart) {
        return std::min(length, phase - (kTypingStart - 1));
    }
    return std::max(0, length - 2 * (phase - kDeletingStart));
}

qint64 AuthTypingLine::tickAt(const QDateTime& moment)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return floorDiv(reference.msecsTo(moment), kTickMs);
}

int AuthTypingLine::phaseOf(qint64 tick)
{
    // Tick -1 gives -1 + 70 = 69, the end of the cycle before, where a plain remainder would give
    // -1.
    return static_cast<int>(tick - floorDiv(tick, kCycleTicks) * kCycleTicks);
}

bool AuthTypingLine::cursorVisibleAt(qint64 tick)
{
    return floorDiv(tick, kBlinkTicks) % 2 == 0;
}

void AuthTypingLine::refresh()
{
    const qint64 tick = tickAt(m_clock());
    const QStringList characters = text();
    const int visible = count(phaseOf(tick), static_cast<int>(characters.size()));
    m_visibleText = characters.mid(0, visible).join(QString());
    m_cursorVisible = cursorVisibleAt(tick);
    update();
}

QSize AuthTypingLine::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Measures the whole phrase, not the visible part, so the hint stays the same while the text
    // grows and shrinks.
    const double textWidth = metrics.horizontalAdvance(text().join(QString()));
    const int width = static_cast<int>(std::ceil(textWidth)) + kSpacing + kCursorWidth;
    const int height = std::max(kMinimumHeight, static_cast<int>(std::ceil(metrics.height())));
    return QSize(width, height);
}

void AuthTypingLine::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Refreshed before the timer starts, so the first picture is not the one left from before
    // hiding.
    refresh();
    m_timer.start();
}

void AuthTypingLine::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void AuthTypingLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    const double textWidth = metrics.horizontalAdvance(m_visibleText);
    // Centres the font's line: 60 high with an ascent of 48 in a widget of 67, the baseline is at
    // 3.5 + 48 = 51.5.
    const double baseline = (height() - metrics.height()) / 2.0 + metrics.ascent();
    painter.setFont(font());
    painter.setPen(Onb::lavender());
    painter.drawText(QPointF(0, baseline), m_visibleText);

    if (!m_cursorVisible) {
        return;
    }
    // The text is one of the row's two items even while empty: the gap before the cursor stays.
    const double cursorX = textWidth + kSpacing;
    const QRectF cursor(cursorX, (height() - kCursorHeight) / 2.0, kCursorWidth, kCursorHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Onb::lavender());
    painter.drawRoundedRect(cursor, 3, 3);
}
