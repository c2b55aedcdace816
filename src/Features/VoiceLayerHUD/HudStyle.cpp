#include "Features/VoiceLayerHUD/HudStyle.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace HudStyle {

namespace {

QFont sized(int points, bool bold = false)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QColor faded(const QWidget& widget, double opacity)
{
    QColor colour = widget.palette().color(QPalette::WindowText);
    colour.setAlphaF(float(opacity));
    return colour;
}

} // namespace

QFont headline()
{
    return sized(13, true);
}

QFont subheadline()
{
    return sized(12, true);
}

QFont callout()
{
    return sized(12);
}

QFont caption(bool bold)
{
    return sized(10, bold);
}

QFont caption2()
{
    return sized(9);
}

QFont monospaced(QFont font)
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(font.pointSize());
    fixed.setBold(font.bold());
    return fixed;
}

QColor secondary(const QWidget& widget)
{
    return faded(widget, 0.6);
}

QColor tertiary(const QWidget& widget)
{
    return faded(widget, 0.35);
}

QColor red()
{
    return QColor(0xFF, 0x3B, 0x30);
}

void setTextColour(QLabel& label, const QColor& colour)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

void makeSmall(QPushButton& button)
{
    QFont font = button.font();
    font.setPointSize(caption().pointSize());
    button.setFont(font);
}

} // namespace HudStyle
