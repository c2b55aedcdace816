#pragma once

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

// The microphone check's level card: a white card of 28 narrow bars that light up from the left
// as the level rises (bar i is lit while i / 28 is below the level). Each change of the level
// fades the bars to their new colours linearly over 0.09 s. Takes no input, shows no text. The
// widget leaves room around the card for its shadow.
class MicLevelCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSegmentCount = 28;
    static constexpr QSize kCardSize{392, 60};

    explicit MicLevelCard(QWidget* parent = nullptr);

    void setLevel(double level);
    double level() const { return m_level; }

    // How many bars a level lights.
    static int litCount(double level);
    // How far bar `index` is drawn lit at this moment, 0..1.
    double litAmount(int index) const;
    QRectF cardRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_level = 0;
    QList<double> m_from;
    QList<double> m_to;
    QVariantAnimation m_fade;
};
