/*
 * Provides the hand-painted building blocks of the island: text, button, surface, dot and small
 * vector symbols, with helpers to empty a layout and fade a widget in. Setters store a value and
 * ask for a repaint, and also for a new layout pass where the size hint depends on it. The text
 * widget measures and paints through the same line breaking, so its height matches the lines it
 * draws. Outlines are drawn half a pen width inside their shape, because a widget cannot paint
 * beyond its own rectangle. The symbols are plain functions that draw into a given box and put the
 * painter back as they found it.
 */
#include "Features/AgentIsland/IslandWidgets.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTextLayout>

#include <cmath>

namespace {

QColor translucent(QColor color, qreal opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

void clearLayout(QLayout* layout)
{
    // Deletion is deferred, so a widget may be cleared from within its own signal handler. Hiding
    // and unparenting come first, so that until then it is neither seen nor found among its
    // parent's children.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt hands the item over to the caller, and the item does not own its widget, so both
        // need their own deletion.
        delete item;
    }
}

void fadeIn(QWidget* widget, int ms)
{
    // The widget owns the effect and the effect owns the animation. A second fade on the same
    // widget therefore deletes the first effect with its animation and starts again from
    // transparent.
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(ms);
    // No start value is set, so the animation begins at the effect's current opacity, the 0 given
    // above.
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    // Without the effect the widget paints directly again instead of through an offscreen image.
    QObject::connect(fade, &QPropertyAnimation::finished, widget,
                     [widget] { widget->setGraphicsEffect(nullptr); });
    fade->start();
}

QFont islandFont(qreal size, QFont::Weight weight)
{
    QFont font;
    // Qt refuses a pixel size of zero or less, hence the floor of 1. Halves round up: 12.5 becomes
    // 13.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(weight);
    return font;
}

IslandText::IslandText(QWidget* parent) : IslandText(12, QFont::Normal, Qt::white, parent) {}

IslandText::IslandText(qreal size, QFont::Weight weight, const QColor& color, QWidget* parent)
    : QWidget(parent), m_color(color)
{
    setFont(islandFont(size, weight));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void IslandText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The size hint follows the text, so the layout has to ask again; a change of colour needs
    // only the repaint.
    updateGeometry();
    update();
}

void IslandText::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void IslandText::setElideMode(Qt::TextElideMode mode)
{
    m_elide = mode;
    update();
}

void IslandText::setMaxLines(int lines)
{
    // Any value but 1 turns wrapping on; zero or less wraps without a limit on the number of
    // lines.
    m_maxLines = lines;
    if (lines != 1) {
        // Wrapped text takes the height its width needs.
        QSizePolicy policy = sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    updateGeometry();
}

void IslandText::setLineSpacing(qreal extra)
{
    m_lineSpacing = extra;
    updateGeometry();
}

qreal IslandText::lineHeight() const
{
    // The extra is added to each line, the last and a single one included.
    return QFontMetricsF(font()).height() + m_lineSpacing;
}

// The one place that decides how the text breaks: painting, the height for a width and
// shownLines() all rely on it. The result has at least one entry, so even an empty text keeps the
// height of a line.
QStringList IslandText::layoutLines(qreal width) const
{
    const QFontMetricsF metrics(font());
    if (m_maxLines == 1)
        return {metrics.elidedText(m_text, m_elide, width)};
    QStringList lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where the line ends, so it must be set before the line's length is
        // read.
        line.setLineWidth(width);
        // With a limit of 2 the first pass stores a whole line; on the second one line is stored,
        // which equals 2 - 1, so the remaining text goes in here and the loop stops.
        if (m_maxLines > 0 && lines.size() == m_maxLines - 1) {
            // The last allowed line takes the rest of the text, cut at its end.
            const QString rest = m_text.mid(line.textStart()).simplified();
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // An empty text produces no valid line, so one empty line stands in for it.
    return lines.isEmpty() ? QStringList{QString()} : lines;
}

QStringList IslandText::shownLines() const
{
    return layoutLines(width());
}

QSize IslandText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounding up and adding a spare pixel keeps a text shown at its natural width from being cut
    // over a fraction of a pixel.
    const int natural = int(std::ceil(metrics.horizontalAdvance(m_text))) + 1;
    // The hint respects the maximum width, and the height of wrapped text is worked out for that
    // narrower width.
    const int width = std::min(natural, maximumWidth());
    return {width, m_maxLines == 1 ? int(std::ceil(lineHeight())) : heightForWidth(width)};
}

QSize IslandText::minimumSizeHint() const
{
    // A minimum width of 0 lets a tight layout squeeze the text, which is then cut or wrapped
    // instead of pushing its neighbours.
    return {0, m_maxLines == 1 ? int(std::ceil(lineHeight())) : sizeHint().height()};
}

bool IslandText::hasHeightForWidth() const
{
    return m_maxLines != 1;
}

int IslandText::heightForWidth(int width) const
{
    // The total is rounded up, not each line: three lines of 15.5 need 47. The floor of 1 keeps a
    // zero or negative width out of the line breaking.
    return int(std::ceil(layoutLines(std::max(1, width)).size() * lineHeight()));
}

void IslandText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_color);
    painter.setFont(font());
    // Lines are broken again at the widget's present width, so a resize needs no stored lines to
    // be refreshed.
    const QStringList lines = shownLines();
    const qreal step = lineHeight();
    // One line is centred in its box; several start at the top.
    qreal y = lines.size() == 1 ? (height() - step) / 2 : 0;
    for (const QString& line : lines) {
        painter.drawText(QRectF(0, y, width(), step), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += step;
    }
}

IslandButton::IslandButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IslandButton::setCircle(int diameter)
{
    m_circle = true;
    // In a circle this one number is both width and height, and the padding plays no part.
    m_height = diameter;
    updateGeometry();
}

void IslandButton::setCapsule(int height, int padding)
{
    m_circle = false;
    m_height = height;
    m_padding = padding;
    updateGeometry();
}

void IslandButton::setFontStyle(qreal size, QFont::Weight weight)
{
    m_fontSize = size;
    m_weight = weight;
    updateGeometry();
    update();
}

void IslandButton::setLook(const Look& look)
{
    if (look == m_look)
        return;
    m_look = look;
    update();
}

void IslandButton::setHoverLook(const Look& look)
{
    m_hoverLook = look;
    m_hasHoverLook = true;
    update();
}

void IslandButton::setSymbol(Symbol symbol, qreal size)
{
    // A symbol takes the place of the text when painting; the text stays stored, and an empty
    // function brings it back.
    m_symbol = std::move(symbol);
    m_symbolSize = size;
    update();
}

QSize IslandButton::sizeHint() const
{
    if (m_circle)
        return {m_height, m_height};
    const QFontMetricsF metrics(islandFont(m_fontSize, m_weight));
    // A text 40.3 wide with a padding of 12 gives 41 + 24 = 65.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * m_padding, m_height};
}

void IslandButton::paintEvent(QPaintEvent*)
{
    const Look& now = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // Half the shorter side makes the ends full semicircles, and a square box a circle.
    const qreal radius = std::min(box.width(), box.height()) / 2;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    if (now.shadow.alpha() > 0) {
        // A soft glow under the face, a few rings of falling strength.
        for (int ring = 3; ring >= 1; --ring) {
            QColor glow = now.shadow;
            // The copies lie 3, 2 and 1 pixels below the face at a quarter, a third and half of
            // the shadow's opacity. They overlap, so the glow grows stronger towards the face,
            // which is painted over them afterwards.
            glow.setAlphaF(now.shadow.alphaF() / (ring + 1));
            painter.fillPath(shape.translated(0, ring), glow);
        }
    }
    painter.fillPath(shape, now.fill);
    if (now.border.alpha() > 0) {
        QPen pen(now.border, now.borderWidth);
        if (!now.dashes.isEmpty())
            pen.setDashPattern(now.dashes);
        painter.setPen(pen);
        // A pen paints half its width on either side of its line, so the outline moves in by that
        // half; at the box's edge its outer half would be clipped.
        const qreal in = now.borderWidth / 2;
        const QRectF edge = box.adjusted(in, in, -in, -in);
        const qreal r = std::min(edge.width(), edge.height()) / 2;
        painter.drawRoundedRect(edge, r, r);
    }
    if (m_symbol) {
        const QRectF symbolBox(box.center().x() - m_symbolSize / 2, box.center().y() - m_symbolSize / 2,
                               m_symbolSize, m_symbolSize);
        // The symbol gets the current text colour, so it changes with the look as a text would.
        m_symbol(painter, symbolBox, now.text);
        return;
    }
    painter.setPen(now.text);
    painter.setFont(islandFont(m_fontSize, m_weight));
    painter.drawText(box, Qt::AlignCenter, text());
}

void IslandButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IslandButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

IslandSurface::IslandSurface(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void IslandSurface::setSurface(const QColor& fill, qreal radius)
{
    m_fill = fill;
    m_radius = radius;
    update();
}

void IslandSurface::setBorder(const QColor& color, qreal width, const QList<qreal>& dashes)
{
    m_border = color;
    m_borderWidth = width;
    m_dashes = dashes;
    update();
}

void IslandSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // A negative radius asks for a capsule: a surface of 200 by 40 then gets 20.
    const qreal radius = m_radius < 0 ? std::min(box.width(), box.height()) / 2 : m_radius;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, m_fill);
    if (m_border.alpha() == 0)
        return;
    QPen pen(m_border, m_borderWidth);
    if (!m_dashes.isEmpty())
        pen.setDashPattern(m_dashes);
    painter.setPen(pen);
    const qreal in = m_borderWidth / 2;
    // The radius shrinks with the inset, so the border's outer edge follows the fill's corner:
    // radius 12 with a border of 2 is drawn at 11. The floor of 0 covers corners sharper than half
    // the border.
    painter.drawRoundedRect(box.adjusted(in, in, -in, -in), std::max(0.0, radius - in),
                            std::max(0.0, radius - in));
}

