#pragma once

#include "Features/Onboarding/PermissionsWalkthrough.h"

#include <QWidget>

#include <map>

// The permission walkthrough on its panel (500 x 664) with both permissions missing, on a clock
// the gallery moves: playUntil() runs the scene's steps up to a moment and leaves it there.
class PermissionsWalkthroughStill : public QWidget
{
    Q_OBJECT

public:
    explicit PermissionsWalkthroughStill(QWidget* parent = nullptr);

    void playUntil(double seconds);

private:
    double m_now = 0;
    quint64 m_sequence = 0;
    std::map<std::pair<double, quint64>, std::function<void()>> m_steps;
    PermissionsWalkthrough* m_walkthrough;
};
