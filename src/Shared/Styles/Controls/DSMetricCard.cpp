/*
 * Stacks a figure, a caption and a footer, left-aligned, on a card surface. Styles are handed down
 * before the widgets join the layout, and the surface itself comes from the base class.
 */
#include "DSMetricCard.h"

#include "DSLabel.h"
#include "Shared/Styles/DSColors.h"

#include <QVBoxLayout>

DSMetricCard::DSMetricCard(const QString& label, QWidget* value, QWidget* footer, QWidget* parent)
    : DSSurfaceFrame(DSElevation::card, 12, DSColors::dsSurface(), parent),
      m_caption(new DSLabel(label, DSTextStyle::label, DSColors::dsLabel()))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 18);
    layout->setSpacing(0);
    // The cast gives null for a widget that is not a DSLabel, which then keeps its own look.
    if (auto* figure = qobject_cast<DSLabel*>(value)) {
        figure->adoptStyle(DSTextStyle::statLarge, true, DSColors::dsInk());
    }
    if (auto* note = qobject_cast<DSLabel*>(footer)) {
        note->adoptStyle(DSTextStyle::meta, false, DSColors::dsMuted());
    }
    layout->addWidget(value, 0, Qt::AlignLeft);
    // Layout spacing is 0, so these two gaps of 11 are the whole distance between the parts.
    layout->addSpacing(11);
    layout->addWidget(m_caption, 0, Qt::AlignLeft);
    layout->addSpacing(11);
    layout->addWidget(footer, 0, Qt::AlignLeft);
}
