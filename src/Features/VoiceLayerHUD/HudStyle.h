#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QPushButton;
class QWidget;

// The developer panel's text styles and colours: the desktop's font at fixed sizes, label shades
// taken from the palette's text colour.
namespace HudStyle {

QFont headline();
QFont subheadline();
QFont callout();
QFont caption(bool bold = false);
QFont caption2();
QFont monospaced(QFont font);

QColor secondary(const QWidget& widget);
QColor tertiary(const QWidget& widget);
QColor red();

void setTextColour(QLabel& label, const QColor& colour);
void makeSmall(QPushButton& button);

} // namespace HudStyle
