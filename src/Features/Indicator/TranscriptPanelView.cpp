/*
 * Shows the tail of a transcript in a scroll area on a rounded dark background and sizes itself to
 * fit. setTranscript() stores its inputs, and refresh() derives everything visible from them:
 * text, mark, colours, cursor and, last, the geometry. While the transcript is live a timer
 * repeats tick(), which changes nothing but the cursor's colour. The width is chosen from the full
 * text, the height from the shown tail.
 */
#include "Features/Indicator/TranscriptPanelView.h"

#include "Core/Base/GraphemeCount.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "Shared/Components/HighlightedText.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Panels/PanelShadow.h"
#include "Shared/Styles/DSPulseClock.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLineSpacing = 3;
// The highlighted text keeps room around its letters for the overhang of a command's box; the
// letters themselves sit at the panel's insets and wrap at its full inner width.
constexpr int kOverhangX = int(HighlightedText::kHorizontalPadding);
constexpr int kOverhangY = int(HighlightedText::kVerticalPadding);

double secondsNow()
{
    return DSPulseClock::nowSeconds();
}

} // namespace

TranscriptPanelView::TranscriptPanelView(const QString& text, bool live,
                                         const std::optional<DetectedCommand>& detectedCommand,
                                         QWidget* parent)
    : QWidget(parent), m_text(text), m_live(live), m_command(detectedCommand), m_clock(&secondsNow)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_textView = new HighlightedText(shownTail(text), std::nullopt);
    m_textView->setFont(KSFont::ksSystem(14));
    m_textView->setMatchFont(KSFont::ksSystem(14, QFont::DemiBold));
    m_textView->setMatchColor(QColor(Qt::white));
    m_textView->setBoxColor(IndicatorStyle::lavender);
    m_textView->setLineSpacing(kLineSpacing);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is hidden but still holds the scroll position, which scrollToEnd() sets through it.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the text view, which was created without a parent.
    m_scroll->setWidget(m_textView);

    PanelShadow::apply(*this);

    // The timer only prompts a look at the clock, so a late timeout does not shift the rhythm of
    // the blinking.
    m_blink.setInterval(kBlinkMs);
    connect(&m_blink, &QTimer::timeout, this, &TranscriptPanelView::tick);
    refresh();
}

void TranscriptPanelView::setClock(Clock clock)
{
    // Calling an empty std::function throws, so an empty clock is replaced by the default one.
    m_clock = clock ? std::move(clock) : Clock(&secondsNow);
    refresh();
}

void TranscriptPanelView::setTranscript(const QString& text, bool live,
                                        const std::optional<DetectedCommand>& detectedCommand)
{
    // Compared before m_text is overwritten. When only the live flag or the command changes, the
    // scroll position is left alone.
    const bool textChanged = text != m_text;
    m_text = text;
    m_live = live;
    m_command = detectedCommand;
    // Has to come before scrollToEnd(), which reads the heights that the new layout sets.
    refresh();
    if (textChanged) {
        scrollToEnd();
    }
}

bool TranscriptPanelView::cursorVisibleAt(double secondsSinceReferenceDate)
{
    // Each tick lasts half a second: 10.3 s gives 20, which shows the cursor, and 10.6 s gives 21,
    // which hides it.
    const auto phase = static_cast<long long>(std::trunc(2.0 * secondsSinceReferenceDate));
    return phase % 2 == 0;
}

bool TranscriptPanelView::isCursorVisible() const
{
    return m_live && cursorVisibleAt(m_clock());
}

std::optional<QString> TranscriptPanelView::markedText() const
{
    if (!m_command || !m_command->matchedText) {
        return std::nullopt;
    }
    return m_command->matchedText;
}

QColor TranscriptPanelView::textColor() const
{
    return m_live ? QColor(Qt::white) : IndicatorStyle::muted;
}

int TranscriptPanelView::widthFor(const QString& text)
{
    // A text longer than the shown tail is wide without counting it.
    if (text.size() > kMaxShownCharacters) {
        return kWideWidth;
    }
    // The limit is inclusive: 26 characters give a width of 240, 27 give 460.
    return graphemeCount(text) <= kNarrowCharacters ? kNarrowWidth : kWideWidth;
}

