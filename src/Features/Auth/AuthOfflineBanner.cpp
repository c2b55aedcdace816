/*
 * Draws a capsule with a symbol and one line of text. sizeHint and paintEvent step through the
 * same row with the same constants and font, so a change to one must be made in the other.
 */
#include "Features/Auth/AuthOfflineBanner.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSIcon.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kBannerInset = 12;
constexpr double kBannerGap = 6;
constexpr double kSymbolSize = 12;
const QString kSymbol = QStringLiteral("wifi.slash");

QFont bannerFont()
{
    return KSFont::ksSystem(12, QFont::Medium);
}

} // namespace

AuthOfflineBanner::AuthOfflineBanner(QWidget* parent)
    : QWidget(parent), m_text(tr("Нет подключения к интернету"))
{
    setAccessibleName(m_text);
    // Mouse events pass to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize AuthOfflineBanner::sizeHint() const
{
    const double textWidth = QFontMetricsF(bannerFont()).horizontalAdvance(m_text);
    // A text 150.2 wide gives 12 + 12 + 6 + 150.2 + 12 = 192.2, rounded up to 193 so that no
    // fraction is lost.
    const double width = kBannerInset + kSymbolSize + kBannerGap + textWidth + kBannerInset;
    return QSize(static_cast<int>(std::ceil(width)), kHeight);
}

void AuthOfflineBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::hex(0xD9822B));
    painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);

    DSIcon::paint(painter, QRectF(kBannerInset, 0, kSymbolSize, bounds.height()), kSymbol, kSymbolSize,
                  Qt::white, QFont::Medium);
    painter.setFont(bannerFont());
    painter.setPen(Qt::white);
    // The text is left-aligned, so its place depends on the rectangle's left edge, 12 + 12 + 6 =
    // 30.
    const QRectF textRect(kBannerInset + kSymbolSize + kBannerGap, 0, bounds.width(), bounds.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}
