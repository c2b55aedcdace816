#pragma once

#include "Services/AppStyles/AppStyleGroup.h"

#include <QAbstractButton>

class AppIconResolver;
class DSHoverTracker;
class DSSurfaceFrame;

// One style group in the list of the applications tab: its icon stack, name, the count of its
// applications (or what the catch-all group covers) and an on/off dot. A white card while
// selected, a faint one under the pointer.
class GroupRow : public QAbstractButton
{
    Q_OBJECT

public:
    GroupRow(const AppStyleGroup& group, bool isSelected, AppIconResolver* icons, QWidget* parent = nullptr);

    AppStyleGroup group() const { return m_group; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QString shownName() const;
    QString countLabel() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AppStyleGroup m_group;
    bool m_selected;
    DSSurfaceFrame* m_card;
    DSHoverTracker* m_hover;
};
