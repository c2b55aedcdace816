#include "Features/AgentIsland/IslandStyle.h"

namespace IslandStyle {

QColor hex(unsigned rgb)
{
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QColor ink()
{
    return Qt::black;
}
QColor card()
{
    return hex(0x121217);
}
QColor lavender()
{
    return hex(0x7C70C0);
}
QColor lavenderLight()
{
    return hex(0xB8AFEA);
}
QColor muted()
{
    return hex(0x8F8FA0);
}
QColor soft()
{
    return hex(0xC8C8D0);
}
QColor dim()
{
    return hex(0xA9A9B4);
}
QColor off()
{
    return hex(0x6F6F7A);
}

} // namespace IslandStyle
