#pragma once

#include "Shared/Styles/DSShadow.h"

#include <QAbstractButton>
#include <QVariant>

class DSTween;

// One segment of DSSegmented: its title in the control style and, when selected, the white
// pill behind it (faded in and out, never slid). Created only by the segmented control.
class DSSegmentButton : public QAbstractButton
{
    Q_OBJECT

public:
    DSSegmentButton(const QVariant& value, const QString& title, QWidget* parent = nullptr);

    QVariant value() const { return m_value; }
    bool isSelected() const { return m_selected; }
    // A control built with its selection shows it at once; later changes animate.
    void setSelected(bool selected, bool animated = true);
    qreal pillOpacity() const;
    // The pill's shadow, painted by the track under the segment at the pill's opacity, since it
    // reaches past the segment's own rectangle.
    static DSShadow pillShadow();
    static constexpr double kPillRadius = 6;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariant m_value;
    bool m_selected = false;
    DSTween* m_pill;
};
