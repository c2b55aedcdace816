/*
 * Wraps a content widget in a layout without margins, so the area the tracker watches is the
 * content's own, and passes the tracker's signal on as its own.
 */
#include "DSHoverable.h"

#include "DSHoverTracker.h"

#include <QVBoxLayout>

DSHoverable::DSHoverable(QWidget* content, QWidget* parent)
    : QWidget(parent), m_hover(new DSHoverTracker(this, DSAnimation::dsHover()))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    connect(m_hover, &DSHoverTracker::hoveredChanged, this, &DSHoverable::hoveredChanged);
}

bool DSHoverable::isHovered() const
{
    return m_hover->isHovered();
}

qreal DSHoverable::hoverProgress() const
{
    return m_hover->progress();
}
