#include "Shared/Panels/PanelShadow.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

void PanelShadow::apply(QWidget& panel)
{
    auto* shadow = new QGraphicsDropShadowEffect(&panel);
    shadow->setColor(QColor(0, 0, 0, 71));
    // Qt's blur radius spans the whole soft edge, twice the radius the design gives.
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    panel.setGraphicsEffect(shadow);
}
