#pragma once

#include <QColor>
#include <QWidget>

class DSTween;

// A thin rounded bar whose gradient fill shows a fraction (clamped to 0..1) and glides to a
// new length over 0.4 s.
class KSProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit KSProgressBar(double progress, double height = 6,
                           const QColor& trackColor = QColor(0xEC, 0xEB, 0xF1), QWidget* parent = nullptr);

    void setProgress(double progress);
    double progress() const { return m_progress; }
    double shownFraction() const;
    double cornerRadius() const { return m_height / 2; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress;
    double m_height;
    QColor m_track;
    DSTween* m_fraction;
};
