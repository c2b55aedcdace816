#pragma once

#include "Shared/Styles/DSShadowCaster.h"

#include <QAbstractButton>
#include <QList>
#include <QPair>
#include <QVariant>

class DSHoverTracker;
class QMenu;

// A single-choice menu: a small box showing the current choice's title and a chevron; a click
// opens a pull-down menu with a checkmark on the current choice. Titles are shown verbatim.
class DSDropdown : public QAbstractButton, public DSShadowCaster
{
    Q_OBJECT

public:
    using Option = QPair<QVariant, QString>;

    DSDropdown(const QList<Option>& options, const QVariant& selection, QWidget* parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant& selection);
    // The first option's title whose value matches, or empty.
    QString selectedTitle() const;
    bool isHovered() const;
    QColor borderColor() const;
    // The menu as it would open now (built afresh each time).
    QMenu* buildMenu(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    QList<Shape> castShadows() const override;

signals:
    void selectionChanged(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openMenu();

    QList<Option> m_options;
    QVariant m_selection;
    DSHoverTracker* m_hover;
};
