#pragma once

#include "Features/Onboarding/OnboardingStep.h"

#include <QWidget>

class DSTween;

// The strip across the top of the wizard: the three stages with "›" between them (the current one
// stands out) and, along the bottom edge, an accent line as wide as the share of the wizard
// reached. A change of that share animates over 0.4 s.
class OnbTopBar : public QWidget
{
    Q_OBJECT

public:
    explicit OnbTopBar(QWidget* parent = nullptr);

    void setSection(OnbSection section);
    // 0..1; the first value is taken at once, later ones animate.
    void setProgress(double progress);

    OnbSection section() const { return m_section; }
    double progress() const;
    double targetProgress() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OnbSection m_section = OnbSection::signUp;
    DSTween* m_progress;
    bool m_progressSet = false;
};
