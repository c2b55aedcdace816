/*
 * Keeps a row of tab items and the one value that selects among them. Clicks and setSelection()
 * both go through applySelection(), which compares that value with each item's own, so tabs with
 * equal values are underlined together.
 */
#include "DSUnderlineTabs.h"

#include "DSRule.h"
#include "DSUnderlineTabItem.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"

#include <QHBoxLayout>
#include <QResizeEvent>

DSUnderlineTabs::DSUnderlineTabs(const QList<DSTab>& tabs, const QVariant& selection, double fontSize,
                                 double spacing, QWidget* parent)
    : QWidget(parent), m_rule(nullptr)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(spacing));
    for (const DSTab& tab : tabs) {
        auto* item = new DSUnderlineTabItem(tab, fontSize);
        row->addWidget(item, 0, Qt::AlignBottom);
        connect(item, &QAbstractButton::clicked, this, [this, value = tab.value] {
            // The selection changes before the signal, so a slot that reads selection() gets the
            // new value. setSelection() itself emits nothing.
            setSelection(value);
            emit selectionChanged(value);
        });
        m_items.append(item);
    }
    row->addStretch(1);
    m_rule = new DSRule(Color::withOpacity(DSColors::dsLineBase(), 0.08), 1, this);
    m_rule->raise();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applySelection(selection, false);
}

void DSUnderlineTabs::setSelection(const QVariant& selection)
{
    applySelection(selection, true);
}

void DSUnderlineTabs::applySelection(const QVariant& selection, bool animated)
{
    m_selection = selection;
    for (DSUnderlineTabItem* item : m_items) {
        item->setSelected(item->tab().value == selection, animated);
    }
}

void DSUnderlineTabs::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The rule is outside the layout and is placed by hand, over the lowest pixel row of the
    // bottom-aligned items.
    m_rule->setGeometry(0, height() - 1, width(), 1);
    m_rule->raise();
}
