#pragma once

#include <QColor>
#include <QString>

// The island's palette: near-black surfaces, a lavender accent, four greys and amber, and the
// colours of file kinds.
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
QColor amber();
// The colour of a file kind, by its upper-case extension; off() for any other.
QColor ext(const QString& upperExtension);
// The colour at an opacity from 0 to 1.
QColor alpha(const QColor& color, double opacity);

} // namespace IslandStyle
