/*
 * Draws a checkable button as a rounded track with a white knob; QAbstractButton holds the checked
 * state, which picks both the track colour and the knob's side.
 */
#include "D2Toggle.h"

#include "Shared/Extensions/KSColors.h"
#include "Shared/Styles/DSColors.h"

#include <QPainter>

D2Toggle::D2Toggle(bool isOn, QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setChecked(isOn);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
}

void D2Toggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, kWidth, kHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? KSColors::ksBrand() : DSColors::dsToggleOff());
    painter.drawRoundedRect(track, kHeight / 2.0, kHeight / 2.0);
    // The knob is 18 - 4 = 14 across. Checked, it starts at 32 - 2 - 14 = 16; unchecked, at 2.
    const double knob = kHeight - 4;
    const double x = isChecked() ? kWidth - 2 - knob : 2;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, 2, knob, knob));
}
