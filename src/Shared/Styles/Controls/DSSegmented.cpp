/*
 * Lays out one button per option in a row and keeps a single selected value for them. A click goes
 * through setSelection(), which stores the value and updates the segments, and then the signal is
 * emitted. Painting draws the track and the pill shadows; the segments, as child widgets, paint
 * their pills and titles on top.
 */
#include "DSSegmented.h"

#include "DSSegmentButton.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSShadowCache.h"
#include "Shared/Styles/DSSurfacePainter.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int kInset = 2;
constexpr double kTrackRadius = 8;

} // namespace

DSSegmented::DSSegmented(const QList<Option>& options, const QVariant& selection, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kInset, kInset, kInset, kInset);
    row->setSpacing(kInset);
    // Ties the widget's size to the layout's size hint, so a parent cannot stretch or squeeze it.
    row->setSizeConstraint(QLayout::SetFixedSize);
    for (const Option& option : options) {
        auto* segment = new DSSegmentButton(option.first, option.second);
        row->addWidget(segment, 0, Qt::AlignVCenter);
        // The value is captured by copy because `option` is gone after the loop. The selection is
        // stored before the signal, so a listener reading selection() gets the new value. A click
        // on the selected segment emits too, while setSelection() called from code emits nothing.
        connect(segment, &QAbstractButton::clicked, this, [this, value = option.first] {
            setSelection(value);
            emit selectionChanged(value);
        });
        m_segments.append(segment);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applySelection(selection, false);
}

QSize DSSegmented::sizeHint() const
{
    if (m_segments.isEmpty()) {
        return QSize(2 * kInset, 2 * kInset);
    }
    return QWidget::sizeHint();
}

void DSSegmented::setSelection(const QVariant& selection)
{
    applySelection(selection, true);
}

void DSSegmented::applySelection(const QVariant& selection, bool animated)
{
    m_selection = selection;
    for (DSSegmentButton* segment : m_segments) {
        // Options with equal values are selected together, and a value that matches no option
        // leaves all segments unselected.
        segment->setSelected(segment->value() == selection, animated);
    }
}

void DSSegmented::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(DSColors::dsSegmentTrack());
    painter.drawRoundedRect(track, kTrackRadius, kTrackRadius);
    DSSurfacePainter::strokeInside(painter, track, kTrackRadius,
                                   Color::withOpacity(DSColors::dsLineBase(), 0.06));
    for (const DSSegmentButton* segment : m_segments) {
        // During a change the old and new segments both have a partly visible pill, so both
        // shadows are drawn, each at its own opacity.
        if (segment->pillOpacity() <= 0) {
            continue;
        }
        painter.setOpacity(segment->pillOpacity());
        DSShadowCache::paint(painter, QRectF(segment->geometry()), DSSegmentButton::kPillRadius,
                             DSSegmentButton::pillShadow());
    }
}
