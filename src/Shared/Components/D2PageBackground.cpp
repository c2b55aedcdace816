/*
 * Paints a vertical gradient over the whole widget and lays the content edge to edge on top, so
 * the gradient shows only where the content leaves its own background unpainted.
 */
#include "D2PageBackground.h"

#include "Shared/Extensions/Color.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

D2PageBackground::D2PageBackground(QWidget* content, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

void D2PageBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    // Stops are fractions of the current height: on a page 800 high they fall at 0, 176, 400 and
    // 800.
    gradient.setColorAt(0, Color::hex(0xF4F1FB));
    gradient.setColorAt(0.22, Color::hex(0xFAF8FD));
    gradient.setColorAt(0.5, Qt::white);
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(rect(), gradient);
}
