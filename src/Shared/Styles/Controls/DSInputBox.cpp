/*
 * Draws a rounded field whose border colour and width follow one focus tween. A subclass hands its
 * editor to watchFocusOf; the editor's focus events then reach eventFilter, pass through
 * setFocused and start the tween, whose value changes repaint the box.
 */
#include "DSInputBox.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSRadius.h"
#include "Shared/Styles/DSSurfacePainter.h"
#include "Shared/Styles/DSTween.h"

#include <QEvent>
#include <QPainter>

DSInputBox::DSInputBox(QWidget* parent) : QWidget(parent), m_focus(new DSTween(0, this))
{
    connect(m_focus, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
}

void DSInputBox::watchFocusOf(QWidget* editor)
{
    editor->installEventFilter(this);
}

bool DSInputBox::eventFilter(QObject* watched, QEvent* event)
{
    // The sender is not checked, so every watched widget drives the same flag.
    if (event->type() == QEvent::FocusIn) {
        setFocused(true);
    } else if (event->type() == QEvent::FocusOut) {
        setFocused(false);
    }
    // The event is passed on, not consumed, so the editor still gets its focus change.
    return QWidget::eventFilter(watched, event);
}

void DSInputBox::setFocused(bool focused)
{
    if (focused == m_focused) {
        return;
    }
    m_focused = focused;
    m_focus->animateTo(focused ? 1 : 0, DSAnimation::dsEase(0.16));
}

QColor DSInputBox::borderColor() const
{
    return Color::interpolate(Color::withOpacity(DSColors::dsLineBase(), 0.14),
                              Color::withOpacity(DSColors::dsBrand(), 0.55), m_focus->value());
}

double DSInputBox::borderWidth() const
{
    // At half progress the line is 0.5 + 0.5 * 0.5 = 0.75 wide.
    return 0.5 + 0.5 * m_focus->value();
}

void DSInputBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(DSColors::dsSurface());
    painter.drawRoundedRect(bounds, DSRadius::field, DSRadius::field);
    // Stroked after the fill, which would otherwise cover the border.
    DSSurfacePainter::strokeInside(painter, bounds, DSRadius::field, borderColor(), borderWidth());
}
