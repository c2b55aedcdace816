#pragma once

#include "Services/IndicatorControl/InstalledApp.h"

#include <QAbstractButton>

#include <functional>

// One application in the recording indicator's grid: its icon, its name and a check mark, on a
// tile tinted while the bubble may show over it. A click toggles it; an application the user
// added offers "Убрать из списка" in its context menu.
class AppTile : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 38;

    AppTile(InstalledApp app, bool isOn, std::function<void()> toggle, std::function<void()> remove,
            QWidget* parent = nullptr);

    const InstalledApp& app() const { return m_app; }
    bool isOn() const { return m_on; }
    void setOn(bool on);
    bool offersRemoval() const { return bool(m_remove); }
    // The context menu's action, as its item runs it.
    void requestRemoval();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    InstalledApp m_app;
    bool m_on;
    std::function<void()> m_remove;
    QIcon m_icon;
};
