#include "Features/Main/SidebarCollapseButton.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSIcon.h"

#include <QPainter>

SidebarCollapseButton::SidebarCollapseButton(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
}

void SidebarCollapseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DSIcon::paint(painter, QRectF(rect()), QStringLiteral("sidebar.left"), 14, Color::hex(0x9A97A3));
}