IslandDot::IslandDot(const QColor& color, qreal diameter, qreal margin, QWidget* parent)
    : QWidget(parent), m_color(color), m_diameter(diameter), m_margin(margin)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The margin is room around the dot for halo and glow: a diameter of 7 with a margin of 4
    // makes a widget of 15 by 15. The size is fixed here, and no setter changes it.
    const int side = int(std::ceil(diameter + 2 * margin));
    setFixedSize(side, side);
}

void IslandDot::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void IslandDot::setRing(const QColor& color, qreal width)
{
    m_ring = color;
    m_ringWidth = width;
    update();
}

void IslandDot::setHalo(const QColor& color)
{
    m_halo = color;
    update();
}

void IslandDot::setGlow(bool glow)
{
    m_glow = glow;
    update();
}

void IslandDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre = QRectF(rect()).center();
    const qreal r = m_diameter / 2;
    // Layers go from back to front: halo, glow, dot, ring. The halo is one flat disc that fills
    // the whole margin.
    if (m_halo.alpha() > 0) {
        painter.setBrush(m_halo);
        painter.drawEllipse(centre, r + m_margin, r + m_margin);
    }
    if (m_glow) {
        // A margin of 4 gives discs reaching 4, 3, 2 and 1 beyond the dot at opacities of 0.1,
        // 0.125, 0.17 and 0.25. Each smaller disc lies on the larger ones, so the light builds up
        // towards the dot. With no margin there is no glow.
        for (qreal ring = m_margin; ring > 0; ring -= 1) {
            painter.setBrush(translucent(m_color, 0.5 / (ring + 1)));
            painter.drawEllipse(centre, r + ring, r + ring);
        }
    }
    painter.setBrush(m_color);
    painter.drawEllipse(centre, r, r);
    if (m_ring.alpha() > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m_ring, m_ringWidth));
        // The ring lies within the diameter and covers the dot's rim: a dot of 8 with a ring of
        // 1.5 keeps a coloured centre 5 wide.
        const qreal in = r - m_ringWidth / 2;
        painter.drawEllipse(centre, in, in);
    }
}

