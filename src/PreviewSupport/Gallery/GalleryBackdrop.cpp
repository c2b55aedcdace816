/*
 * Turns a holder supplied by the caller into a coloured, padded frame around one widget and
 * returns that same holder.
 */
#include "GalleryBackdrop.h"

#include <QVBoxLayout>
#include <QWidget>

QWidget* GalleryBackdrop::around(QWidget* shown, const QColor& colour, QWidget* holder)
{
    // Without this a child widget leaves its background unpainted, and the Window colour set below
    // would not show.
    holder->setAutoFillBackground(true);
    QPalette colours = holder->palette();
    colours.setColor(QPalette::Window, colour);
    holder->setPalette(colours);
    // The holder must arrive without a layout, since a QWidget accepts only one.
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(kInset, kInset, kInset, kInset);
    layout->addWidget(shown);
    return holder;
}
