/*
 * Draws an attachment as a rounded chip with an icon, a name and a size, and opens its address on
 * a left click. sizeHint() and paintEvent() lay out the same fonts, gaps and name limit
 * separately, so a change to one needs the same change in the other. canOpen() decides the cursor,
 * the colours and whether a click opens anything.
 */
#include "Features/Support/AttachmentChip.h"

#include "Platform/UrlOpener.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double kMaxNameWidth = 220;
constexpr double kIcon = 12;
constexpr double kPadding = 10;
constexpr double kGap = 6;

} // namespace

AttachmentChip::AttachmentChip(const TicketAttachment& file, UrlOpener& opener, QWidget* parent)
    : QWidget(parent), m_file(file), m_opener(&opener),
      m_title(file.isDiagnostics ? tr("Диагностика") : file.name)
{
    // Layouts then give the chip its sizeHint() and neither stretch nor squeeze it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (canOpen()) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(tr("Открыть %1").arg(m_title));
    }
}

QString AttachmentChip::sizeText() const
{
    // SI units count in thousands: 1500000 bytes read "1.5 MB" in an English locale.
    return QLocale().formattedDataSize(m_file.sizeBytes, 1, QLocale::DataSizeSIFormat);
}

QSize AttachmentChip::sizeHint() const
{
    const QFontMetricsF name(KSFont::ksSystem(12, QFont::Medium));
    const QFontMetricsF size(KSFont::ksSystem(11));
    // A name 300 wide is capped at 220, so with a size text 40 wide the sum is 10 + 12 + 6 + 220 +
    // 6 + 40 + 10 = 304. Rounding up keeps a fraction from being cut off.
    const double nameWidth = std::min(kMaxNameWidth, name.horizontalAdvance(m_title));
    const double width =
        kPadding + kIcon + kGap + nameWidth + kGap + size.horizontalAdvance(sizeText()) + kPadding;
    return {int(std::ceil(width)), 28};
}

void AttachmentChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_hovered && canOpen() ? DSColors::dsBrandSoft() : DSColors::dsTrack());
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
    const QColor ink = canOpen() ? DSColors::dsInk() : DSColors::dsTertiary();
    const QString icon = m_file.isDiagnostics ? QStringLiteral("stethoscope") : QStringLiteral("paperclip");
    DSIcon::paint(painter, QRectF(kPadding, (height() - kIcon) / 2, kIcon, kIcon), icon, kIcon, ink);
    const QFont nameFont = KSFont::ksSystem(12, QFont::Medium);
    const QFontMetricsF metrics(nameFont);
    // Eliding in the middle keeps the file's extension readable.
    const QString name = metrics.elidedText(m_title, Qt::ElideMiddle, kMaxNameWidth);
    double x = kPadding + kIcon + kGap;
    painter.setFont(nameFont);
    painter.setPen(ink);
    const double nameWidth = metrics.horizontalAdvance(name);
    // The extra unit of width keeps rounding from clipping the name's end.
    painter.drawText(QRectF(x, 0, nameWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    x += nameWidth + kGap;
    painter.setFont(KSFont::ksSystem(11));
    painter.setPen(DSColors::dsTertiary());
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, sizeText());
}

void AttachmentChip::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void AttachmentChip::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

void AttachmentChip::mouseReleaseEvent(QMouseEvent* event)
{
    // m_opener is a QPointer and turns null if the opener is destroyed first. The canOpen() test
    // also guards the dereference of m_file.url below.
    if (event->button() != Qt::LeftButton || !canOpen() || !m_opener) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The address was accepted only as https (plain http only to this machine).
    m_opener->open(*m_file.url, {QStringLiteral("https"), QStringLiteral("http")});
}
