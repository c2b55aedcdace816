#pragma once

#include <QFont>
#include <QWidget>

class DSTween;
class OnboardingTryController;

// The trials' drawing of the push-to-talk key, carrying the key's label: it sinks 4 points and its
// label turns violet while the trial listens (from the keyboard or the mouse alike, over 0.1 s).
// Holding the mouse button anywhere on it is holding the key: the press and every move while the
// button is down ask the trial to start, the release (wherever the pointer is) ends the hold.
class OnboardingTryKeyArt : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kKeyArtSize{56, 60};

    explicit OnboardingTryKeyArt(OnboardingTryController& trial, QWidget* parent = nullptr);

    // How far the cap is drawn pressed at this moment, 0..1.
    double pressedAmount() const;

    QSize sizeHint() const override { return kKeyArtSize; }

    // The label's font: the cap's own size, made smaller until every word of the key's name fits
    // the cap's width ("Правый Ctrl" is two lines of a smaller face), never below a legible size.
    static QFont labelFont(const QString& keyLabel, double width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void followPhase();

    OnboardingTryController& m_trial;
    DSTween* m_pressed;
};
