/*
 * Builds a column holding a title row with a close button and, if given, the caller's tabs, and
 * forwards the button's click as closeRequested.
 */
#include "DSSheetHeader.h"

#include "DSCloseButton.h"
#include "DSLabel.h"
#include "Shared/Styles/DSColors.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DSSheetHeader::DSSheetHeader(const QString& title, QWidget* tabs, QWidget* parent)
    : QWidget(parent), m_close(new DSCloseButton)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 22, 26, 0);
    column->setSpacing(18);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new DSLabel(title, DSTextStyle::sheetTitle, DSColors::dsInk()), 0, Qt::AlignVCenter);
    // The stretch takes the spare width and so pushes the close button to the right edge.
    titleRow->addStretch(1);
    titleRow->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);
    // Adding the tabs to the layout makes this header their parent.
    if (tabs) {
        column->addWidget(tabs, 0, Qt::AlignLeft);
    }
    connect(m_close, &QAbstractButton::clicked, this, &DSSheetHeader::closeRequested);
}
