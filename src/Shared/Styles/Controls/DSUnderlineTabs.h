#pragma once

#include "DSTab.h"

#include <QList>
#include <QWidget>

class DSUnderlineTabItem;
class DSRule;

// The underline tab bar: text tabs packed at the leading edge, `spacing` apart, over a 1 pt
// rule; the selected tab is underlined. A click writes the tab's value (also when it is
// already selected); a selection that matches no tab underlines nothing.
class DSUnderlineTabs : public QWidget
{
    Q_OBJECT

public:
    DSUnderlineTabs(const QList<DSTab>& tabs, const QVariant& selection, double fontSize = 13.5,
                    double spacing = 26, QWidget* parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant& selection);
    QList<DSUnderlineTabItem*> items() const { return m_items; }

signals:
    // Emitted for every click, with the clicked tab's value.
    void selectionChanged(const QVariant& value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applySelection(const QVariant& selection, bool animated);
    QList<DSUnderlineTabItem*> m_items;
    QVariant m_selection;
    DSRule* m_rule;
};