namespace IslandSymbols {

namespace {

QPen strokePen(const QColor& color, const QRectF& box, qreal share)
{
    // The stroke grows with the symbol but never drops below 1.2: a box of 20 at a share of 0.16
    // gives 3.2, one of 10 at 0.1 gives 1.2 instead of 1.
    QPen pen(color, std::max(1.2, box.width() * share));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

void paperclip(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setPen(strokePen(color, box, 0.12));
    painter.setBrush(Qt::NoBrush);
    // All offsets are shares of the width, vertical ones too, so the clip keeps its proportions
    // only in a square box.
    const qreal w = box.width();
    const qreal x = box.left();
    const qreal y = box.top();
    QPainterPath clip;
    clip.moveTo(x + 0.62 * w, y + 0.30 * w);
    clip.lineTo(x + 0.62 * w, y + 0.72 * w);
    // Half a turn clockwise from the right end, through the bottom, to the left end: the lower
    // bend. The arc further down starts at the left and passes over the top.
    clip.arcTo(QRectF(x + 0.30 * w, y + 0.56 * w, 0.32 * w, 0.36 * w), 0, -180);
    clip.lineTo(x + 0.30 * w, y + 0.22 * w);
    clip.arcTo(QRectF(x + 0.30 * w, y + 0.04 * w, 0.44 * w, 0.36 * w), 180, -180);
    clip.lineTo(x + 0.74 * w, y + 0.74 * w);
    // Rotation works about the painter's origin, so the centre is moved there and back to tilt the
    // clip in place.
    painter.translate(box.center());
    painter.rotate(35);
    painter.translate(-box.center());
    painter.drawPath(clip);
    painter.restore();
}

void arrowUp(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setPen(strokePen(color, box, 0.16));
    // The three strokes share this tip. In a box of 20 it lies 2 below the top, the shaft ends at
    // 19 and the head's arms at a height of 9, 3 in from either side.
    const QPointF top(box.center().x(), box.top() + 0.1 * box.height());
    painter.drawLine(top, QPointF(top.x(), box.bottom() - 0.05 * box.height()));
    painter.drawLine(top, QPointF(box.left() + 0.15 * box.width(), box.top() + 0.45 * box.height()));
    painter.drawLine(top, QPointF(box.right() - 0.15 * box.width(), box.top() + 0.45 * box.height()));
    painter.restore();
}

void brain(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setPen(strokePen(color, box, 0.1));
    painter.setBrush(Qt::NoBrush);
    const qreal w = box.width();
    // Each half is 0.52 of the width, so the two overlap by 0.04 in the middle and read as one
    // shape.
    const QRectF left(box.left(), box.top() + 0.1 * w, 0.52 * w, 0.8 * w);
    const QRectF right(box.left() + 0.48 * w, box.top() + 0.1 * w, 0.52 * w, 0.8 * w);
    painter.drawRoundedRect(left, 0.24 * w, 0.3 * w);
    painter.drawRoundedRect(right, 0.24 * w, 0.3 * w);
    // The folds of each half.
    painter.drawLine(QPointF(left.left() + 0.12 * w, left.center().y()),
                     QPointF(left.center().x(), left.center().y()));
    // This fold sits 0.12 of the width above the left one, which keeps the halves from being exact
    // mirrors.
    painter.drawLine(QPointF(right.center().x(), right.center().y() - 0.12 * w),
                     QPointF(right.right() - 0.12 * w, right.center().y() - 0.12 * w));
    painter.restore();
}

} // namespace IslandSymbols
