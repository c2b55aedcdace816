/*
 * Places one control on a padded area in the window colour and takes ownership of it through the
 * layout.
 */
#include "GalleryStage.h"

#include "Shared/Styles/DSColors.h"

#include <QVBoxLayout>

GalleryStage::GalleryStage(QWidget* control, QWidget* parent) : QWidget(parent), m_control(control)
{
    setAutoFillBackground(true);
    // Lets the stage itself take keyboard focus by Tab or click, so focus can rest outside the
    // control.
    setFocusPolicy(Qt::StrongFocus);
    QPalette palette = this->palette();
    // The colour is read once here; a later change of the design colour does not reach an existing
    // stage.
    palette.setColor(QPalette::Window, DSColors::dsWindow());
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 32);
    // The alignment keeps the control at its preferred size; without it the layout would stretch
    // the control over the whole stage.
    layout->addWidget(control, 0, Qt::AlignLeft | Qt::AlignTop);
}
