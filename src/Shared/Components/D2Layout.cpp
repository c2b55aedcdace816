/*
 * Gives the first columns of a grid equal stretch factors and a small minimum width, leaving
 * vertical spacing alone.
 */
#include "D2Layout.h"

#include <QGridLayout>

void D2Layout::applyColumns(QGridLayout* grid, int columns, int spacing)
{
    grid->setHorizontalSpacing(spacing);
    for (int column = 0; column < columns; ++column) {
        grid->setColumnStretch(column, 1);
        grid->setColumnMinimumWidth(column, minimumColumnWidth);
    }
}
