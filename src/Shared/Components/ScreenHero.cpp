/*
 * Builds the header once, in the constructor, as a row with a column of pill, title and subtitle
 * at the left and the trailing widget at the right.
 */
#include "ScreenHero.h"

#include "D2Pill.h"
#include "D2Sub.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ScreenHero::ScreenHero(const QString& pillIcon, const QString& pillText, const QString& title,
                       const std::optional<QString>& subtitle,
                       const std::optional<QString>& subtitleHighlight, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    // The parts are made without a parent; adding them to the layouts puts them under this widget,
    // which then deletes them. That includes trailing.
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(new D2Pill(pillIcon, pillText), 0, Qt::AlignLeft);
    column->addSpacing(16);
    auto* titleLabel = new DSLabel(title);
    titleLabel->setExplicitFont(KSFont::ksScreenTitle());
    titleLabel->setColor(Color::hex(0x201E26));
    column->addWidget(titleLabel);
    // The gap belongs to the branch, so a missing subtitle leaves no blank space. A highlight
    // without a subtitle has no effect.
    if (subtitle) {
        column->addSpacing(12);
        auto* sub = new D2Sub(*subtitle, subtitleHighlight);
        sub->setMaximumWidth(560);
        column->addWidget(sub);
    }
    row->addLayout(column);
    row->addStretch(1);
    if (trailing) {
        row->addWidget(trailing, 0, Qt::AlignBottom);
    }
}