QString TranscriptPanelView::cursorGlyphs()
{
    return QStringLiteral("\u2009\u258D");
}

QString TranscriptPanelView::shownTail(const QString& text)
{
    if (text.size() <= kMaxShownCharacters) {
        return text;
    }
    // Counted in UTF-16 units: a text of 2500 starts at 500.
    qsizetype from = text.size() - kMaxShownCharacters;
    // Never start inside a surrogate pair, and prefer the start of a word.
    if (text.at(from).isLowSurrogate()) {
        ++from;
    }
    const qsizetype space = text.indexOf(QLatin1Char(' '), from);
    // The search for a word start gives up at most 500 units. With from at 500, a space at 507
    // moves the start to 508; with no space before 1000 the text starts in mid-word.
    if (space >= 0 && space - from < kMaxShownCharacters / 4) {
        from = space + 1;
    }
    return QStringLiteral("\u2026") + text.mid(from);
}

void TranscriptPanelView::refresh()
{
    m_textView->setText(shownTail(m_text));
    m_textView->setHighlight(markedText());
    m_textView->setTextColor(textColor());
    if (m_live) {
        m_textView->setSuffix(cursorGlyphs());
        // Starting a running timer again would restart its interval, so quick updates could put
        // off the next timeout again and again.
        if (!m_blink.isActive()) {
            m_blink.start();
        }
    } else {
        m_textView->setSuffix(std::nullopt);
        m_blink.stop();
    }
    // Sets the cursor's colour right away instead of at the next timeout.
    tick();
    // Comes after the setters above because it measures the text view with its new content.
    layoutText();
}

void TranscriptPanelView::tick()
{
    // A hidden cursor is transparent, not removed, so the lines never reflow while it blinks.
    QColor cursor = IndicatorStyle::lavenderLight;
    cursor.setAlphaF(isCursorVisible() ? 1.0f : 0.0f);
    m_textView->setSuffixColor(cursor);
}

int TranscriptPanelView::textViewWidth() const
{
    // In the narrow panel the letters get 240 - 2 * 16 = 208; the overhang is added on top, so it
    // takes no room from them.
    return widthFor(m_text) - 2 * kHorizontalInset + 2 * kOverhangX;
}

int TranscriptPanelView::visibleTextHeight(int textViewHeight)
{
    // The limit applies to the letters alone, so the overhang is taken off first and layoutText()
    // adds it back.
    return std::min(textViewHeight - 2 * kOverhangY, kMaxTextHeight);
}

void TranscriptPanelView::layoutText()
{
    const int viewWidth = textViewWidth();
    const int viewHeight = m_textView->heightForWidth(viewWidth);
    m_textView->resize(viewWidth, viewHeight);
    // Shifted outwards by the overhang, so that the letters inside start exactly at the insets.
    m_scroll->setGeometry(kHorizontalInset - kOverhangX, kVerticalInset - kOverhangY, viewWidth,
                          visibleTextHeight(viewHeight) + 2 * kOverhangY);
    updateGeometry();
    // sizeHint() uses the same width and height helpers as the lines above, so the panel and its
    // scroll area agree.
    setFixedSize(sizeHint());
}

void TranscriptPanelView::scrollToEnd()
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // The range is set by hand because the scroll area may not have updated its own yet, and
    // setValue() would then stop at the old maximum. A view 400 tall in a viewport of 150 gives a
    // maximum of 250.
    bar->setRange(0, std::max(0, m_textView->height() - m_scroll->viewport()->height()));
    bar->setValue(bar->maximum());
}

QSize TranscriptPanelView::sizeHint() const
{
    const int textHeight = visibleTextHeight(m_textView->heightForWidth(textViewWidth()));
    // The tallest panel is 150 + 2 * 12 = 174.
    return {widthFor(m_text), textHeight + 2 * kVerticalInset};
}

void TranscriptPanelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(IndicatorStyle::ink);
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}
