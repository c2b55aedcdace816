/*
 * Builds a header from three blocks: an eyebrow row on top, and below it a title block on the left
 * with a trailing block on the right. Everything is assembled in the constructor, and the entrance
 * effects are applied last, one to each block.
 */
#include "DSScreenHeader.h"

#include "DSEyebrow.h"
#include "DSLabel.h"
#include "DSMockBadge.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DSScreenHeader::DSScreenHeader(const QString& eyebrowIcon, const QString& eyebrow, const QString& title,
                               const std::optional<QString>& lead, bool isMock, QWidget* trailing,
                               QWidget* parent)
    : QWidget(parent), m_eyebrowRow(new QWidget), m_titleBlock(new QWidget), m_trailingBlock(new QWidget)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* eyebrowLayout = new QHBoxLayout(m_eyebrowRow);
    eyebrowLayout->setContentsMargins(0, 0, 0, 0);
    eyebrowLayout->setSpacing(8);
    eyebrowLayout->addWidget(new DSEyebrow(eyebrowIcon, eyebrow), 0, Qt::AlignVCenter);
    if (isMock) {
        eyebrowLayout->addWidget(new DSMockBadge, 0, Qt::AlignVCenter);
    }
    // Takes the spare width, so the eyebrow and badge stay together at the left.
    eyebrowLayout->addStretch(1);
    column->addWidget(m_eyebrowRow);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 16, 0, 0);
    titleRow->setSpacing(24);
    auto* titleLayout = new QVBoxLayout(m_titleBlock);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(14);
    titleLayout->addWidget(new DSLabel(title, DSTextStyle::h1, DSColors::dsInk()));
    // Without a lead no label is added, so the spacing of 14 under the title does not appear; an
    // empty string would still add one.
    if (lead) {
        auto* leadLabel = new DSLabel(*lead, DSTextStyle::lead, DSColors::dsLead());
        leadLabel->setWrapping(true, kLeadWidth);
        leadLabel->setMaximumWidth(static_cast<int>(kLeadWidth));
        titleLayout->addWidget(leadLabel);
    }
    titleRow->addWidget(m_titleBlock, 0, Qt::AlignTop);
    titleRow->addStretch(1);

    auto* trailingLayout = new QVBoxLayout(m_trailingBlock);
    // Together with the row's top margin of 16, the trailing widget starts 50 below the eyebrow
    // row.
    trailingLayout->setContentsMargins(0, 34, 0, 0);
    trailingLayout->setSpacing(0);
    if (trailing) {
        trailingLayout->addWidget(trailing);
    }
    // The block is added even when it holds nothing, so trailingBlock() returns a widget either
    // way.
    titleRow->addWidget(m_trailingBlock, 0, Qt::AlignTop);
    column->addLayout(titleRow);

    DSEnter::apply(m_eyebrowRow, DSEntrance::rise, 0.5, 0);
    // The effect goes on the whole block, so title and lead move as one.
    DSEnter::apply(m_titleBlock, DSEntrance::rise, 0.6, 0.06);
    DSEnter::apply(m_trailingBlock, DSEntrance::rise, 0.6, 0.16);
}
