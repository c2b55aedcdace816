#pragma once

#include <QColor>
#include <QWidget>

// A proportional bar of the motion playground: the label in a 62 pt column (none for an empty
// label), then a 7 pt track whose fill grows from the leading end to `share` of it, once, after
// `delay`, along the standard curve of `duration`.
class PlaygroundShareBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLabelWidth = 62;
    static constexpr int kSpacing = 10;
    static constexpr int kTrackHeight = 7;

    PlaygroundShareBar(const QString& label, double share, QColor color, double duration, double delay,
                       QWidget* parent = nullptr);

    // The fill's width as a fraction of the track, now.
    double fillFraction() const { return m_share * m_progress; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_share;
    QColor m_color;
    double m_progress = 0;
    double m_trackLeft = 0;
};
