/*
 * Lays out, measures and paints one block of plain text, on one line or wrapped. Setters that
 * change the text's size end in textChanged(), which drops the cached sizes and asks for a new
 * layout and a repaint. The size hints and heightForWidth take their answers from that cache, and
 * painting uses the same font, spacing, wrap width and digit formats, so the drawn lines match the
 * space reserved for them.
 */
#include "DSLabel.h"

#include "DSAccessibility.h"
#include "DSTextLayout.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSTextSpec.h"

#include <QPainter>

#include <cmath>

namespace {

// Enough for the widths one layout pass asks and the one the label is painted at.
constexpr std::size_t kMeasuredWidthsKept = 4;

} // namespace

// Leaves m_ownStyle false: the body font set here is a default that a container may still replace
// through adoptStyle. The other constructor calls setTextStyle and so counts as having its own
// style.
DSLabel::DSLabel(const QString& text, QWidget* parent)
    : QWidget(parent), m_font(DSTextSpec::of(DSTextStyle::body).font()), m_color(DSColors::dsText())
{
    setText(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

DSLabel::DSLabel(const QString& text, DSTextStyle style, const QColor& color, QWidget* parent)
    : DSLabel(text, parent)
{
    setTextStyle(style);
    setColor(color);
}

void DSLabel::setText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    // A spoken text that is set outlives a change of the shown text, so a counting figure keeps
    // its announced value.
    DSAccessibility::rename(*this, m_spokenText.value_or(text));
    textChanged();
}

void DSLabel::setSpokenText(std::optional<QString> spoken)
{
    m_spokenText = std::move(spoken);
    DSAccessibility::rename(*this, m_spokenText.value_or(m_text));
}

void DSLabel::setTextStyle(DSTextStyle style, bool numeric)
{
    const DSTextSpec textSpec = DSTextSpec::of(style);
    // Figures stay in the interface face, evened out by the layout; only without that face do
    // they take a family with even digits of its own.
    m_evenFigures = numeric && KSFont::interfaceFamilyInstalled();
    m_font = textSpec.font(numeric && !m_evenFigures);
    m_extraLineSpacing = textSpec.extraLineSpacing();
    m_ownStyle = true;
    textChanged();
}

void DSLabel::setExplicitFont(const QFont& font)
{
    m_font = font;
    // The spacing belonged to the style being replaced; a caller who wants some sets it after the
    // font.
    m_extraLineSpacing = 0;
    m_ownStyle = true;
    textChanged();
}

void DSLabel::setEvenFigures(bool even)
{
    // setTextStyle writes this flag too, so a call made before it is overridden.
    m_evenFigures = even;
    textChanged();
}

QList<QTextLayout::FormatRange> DSLabel::figureRanges() const
{
    return m_evenFigures ? DSTextLayout::evenFigures(m_text, m_font) : QList<QTextLayout::FormatRange>();
}

void DSLabel::setExtraLineSpacing(double spacing)
{
    m_extraLineSpacing = spacing;
    textChanged();
}

void DSLabel::adoptStyle(DSTextStyle style, bool numeric, const QColor& color)
{
    if (m_ownStyle) {
        return;
    }
    setTextStyle(style, numeric);
    setColor(color);
    // setTextStyle has just set the flag; clearing it lets a container hand down another style
    // later.
    m_ownStyle = false;
}

void DSLabel::setColor(const QColor& color)
{
    m_color = color;
    // Colour does not affect the size, so the measured sizes stay valid and a repaint is enough.
    update();
}

void DSLabel::setWrapping(bool wrap, double maxWidth)
{
    m_wrap = wrap;
    m_maxWrapWidth = maxWidth;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wrap);
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    // A wrapped label is as tall as its lines at the width it gets; a fixed height would hold it to
    // the one line of its size hint.
    policy.setVerticalPolicy(wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    setSizePolicy(policy);
    updateGeometry();
}

double DSLabel::wrapWidthFor(double available) const
{
    if (!m_wrap) {
        return DSTextLayout::kNoWrap;
    }
    // With a maximum of 520, an available 600 gives 520 and an available 400 gives 400; the
    // default of -1 means no limit.
    return m_maxWrapWidth > 0 ? std::min(available, m_maxWrapWidth) : available;
}

void DSLabel::textChanged()
{
    m_measured.clear();
    updateGeometry();
    update();
}

QSizeF DSLabel::measured(double wrapWidth) const
{
    for (const auto& [width, size] : m_measured) {
        // Exact comparison of doubles works here because the same widths come back unchanged; a
        // near miss would just measure again.
        if (width == wrapWidth) {
            return size;
        }
    }
    const QSizeF size = DSTextLayout::measure(m_text, m_font, m_extraLineSpacing, wrapWidth, figureRanges());
    if (m_measured.size() == kMeasuredWidthsKept) {
        // Entries are in the order they were added, so a fifth width pushes out the oldest one.
        m_measured.erase(m_measured.begin());
    }
    m_measured.emplace_back(wrapWidth, size);
    return size;
}

QSize DSLabel::sizeHint() const
{
    // Without a maximum width even a wrapping label hints at its size unwrapped.
    const QSizeF size = measured(m_wrap && m_maxWrapWidth > 0 ? m_maxWrapWidth : DSTextLayout::kNoWrap);
    return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

QSize DSLabel::minimumSizeHint() const
{
    if (!m_wrap) {
        return sizeHint();
    }
    // Zero width lets a layout squeeze the label below its hint; the height is that of the text at
    // the hinted width.
    return QSize(0, heightForWidth(sizeHint().width()));
}

int DSLabel::heightForWidth(int width) const
{
    const QSizeF size = measured(wrapWidthFor(width));
    return static_cast<int>(std::ceil(size.height()));
}

void DSLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DSTextLayout::draw(painter, QPointF(0, 0), m_text, m_font, m_color, m_extraLineSpacing,
                       wrapWidthFor(width()), figureRanges());
}
