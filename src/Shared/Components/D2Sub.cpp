/*
 * Draws a wrapped paragraph in which one phrase may have its own font and colours. match() finds
 * the phrase, formats() turns its position into a format range, and the size methods and
 * paintEvent() all pass that range on. Measuring without it could wrap lines differently from the
 * painted text, because the highlight uses another font.
 */
#include "D2Sub.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSTextLayout.h"

#include <QPainter>

namespace {

constexpr double kLineSpacing = 5;
// The width the paragraph asks for before a layout gives it one.
constexpr double kNaturalWidth = 560;

} // namespace

D2Sub::D2Sub(const QString& text, const std::optional<QString>& highlight, QWidget* parent)
    : QWidget(parent), m_text(text), m_highlight(highlight)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

std::optional<std::pair<int, int>> D2Sub::match() const
{
    // An empty phrase is refused here because indexOf() would find it at position 0.
    if (!m_highlight || m_highlight->isEmpty()) {
        return std::nullopt;
    }
    const qsizetype at = m_text.indexOf(*m_highlight, 0, Qt::CaseSensitive);
    if (at < 0) {
        return std::nullopt;
    }
    // Start and length, not start and end: "world" in "Hello world" gives (6, 5).
    return std::make_pair(static_cast<int>(at), static_cast<int>(m_highlight->size()));
}

QSize D2Sub::sizeHint() const
{
    return DSTextLayout::measure(m_text, KSFont::ksCallout(), kLineSpacing, kNaturalWidth, formats())
        .toSize();
}

int D2Sub::heightForWidth(int width) const
{
    // Measured at the width the layout offers, so a narrower paragraph that wraps into more lines
    // asks for more height.
    return static_cast<int>(
        DSTextLayout::measure(m_text, KSFont::ksCallout(), kLineSpacing, width, formats()).height());
}

QList<QTextLayout::FormatRange> D2Sub::formats() const
{
    const auto found = match();
    if (!found) {
        return {};
    }
    QTextLayout::FormatRange range;
    range.start = found->first;
    range.length = found->second;
    range.format.setFont(KSFont::ksSystem(14.5, QFont::DemiBold));
    range.format.setForeground(Qt::white);
    range.format.setBackground(KSColors::ksBrand());
    return {range};
}

void D2Sub::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DSTextLayout::draw(painter, QPointF(0, 0), m_text, KSFont::ksCallout(), Color::hex(0x6A6675),
                       kLineSpacing, width(), formats());
}
