#pragma once

#include "Services/Network/ServerStatusMonitor.h"

#include <QPointer>
#include <QWidget>

class ActivitySpinner;
class DSButton;
class DSLabel;
class DSTween;
class DSTransformEffect;

// The main window's connectivity notice. While the server answers it is hidden and takes no
// space; otherwise it says whether the internet or only the server is out of reach, that the
// sign-in is kept, and offers "Проверить", which asks the monitor to check at once. While a check
// runs a spinner stands in for the button. It comes and goes with a fade and a move from the top
// edge, and its height grows and shrinks with it, so the screen below moves along.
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // The banner came or went (it animates the card's layout with it).
    void shownChanged(bool shown);

protected:
    void changeEvent(QEvent* event) override;

private:
    static QString explanationText();
    void render();
    void applyProgress(qreal progress);

    QPointer<ServerStatusMonitor> m_monitor;
    DSLabel* m_title;
    DSLabel* m_explanation = nullptr;
    DSButton* m_check;
    ActivitySpinner* m_spinner;
    QWidget* m_surface;
    DSTransformEffect* m_effect;
    DSTween* m_fade;
    bool m_shown = false;
};
