/*
 * Draws a popup list straight from the capture, which stays the one holder of the devices and the
 * choice; nothing is cached here between calls. Sizing, painting and hit testing share
 * pickerListTop and rowRect, so a click lands on the row that was drawn there. A changed device
 * list resizes and repaints the popup, while a changed selection only repaints it. A click goes
 * through rowAt to the capture's select, then the popup closes, and hiding emits closed.
 */
#include "Features/Onboarding/MicPickerPopover.h"

#include "Features/Onboarding/MicCapture.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPickerTitleTop = 12;
constexpr int kPickerTitleHeight = 16;
constexpr int kPickerTitleBottom = 6;
constexpr int kPickerBottom = 8;
constexpr int kPickerInset = 14;
constexpr int kPickerIconWidth = 14;
constexpr int kPickerIconGap = 10;
constexpr double kPickerRadius = 10;

// Where the first row starts: 12 + 16 + 6 = 34 points down.
int pickerListTop()
{
    return kPickerTitleTop + kPickerTitleHeight + kPickerTitleBottom;
}

void paintCheckmark(QPainter& painter, const QRectF& box, const QColor& color)
{
    QPainterPath mark;
    mark.moveTo(box.left() + 1.5, box.center().y());
    mark.lineTo(box.left() + 5.5, box.center().y() + 4);
    mark.lineTo(box.right() - 1, box.center().y() - 4.5);
    painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mark);
}

// Qt counts arc angles in sixteenths of a degree, counter-clockwise. Starting at 180 and spanning
// 180 draws the lower half, the cradle under the capsule; its lowest point, 4.5 below the centre,
// is where the stem begins.
void paintMicrophone(QPainter& painter, const QRectF& box, const QColor& color)
{
    const QPointF centre = box.center();
    painter.setPen(QPen(color, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(centre.x() - 2.5, centre.y() - 6, 5, 8.5), 2.5, 2.5);
    painter.drawArc(QRectF(centre.x() - 4.5, centre.y() - 4, 9, 8.5), 180 * 16, 180 * 16);
    painter.drawLine(QPointF(centre.x(), centre.y() + 4.5), QPointF(centre.x(), centre.y() + 6.5));
}

} // namespace

// The capture is held by reference and read on each paint and click, so it must outlive the
// popover. The closing relayout gives the popup its size before it is first shown.
MicPickerPopover::MicPickerPopover(MicCapture& mic, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_mic(mic)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("kestro.onboarding.mic-picker"));
    connect(&mic, &MicCapture::devicesChanged, this, &MicPickerPopover::relayout);
    connect(&mic, &MicCapture::selectedIDChanged, this, qOverload<>(&QWidget::update));
    relayout();
}

QSize MicPickerPopover::sizeHint() const
{
    // An empty list still gets one row, which holds the "not found" text. So no devices and one
    // device both give 34 + 36 + 8 = 78 points, and three devices give 150.
    const int rows = std::max<int>(int(m_mic.devices().size()), 1);
    return {kPickerWidth, pickerListTop() + rows * kPickerRowHeight + kPickerBottom};
}

void MicPickerPopover::relayout()
{
    setFixedSize(sizeHint());
    update();
}

void MicPickerPopover::showBelow(QWidget* anchor)
{
    move(anchor->mapToGlobal(QPoint(0, anchor->height() + 6)));
    show();
}

QRect MicPickerPopover::rowRect(int row) const
{
    return {0, pickerListTop() + row * kPickerRowHeight, kPickerWidth, kPickerRowHeight};
}

// Points on the title or the bottom margin give no row. With no devices the loop never runs, so
// the "not found" line can't be clicked.
std::optional<int> MicPickerPopover::rowAt(const QPoint& position) const
{
    for (int row = 0; row < m_mic.devices().size(); ++row) {
        if (rowRect(row).contains(position)) {
            return row;
        }
    }
    return std::nullopt;
}

void MicPickerPopover::mouseReleaseEvent(QMouseEvent* event)
{
    // A release that hits no row leaves the list open and the selection as it was.
    const std::optional<int> row = rowAt(event->position().toPoint());
    if (!row) {
        return;
    }
    // The name identifies a source and is what paintEvent compares with selectedID; the
    // description is only the text shown.
    m_mic.select(m_mic.devices().at(*row).name);
    close();
}

void MicPickerPopover::hideEvent(QHideEvent* event)
{
    // Every way of hiding passes through here, so closed is emitted after a choice and after a
    // dismissal alike.
    QWidget::hideEvent(event);
    Q_EMIT closed();
}

void MicPickerPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-point inset keeps the whole 1-point border inside the widget.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPickerRadius, kPickerRadius);
    painter.fillPath(outline, Qt::white);
    painter.setPen(QPen(Onb::pillBorder(), 1));
    painter.drawPath(outline);
    // Without the clip, the square highlight of a selected row could spill over the rounded
    // border.
    painter.setClipPath(outline);

    painter.setFont(KSFont::ksSystem(12, QFont::DemiBold));
    painter.setPen(Onb::muted());
    painter.drawText(
        QRect(kPickerInset, kPickerTitleTop, kPickerWidth - 2 * kPickerInset, kPickerTitleHeight),
        Qt::AlignLeft | Qt::AlignVCenter, QCoreApplication::translate("MicPicker", "Микрофон"));

    painter.setFont(KSFont::ksSystem(13));
    const QList<AudioSourceCatalog::Source> devices = m_mic.devices();
    if (devices.isEmpty()) {
        painter.drawText(rowRect(0).adjusted(kPickerInset, 0, -kPickerInset, 0),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QCoreApplication::translate("MicPicker", "Микрофоны не найдены"));
        return;
    }
    for (int row = 0; row < devices.size(); ++row) {
        const QRect line = rowRect(row);
        const bool selected = devices.at(row).name == m_mic.selectedID();
        if (selected) {
            painter.fillRect(line, Color::withOpacity(Onb::accent(), 0.08));
        }
        const QRectF icon(kPickerInset, line.center().y() - 7, kPickerIconWidth, 14);
        if (selected) {
            paintCheckmark(painter, icon, Onb::accent());
        } else {
            paintMicrophone(painter, icon, Onb::muted());
        }
        // Text starts at 14 + 14 + 10 = 38, which leaves 248 - 38 - 14 = 196 points before a long
        // name is elided.
        const int textLeft = kPickerInset + kPickerIconWidth + kPickerIconGap;
        // The icon helpers leave their own pen on the painter, so the text colour is set again for
        // each row.
        painter.setPen(Onb::text());
        const QRect textBox(textLeft, line.top(), kPickerWidth - textLeft - kPickerInset, line.height());
        painter.drawText(
            textBox, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(devices.at(row).description, Qt::ElideRight, textBox.width()));
    }
}
