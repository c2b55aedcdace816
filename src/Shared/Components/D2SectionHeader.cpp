/*
 * Lays out a title and an optional note in one row, with a stretch between them that pushes the
 * note to the right edge.
 */
#include "D2SectionHeader.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QHBoxLayout>

D2SectionHeader::D2SectionHeader(const QString& title, const std::optional<QString>& meta, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titleLabel = new DSLabel(title);
    titleLabel->setExplicitFont(KSFont::ksHeadline());
    titleLabel->setColor(Color::hex(0x201E26));
    // Both labels align to the bottom, so their lower edges line up although their fonts differ.
    row->addWidget(titleLabel, 0, Qt::AlignBottom);
    row->addStretch(1);
    // Tests for presence, not content: an empty string still creates a label, while nullopt
    // creates none.
    if (meta) {
        QFont font = KSFont::ksCaptionStrong();
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        auto* metaLabel = new DSLabel(meta->toUpper());
        metaLabel->setExplicitFont(font);
        metaLabel->setColor(KSColors::ksLabel());
        row->addWidget(metaLabel, 0, Qt::AlignBottom);
    }
}
