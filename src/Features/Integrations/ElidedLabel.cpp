/*
 * Keeps the full text apart from the shown one and cuts it afresh on each resize, so a label that
 * grows gets its words back.
 */
#include "Features/Integrations/ElidedLabel.h"

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), m_fullText(text)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setText(text);
}

QSize ElidedLabel::minimumSizeHint() const
{
    // No minimum width, so a layout may shrink the label below its text.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width()));
}
