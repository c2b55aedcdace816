#pragma once

#include <QIcon>
#include <QImage>
#include <QRectF>

class QPainter;

// The focused application's icon in its button. Switched off it turns grey, fades to 45 % and is
// struck through by a white diagonal; `disabled` runs from 0 (on) to 1 (off) so the row can animate
// between the two looks.
class AppGlyph
{
public:
    static constexpr double kIconSize = 18;

    AppGlyph(const QIcon& icon, double disabled);

    // The icon stretched to a square of `pixels`, its colours moved towards grey by `greyness`.
    static QImage iconImage(const QIcon& icon, int pixels, double greyness);

    // Centred in `frame`.
    void paint(QPainter& painter, const QRectF& frame) const;

private:
    QIcon m_icon;
    double m_disabled;
};
