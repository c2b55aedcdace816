/*
 * Paints a line of text with links in it and follows them by mouse or keyboard. The constructor
 * turns the Markdown template into plain text and link ranges once, and measuring, painting and
 * hit testing all work from that result. They also share one text layout, which a size question
 * may leave at another width, so painting and link bounds first call layOutAtContentsWidth. A
 * click or a key emits linkActivated, which the constructor connects to openLink.
 */
#include "Features/Auth/AuthLegalLine.h"

#include "Platform/UrlOpener.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/Styles/Controls/DSAccessibility.h"
#include "Shared/Styles/Controls/DSTextLayout.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A link's text holds no brackets and its target no spaces or parentheses.
const QRegularExpression kLink(QStringLiteral(R"(\[([^\[\]]+)\]\(([^()\s]+)\))"));
// Parentheses are not tested for, so they may stand in ordinary text.
const QRegularExpression kStrayMarkup(QStringLiteral(R"([\[\]])"));
const QRegularExpression kWord(QStringLiteral(R"(\S+)"));
// Enough for the widths one layout pass asks and the one the line is shown at.
constexpr std::size_t kHeightsKept = 4;

} // namespace

AuthLegalLine::AuthLegalLine(UrlOpener& opener, const QString& apiBaseURL, QWidget* parent)
    : QWidget(parent), m_opener(opener)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const QString source = sourceText(apiBaseURL);
    m_shown = readLinks(source).value_or(Shown{source, {}});
    // setUpLayout reads both m_shown and font(), so the two must be in place before it runs.
    setFont(KSFont::ksSystem(12));
    setUpLayout();
    DSAccessibility::rename(*this, m_shown.text);
    // A line without links stays out of the Tab order. Mouse tracking brings move events while no
    // button is held, which the hand cursor needs.
    if (!m_shown.links.isEmpty()) {
        setFocusPolicy(Qt::TabFocus);
        setMouseTracking(true);
    }
    connect(this, &AuthLegalLine::linkActivated, this, &AuthLegalLine::openLink);
}

QString AuthLegalLine::sourceText(const QString& apiBaseURL)
{
    // Both places are filled by a single arg call, so a percent sign and digit inside the address
    // are not taken for another placeholder.
    return tr("Продолжая, вы принимаете [Условия](%1/terms) и [Политику конфиденциальности](%2/privacy)")
        .arg(apiBaseURL, apiBaseURL);
}

std::optional<AuthLegalLine::Shown> AuthLegalLine::readLinks(const QString& markdown)
{
    Shown shown;
    qsizetype position = 0;
    const auto appendLiteral = [&](const QString& literal) {
        if (literal.contains(kStrayMarkup)) {
            return false;
        }
        shown.text += literal;
        return true;
    };
    // For "a [b](c) d" the literal "a " comes first, the link gets start 2, length 1 and target
    // "c", and the tail makes the text "a b d".
    for (const QRegularExpressionMatch& match : kLink.globalMatch(markdown)) {
        if (!appendLiteral(markdown.mid(position, match.capturedStart() - position))) {
            return std::nullopt;
        }
        // The start is taken before the link's text is appended, so it is an offset in the shown
        // text, not in the Markdown.
        shown.links.append(Link{int(shown.text.size()), int(match.capturedLength(1)), match.captured(2)});
        shown.text += match.captured(1);
        position = match.capturedEnd();
    }
    // Without a match the position is still 0, so the whole text is checked and taken here.
    if (!appendLiteral(markdown.mid(position))) {
        return std::nullopt;
    }
    return shown;
}

QStringList AuthLegalLine::linkTargets() const
{
    QStringList targets;
    for (const Link& link : m_shown.links) {
        targets.append(link.target);
    }
    return targets;
}

// Runs at construction and on each font change. A new font makes earlier line positions and sizes
// worthless, so the three caches are dropped with it.
void AuthLegalLine::setUpLayout()
{
    m_layout.setText(m_shown.text);
    m_layout.setFont(font());
    QList<QTextLayout::FormatRange> ranges;
    for (const Link& link : m_shown.links) {
        QTextLayout::FormatRange range;
        range.start = link.start;
        range.length = link.length;
        range.format.setForeground(Onb::link());
        ranges.append(range);
    }
    m_layout.setFormats(ranges);
    m_laidOut.reset();
    m_hints.reset();
    m_heights.clear();
}

