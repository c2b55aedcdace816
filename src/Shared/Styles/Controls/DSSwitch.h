#pragma once

#include <QAbstractButton>

class DSTween;

// The design system's on/off switch: a 38 x 21 capsule track with a sliding white knob.
// Clicks flip it; a change from outside animates the same way. Screen readers see a check
// box whose value reads "Вкл" or "Выкл".
class DSSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit DSSwitch(bool isOn = false, QWidget* parent = nullptr);

    static constexpr int kWidth = 38;
    static constexpr int kHeight = 21;
    static constexpr double kKnob = 17;
    // What screen readers hear: "Вкл" or "Выкл", in the interface language.
    static QString onValue();
    static QString offValue();

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }
    QString accessibleValue() const { return isOn() ? onValue() : offValue(); }
    // 0 while off, 1 while on, in between while it slides.
    qreal position() const;
    double knobOffset() const;

    QSize sizeHint() const override { return QSize(kWidth, kHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    DSTween* m_position;
};
