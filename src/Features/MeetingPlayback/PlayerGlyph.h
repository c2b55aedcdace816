#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The player's symbols, drawn as shapes: play, pause, enter and leave full screen.
class PlayerGlyph
{
public:
    enum class Kind
    {
        Play,
        Pause,
        EnterFullScreen,
        ExitFullScreen
    };

    // Draws the symbol centred in `rect` at `size` points high.
    static void paint(QPainter& painter, Kind kind, const QRectF& rect, double size, const QColor& color);
};
