/*
 * Lays out a title with an optional hint beside an optional control, all within the constructor.
 */
#include "DSFormRow.h"

#include "DSLabel.h"
#include "Shared/Styles/DSColors.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DSFormRow::DSFormRow(const QString& title, const std::optional<QString>& hint, QWidget* control,
                     QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(18);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    texts->addWidget(new DSLabel(title, DSTextStyle::rowLabel, DSColors::dsInk()));
    if (hint) {
        auto* hintLabel = new DSLabel(*hint, DSTextStyle::hint, DSColors::dsSecondary());
        hintLabel->setWrapping(true);
        texts->addWidget(hintLabel);
    }
    // The texts take all spare width, which pushes the control to the trailing edge and gives the
    // hint room to wrap.
    row->addLayout(texts, 1);
    // A null control is allowed and leaves a row of texts only.
    if (control) {
        row->addWidget(control, 0, Qt::AlignVCenter);
    }
}
