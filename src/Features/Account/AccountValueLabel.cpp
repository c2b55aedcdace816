/*
 * Keeps the whole text apart from the shown one and cuts it anew on each new text and each resize.
 */
#include "Features/Account/AccountValueLabel.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"

AccountValueLabel::AccountValueLabel(QWidget* parent) : QLabel(parent)
{
    setFont(KSFont::ksSystem(13));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, DSColors::dsSecondary());
    setPalette(palette);
}

void AccountValueLabel::setFullText(const QString& text)
{
    m_fullText = text;
    elide();
}

// A minimum width of 0 lets the layout make the label narrower than its text; the height stays
// QLabel's own.
QSize AccountValueLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

void AccountValueLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void AccountValueLabel::elide()
{
    // Cuts from m_fullText, not from text(), so a label that grows gets its hidden part back.
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, width()));
}
