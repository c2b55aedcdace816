#pragma once

#include "Features/Onboarding/PermissionsWalkthrough.h"

#include <QHash>
#include <QWidget>

class DSTween;

// Draws the permission walkthrough over the permission step's right panel: the simulated alert,
// the small settings window (scaled about its centre, then moved, then faded), the drawn pointer
// above them, and two scene indicators 20 points above the bottom edge through which the user jumps
// to a scene. A click on the alert's "Разрешить" reaches the script. The scenes play while the
// stage is shown and stop when it is hidden.
class PermissionsWalkthroughStage : public QWidget
{
    Q_OBJECT

public:
    // Plays `walkthrough`, which it does not own.
    explicit PermissionsWalkthroughStage(PermissionsWalkthrough& walkthrough, QWidget* parent = nullptr);

    static constexpr QSizeF kWindowSize{420, 360};
    static constexpr double kAlertWidth = 272;

    // In the stage's coordinates, as drawn now.
    QRectF indicatorRect(int index) const;
    QRectF alertAllowRect() const;
    QRectF windowRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    using Field = PermissionsWalkthrough::Field;

    DSTween* tween(const QString& key, double initial);
    double value(const QString& key) const;
    void follow(Field field, const DSAnimation& animation);
    void move(const QString& key, double target, const DSAnimation& animation);
    double alertHeight() const;

    void paintAlert(QPainter& painter) const;
    void paintWindow(QPainter& painter) const;
    void paintTitleBar(QPainter& painter) const;
    void paintSidebar(QPainter& painter) const;
    void paintPane(QPainter& painter, const QRectF& pane) const;
    void paintCursor(QPainter& painter) const;
    void paintIndicators(QPainter& painter) const;

    PermissionsWalkthrough& m_walkthrough;
    QHash<QString, DSTween*> m_tweens;
};
