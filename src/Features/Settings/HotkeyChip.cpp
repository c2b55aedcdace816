/*
 * Lays out two labels, an optional symbol and a title, on a rounded tile drawn in paintEvent().
 * The labels hold the chip's state: setKey() writes to them, and symbol() and title() read it
 * back.
 */
#include "Features/Settings/HotkeyChip.h"

#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSRadius.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr double kBorderWidth = 0.5;
constexpr double kBorderOpacity = 0.12;

} // namespace

HotkeyChip::HotkeyChip(QWidget* parent)
    : QWidget(parent), m_symbol(new DSLabel),
      m_title(new DSLabel({}, DSTextStyle::controlStrong, DSColors::dsText()))
{
    QFont symbolFont = font();
    symbolFont.setPixelSize(13);
    m_symbol->setExplicitFont(symbolFont);
    m_symbol->setColor(DSColors::dsMuted());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(5);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HotkeyChip::setKey(const std::optional<QString>& symbol, const QString& title)
{
    m_symbol->setText(symbol.value_or(QString()));
    m_symbol->setVisible(symbol.has_value());
    m_title->setText(title);
    // The size policy is fixed, so a new text needs both steps: the layout above is told of the
    // new hint, and the chip resizes itself at once.
    updateGeometry();
    adjustSize();
}

std::optional<QString> HotkeyChip::symbol() const
{
    // isHidden() tells an explicit hide by setKey() from a chip whose window is not shown yet,
    // where isVisible() would be false too.
    if (m_symbol->isHidden()) {
        return std::nullopt;
    }
    return m_symbol->text();
}

QString HotkeyChip::title() const
{
    return m_title->text();
}

void HotkeyChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A quarter pixel of inset keeps the 0.5-wide stroke inside the widget.
    const QRectF shape =
        QRectF(rect()).adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2, -kBorderWidth / 2);
    QColor border = DSColors::dsLineBase();
    border.setAlphaF(kBorderOpacity);
    painter.setPen(QPen(border, kBorderWidth));
    painter.setBrush(DSColors::dsFillNeutral());
    painter.drawRoundedRect(shape, DSRadius::small, DSRadius::small);
}
