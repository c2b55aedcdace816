#pragma once

class QWidget;

// The shadow under the overlay's dark text panels (the live transcript and the error card): black
// at 28 %, blur radius 8 points, 4 points down. It is drawn outside the widget, into the margin its
// parent keeps for it.
class PanelShadow
{
public:
    PanelShadow() = delete;

    static void apply(QWidget& panel);
};
