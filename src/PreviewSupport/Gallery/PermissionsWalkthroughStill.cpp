/*
 * Replaces the walkthrough's timer with a queue ordered by due time, which runs only when
 * playUntil() moves the clock.
 */
#include "PermissionsWalkthroughStill.h"

#include "Features/Onboarding/PermissionsWalkthroughStage.h"
#include "Shared/OnboardingKit/OnbPanelBackground.h"

#include <QStackedLayout>

PermissionsWalkthroughStill::PermissionsWalkthroughStill(QWidget* parent)
    : QWidget(parent),
      m_walkthrough(new PermissionsWalkthrough(
          [] {
              return std::array<bool, 2>{false, false};
          },
          [this](double seconds, std::function<void()> action) {
              // The growing sequence number keeps steps due at the same moment apart and in the
              // order they were scheduled.
              m_steps.emplace(std::make_pair(m_now + seconds, m_sequence++), std::move(action));
          },
          this))
{
    setFixedSize(500, 664);
    auto* layout = new QStackedLayout(this);
    layout->setStackingMode(QStackedLayout::StackAll);
    auto* stage = new PermissionsWalkthroughStage(*m_walkthrough);
    layout->addWidget(stage);
    layout->addWidget(new OnbPanelBackground);
    layout->setCurrentWidget(stage);
}

void PermissionsWalkthroughStill::playUntil(double seconds)
{
    // Each step leaves the queue before it runs and may add more: one at 1.0 that schedules 0.5
    // ahead still runs in playUntil(2).
    while (!m_steps.empty() && m_steps.begin()->first.first <= seconds) {
        auto step = m_steps.extract(m_steps.begin());
        m_now = step.key().first;
        step.mapped()();
    }
    m_now = seconds;
}