QSizeF AuthLegalLine::layOutLines(qreal width) const
{
    const QSizeF size = DSTextLayout::layOut(m_layout, 0, width < 0 ? DSTextLayout::kNoWrap : width);
    // Keeps the width as asked, so that later calls can tell which lines the shared layout holds
    // now; -1 stands for the single unwrapped line.
    m_laidOut = LaidOut{width, size};
    return size;
}

// Must run before lines are read for drawing or hit testing: hints() leaves one unwrapped line in
// the layout, and heightForWidth the lines of whatever width it was asked about.
void AuthLegalLine::layOutAtContentsWidth() const
{
    const qreal width = contentsRect().width();
    if (!m_laidOut || m_laidOut->width != width) {
        layOutLines(width);
    }
}

// Both hints come from the unwrapped line: the preferred width is the whole line, the minimum its
// widest run without spaces, so that no word has to be broken. The result is kept until the font
// or the margins change.
const AuthLegalLine::Hints& AuthLegalLine::hints() const
{
    if (m_hints) {
        return *m_hints;
    }
    const QSizeF oneLine = layOutLines(-1);
    const int lineHeight = int(oneLine.height());
    const QTextLine line = m_layout.lineAt(0);
    qreal widestWord = 0;
    for (const QRegularExpressionMatch& word : kWord.globalMatch(m_shown.text)) {
        const qreal start = line.cursorToX(int(word.capturedStart()));
        const qreal end = line.cursorToX(int(word.capturedEnd()));
        // The absolute value is needed for right-to-left text, where a word's end lies to the left
        // of its start.
        widestWord = std::max(widestWord, std::abs(end - start));
    }
    const QMargins margins = contentsMargins();
    const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());
    m_hints = Hints{
        QSize(int(oneLine.width()), lineHeight) + extra,
        QSize(int(std::ceil(widestWord)), lineHeight) + extra,
    };
    return *m_hints;
}

QSize AuthLegalLine::sizeHint() const
{
    return hints().size;
}

QSize AuthLegalLine::minimumSizeHint() const
{
    return hints().minimum;
}

// Looks among the kept heights first, then at the lines the layout already holds, and lays the
// text out again only when neither fits. The kept heights are filed under the full width, margins
// included.
int AuthLegalLine::heightForWidth(int width) const
{
    for (const auto& [asked, height] : m_heights) {
        if (asked == width) {
            return height;
        }
    }
    const QMargins margins = contentsMargins();
    // With side margins of 5 each, a width of 210 leaves 200 for the lines. The lower limit of 0
    // matters because layOutLines takes a negative width as a wish for one unwrapped line.
    const qreal contentsWidth = std::max(0, width - margins.left() - margins.right());
    const bool laidOut = m_laidOut && m_laidOut->width == contentsWidth;
    const qreal lines = laidOut ? m_laidOut->size.height() : layOutLines(contentsWidth).height();
    const int height = int(lines) + margins.top() + margins.bottom();
    // The entry added first is dropped first: with four kept, a fifth width pushes out the oldest.
    if (m_heights.size() == kHeightsKept) {
        m_heights.erase(m_heights.begin());
    }
    m_heights.emplace_back(width, height);
    return height;
}

// Gives one rectangle for each line the link touches, in widget coordinates. A link over
// characters 10 to 20, on lines that cover 0 to 14 and 14 to 30, gives the pieces 10 to 14 and 14
// to 20. The index must be that of an existing link.
QList<QRectF> AuthLegalLine::linkBounds(int index) const
{
    layOutAtContentsWidth();
    const Link& link = m_shown.links.at(index);
    const int linkEnd = link.start + link.length;
    QList<QRectF> bounds;
    for (int i = 0; i < m_layout.lineCount(); ++i) {
        const QTextLine line = m_layout.lineAt(i);
        const int from = std::max(link.start, line.textStart());
        const int to = std::min(linkEnd, line.textStart() + line.textLength());
        if (from >= to) {
            continue;
        }
        // The pieces are moved by the same offset at which paintEvent draws the text, so click
        // areas and focus frames match what is seen.
        const qreal left = line.cursorToX(from);
        const qreal right = line.cursorToX(to);
        bounds.append(QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height())
                          .translated(contentsRect().topLeft()));
    }
    return bounds;
}

