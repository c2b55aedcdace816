#pragma once

#include <QTimer>
#include <QWidget>

// A black capsule 33 points tall holding the level waveform with its default look, redrawn on
// every display frame. Takes whatever width its parent offers.
class WavePillView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 33;

    explicit WavePillView(float micAmplitude, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_micAmplitude;
    QTimer m_frames;
};
