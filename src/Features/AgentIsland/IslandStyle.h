#pragma once

#include <QColor>
#include <QString>

// The island's palette: near-black surfaces, a lavender accent and four greys.
namespace IslandStyle {

QColor hex(unsigned rgb);
QColor ink();
QColor card();
QColor lavender();
QColor lavenderLight();
QColor muted();
QColor soft();
QColor dim();
QColor off();

} // namespace IslandStyle
