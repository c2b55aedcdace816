/*
 * Stacks a label, an optional hint and the given input in one column, all arranged in the
 * constructor.
 */
#include "DSField.h"

#include "DSLabel.h"
#include "Shared/Styles/DSColors.h"

#include <QVBoxLayout>

DSField::DSField(const QString& label, const std::optional<QString>& hint, QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The gaps differ, so the column adds none: the hint's row brings its own 4 and the input gets
    // 8.
    column->setSpacing(0);
    auto* labelRow = new QHBoxLayout;
    labelRow->setContentsMargins(2, 0, 0, 0);
    labelRow->addWidget(new DSLabel(label, DSTextStyle::labelSmall, DSColors::dsLabel()));
    column->addLayout(labelRow);
    // Tests presence, not content: an empty string still adds a hint row.
    if (hint) {
        auto* hintLabel = new DSLabel(*hint, DSTextStyle::hint, DSColors::dsSecondary());
        hintLabel->setWrapping(true);
        auto* hintRow = new QHBoxLayout;
        hintRow->setContentsMargins(2, 4, 0, 0);
        hintRow->addWidget(hintLabel);
        column->addLayout(hintRow);
    }
    column->addSpacing(8);
    column->addWidget(content);
}
