/*
 * Nests the content in a width-limited column between two flexible spacers.
 */
#include "D2ContentWidth.h"

#include "D2Layout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

D2ContentWidth::D2ContentWidth(QWidget* content, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* column = new QWidget;
    column->setMaximumWidth(D2Layout::d2ContentMaxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(content, 0, Qt::AlignTop);
    inner->addStretch(1);
    row->addStretch(0);
    // Only the column has a stretch factor, so it grows first; at 1200 wide it stops at 940 and
    // the spacers take 130 each.
    row->addWidget(column, 1);
    row->addStretch(0);
}
