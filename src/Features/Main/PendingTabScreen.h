#pragma once

#include "Features/Main/NavTab.h"

#include <QWidget>

// The screen of a tab whose content this version does not have yet: the tab's own header and,
// where the screen has one, its empty state.
class PendingTabScreen : public QWidget
{
    Q_OBJECT

public:
    explicit PendingTabScreen(NavTab tab, QWidget* parent = nullptr);

    NavTab tab() const { return m_tab; }

private:
    QWidget* buildEmptyState(const QString& title, const QString& hint);

    NavTab m_tab;
};
