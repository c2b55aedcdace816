#include "D2Sub.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr double kLineSpacing = 5;

QSizeF layoutText(QTextLayout& layout, double width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    double widest = 0;
    bool first = true;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        y += first ? 0 : kLineSpacing;
        first = false;
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(widest, y);
}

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
    if (!m_highlight || m_highlight->isEmpty()) {
        return std::nullopt;
    }
    const qsizetype at = m_text.indexOf(*m_highlight, 0, Qt::CaseSensitive);
    if (at < 0) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<int>(at), static_cast<int>(m_highlight->size()));
}

QSize D2Sub::sizeHint() const
{
    QTextLayout layout(m_text, KSFont::ksCallout());
    const QSizeF size = layoutText(layout, 560);
    return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

int D2Sub::heightForWidth(int width) const
{
    QTextLayout layout(m_text, KSFont::ksCallout());
    return static_cast<int>(std::ceil(layoutText(layout, width).height()));
}

void D2Sub::paintEvent(QPaintEvent*)
{
    QTextLayout layout(m_text, KSFont::ksCallout());
    if (const auto found = match()) {
        QTextLayout::FormatRange range;
        range.start = found->first;
        range.length = found->second;
        range.format.setFont(KSFont::ksSystem(14.5, QFont::DemiBold));
        range.format.setForeground(Qt::white);
        range.format.setBackground(KSColors::ksBrand());
        layout.setFormats({range});
    }
    layoutText(layout, width());
    QPainter painter(this);
    painter.setPen(Color::hex(0x6A6675));
    layout.draw(&painter, QPointF(0, 0));
}
