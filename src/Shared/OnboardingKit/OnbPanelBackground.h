#pragma once

#include <QWidget>

// A soft lavender backdrop with a violet glow in its middle that fades out 340 points from the
// centre; beyond that only the flat colour shows.
class OnbPanelBackground : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kGlowRadius = 340;
    static constexpr double kGlowOpacity = 0.16;

    explicit OnbPanelBackground(QWidget* parent = nullptr);

    static QColor flatColor();

protected:
    void paintEvent(QPaintEvent* event) override;
};