// Tests the pieces one by one, so the empty space beside a wrapped link does not count as part of
// it.
std::optional<int> AuthLegalLine::linkAt(const QPointF& position) const
{
    for (int i = 0; i < m_shown.links.size(); ++i) {
        for (const QRectF& bounds : linkBounds(i)) {
            if (bounds.contains(position)) {
                return i;
            }
        }
    }
    return std::nullopt;
}

void AuthLegalLine::paintEvent(QPaintEvent*)
{
    layOutAtContentsWidth();
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // This pen colours only the text outside the links; the formats set in setUpLayout bring the
    // links' own colour.
    painter.setPen(Onb::faint());
    m_layout.draw(&painter, contentsRect().topLeft());
    if (!hasFocus() || !m_focusedLink) {
        return;
    }
    for (const QRectF& bounds : linkBounds(*m_focusedLink)) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = bounds.toAlignedRect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void AuthLegalLine::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        setUpLayout();
        updateGeometry();
        break;
    // New margins change the width left for the lines and the height around them, but not the text
    // or its formats, so dropping the measurements is enough.
    case QEvent::ContentsRectChange:
        m_laidOut.reset();
        m_hints.reset();
        m_heights.clear();
        updateGeometry();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void AuthLegalLine::mouseMoveEvent(QMouseEvent* event)
{
    if (linkAt(event->position())) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

void AuthLegalLine::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button clears the remembered link, so a right press during a left one
    // cancels the activation.
    m_pressedLink = event->button() == Qt::LeftButton ? linkAt(event->position()) : std::nullopt;
    QWidget::mousePressEvent(event);
}

void AuthLegalLine::mouseReleaseEvent(QMouseEvent* event)
{
    // The remembered press is cleared before the signal goes out, whichever button was released.
    const std::optional<int> pressed = std::exchange(m_pressedLink, std::nullopt);
    // Press and release must land on the same link. The test of pressed comes first because two
    // empty optionals compare equal, which would let a click beside the links through to the
    // dereference.
    if (event->button() == Qt::LeftButton && pressed && linkAt(event->position()) == pressed) {
        emit linkActivated(m_shown.links.at(*pressed).target);
    }
    QWidget::mouseReleaseEvent(event);
}

void AuthLegalLine::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

void AuthLegalLine::keyPressEvent(QKeyEvent* event)
{
    const bool activates =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // Other keys go on to QWidget, which ignores them so that the parent gets its turn.
    if (!activates || !m_focusedLink) {
        QWidget::keyPressEvent(event);
        return;
    }
    emit linkActivated(m_shown.links.at(*m_focusedLink).target);
}

void AuthLegalLine::focusInEvent(QFocusEvent* event)
{
    if (!m_shown.links.isEmpty()) {
        // Shift+Tab enters at the last link, any other reason at the first, so moving backwards
        // meets the links in reverse order.
        const bool backwards = event->reason() == Qt::BacktabFocusReason;
        m_focusedLink = backwards ? int(m_shown.links.size()) - 1 : 0;
    }
    update();
    QWidget::focusInEvent(event);
}

void AuthLegalLine::focusOutEvent(QFocusEvent* event)
{
    // m_focusedLink keeps its value; the frame goes because paintEvent asks hasFocus().
    update();
    QWidget::focusOutEvent(event);
}

// Tab moves through the links before it leaves the line, as in a label with links.
bool AuthLegalLine::focusNextPrevChild(bool next)
{
    if (hasFocus() && m_focusedLink) {
        // With two links and the first one current, Tab moves from 0 to 1 and the focus stays
        // here. Shift+Tab gives -1, which is out of range, so the base class looks for another
        // widget.
        const int moved = *m_focusedLink + (next ? 1 : -1);
        if (moved >= 0 && moved < m_shown.links.size()) {
            m_focusedLink = moved;
            update();
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void AuthLegalLine::openLink(const QString& link)
{
    // Strict parsing turns a malformed address into an invalid QUrl, where the tolerant mode would
    // try to repair it.
    m_opener.open(QUrl(link, QUrl::StrictMode), {QStringLiteral("http"), QStringLiteral("https")});
}
