#pragma once

#include "Services/Network/ServerStatusMonitor.h"

#include <QPointer>
#include <QWidget>

class ActivitySpinner;
class DSButton;
class DSLabel;
class DSTween;
class QGraphicsOpacityEffect;

// The main window's connectivity notice. While the server answers it is hidden and takes no
// space; otherwise it says whether the internet or only the server is out of reach, that the
// sign-in is kept, and offers "Проверить", which asks the monitor to check at once. While a check
// runs a spinner stands in for the button. It fades in and out with the status.
class ServerStatusBanner : public QWidget
{
    Q_OBJECT

public:
    explicit ServerStatusBanner(ServerStatusMonitor& monitor, QWidget* parent = nullptr);

    static QString titleFor(ServerStatusMonitor::Status status);

    bool isShown() const { return m_shown; }
    QString title() const;
    DSButton* checkButton() const { return m_check; }
    ActivitySpinner* spinner() const { return m_spinner; }

signals:
    // The banner came or went (it animates the card's layout with it).
    void shownChanged(bool shown);

private:
    void render();

    QPointer<ServerStatusMonitor> m_monitor;
    DSLabel* m_title;
    DSButton* m_check;
    ActivitySpinner* m_spinner;
    QGraphicsOpacityEffect* m_opacity;
    DSTween* m_fade;
    bool m_shown = false;
};
