/*
 * Runs the wizard: the view model holds the current step, and each stepChanged makes showStep
 * build a new widget for it. Buttons on a step call back into the view model, which closes the
 * loop. One tween drives the entrance, and placeStep turns its value into position and opacity.
 * The chosen push-to-talk key goes to the key settings and a label, which later steps read when
 * they are built.
 */
#include "Features/Onboarding/OnboardingContainerView.h"

#include "Features/Onboarding/OnbTopBar.h"
#include "Features/Onboarding/OnboardingDictation.h"
#include "Features/Onboarding/OnboardingDiscoveryView.h"
#include "Features/Onboarding/OnboardingHandsOnSteps.h"
#include "Features/Onboarding/OnboardingHotkeyChoice.h"
#include "Features/Onboarding/OnboardingKeySettings.h"
#include "Features/Onboarding/OnboardingReadyView.h"
#include "Features/Onboarding/OnboardingSecretaryIntroView.h"
#include "Features/Onboarding/OnboardingSetupPermissionsView.h"
#include "Features/Onboarding/OnboardingUseCaseView.h"
#include "Features/Onboarding/OnboardingViewModel.h"
#include "Platform/ShortcutBinding.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/OnboardingKit/OnboardingWindowConfigurator.h"
#include "Shared/Styles/DSTween.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr double kStepSlide = 16;

// The wizard's white ground under the steps; it reports its resizes, so the step on it follows.
class OnboardingStage : public QWidget
{
public:
    std::function<void()> resized;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The callback is set after construction, so it may still be empty.
        if (resized) {
            resized();
        }
    }
};

} // namespace

OnboardingContainerView::OnboardingContainerView(Collaborators collaborators, OnboardingStep initialStep,
                                                 QWidget* parent)
    : QWidget(parent), m_keys(collaborators.keys), m_permissions(collaborators.permissions),
      m_handsOn(collaborators.handsOn), m_dictation(std::move(collaborators.dictation)),
      m_onComplete(std::move(collaborators.onComplete)), m_shortcutBinding(collaborators.shortcutBinding),
      m_viewModel(new OnboardingViewModel(initialStep, this)), m_topBar(new OnbTopBar),
      m_stage(new OnboardingStage), m_transition(new DSTween(1, this))
{
    // The trials are handed a reference to this object, so one must exist even when the caller
    // gave none.
    if (!m_dictation) {
        m_dictation = std::make_unique<OnboardingDictation>();
    }
    // Starts from the key already stored, so the label is right even if the user never reaches the
    // key step.
    m_hotkeyLabel = OnboardingHotkeyChoice::label({int(m_keys.pushToTalkKeyCode())});
    setMinimumSize(Onb::windowSize.width(), 600);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topBar);
    layout->addWidget(m_stage, 1);

    // Keeps the step filling the stage on a resize, even in the middle of an entrance.
    static_cast<OnboardingStage*>(m_stage)->resized = [this] { placeStep(); };
    connect(m_transition, &DSTween::valueChanged, this, &OnboardingContainerView::placeStep);
    connect(m_transition, &DSTween::finished, this, [this] {
        if (m_stepView && m_stepFade) {
            // The effect is only for the entrance: a step at rest paints directly.
            m_stepView->setGraphicsEffect(nullptr);
            // setGraphicsEffect(nullptr) deletes the effect, so the pointer is cleared to keep
            // placeStep from using it.
            m_stepFade = nullptr;
        }
    });
    connect(m_viewModel, &OnboardingViewModel::stepChanged, this, &OnboardingContainerView::showStep);
    fixedOnboardingWindow(this);
    // The first step goes through showStep like the others, then the tween is jumped to its end,
    // so it appears in place without an entrance.
    showStep(initialStep);
    m_transition->jumpTo(1);
    placeStep();
}

OnboardingContainerView::~OnboardingContainerView() = default;

void OnboardingContainerView::applyHotkey(const QSet<int>& codes)
{
    // Codes that match no usable key leave both the setting and the label as they were. The
    // binding is renewed either way.
    if (const auto key = OnboardingHotkeyChoice::keyFor(codes)) {
        m_keys.setPushToTalkKey(key->keyCode, key->usesFlagsChanged);
        m_hotkeyLabel = OnboardingHotkeyChoice::label(codes);
    }
    if (m_shortcutBinding) {
        m_shortcutBinding->bind();
    }
}

void OnboardingContainerView::showStep(OnboardingStep step)
{
    // Compared before m_shownIndex is overwritten. An equal index counts as forward;
    // buildHandsOnStep uses the direction when it has to pass over a step.
    m_direction = m_viewModel->stepIndex() >= m_shownIndex ? 1 : -1;
    m_shownIndex = m_viewModel->stepIndex();
    m_topBar->setSection(m_viewModel->section());
    // Counted from one, so the line is never empty: index 4 of 10 steps would give 0.5, and the
    // last step fills it.
    m_topBar->setProgress(double(m_viewModel->stepIndex() + 1) / OnboardingViewModel::stepCount());

    QWidget* view = buildStep(step);
    // With nothing to show, the previous step stays on screen until the queued move brings the
    // next one.
    if (!view) {
        return;
    }
    // Comes before setParent, because a newly added child is stacked on top: the new step then
    // lies above the fading picture.
    fadeOutLeavingStep();
    m_stepView = view;
    view->setParent(m_stage);
    m_stepFade = new QGraphicsOpacityEffect(view);
    view->setGraphicsEffect(m_stepFade);
    // The step is put at its starting offset, fully transparent, before show, so it never flashes
    // at its final place.
    m_transition->jumpTo(0);
    placeStep();
    view->show();
    m_transition->animateTo(1, DSAnimation::cubic({0.42, 0.0}, {0.58, 1.0}, 0.22));
}

// The step being left goes at once; a picture of it fades out under the new one.
void OnboardingContainerView::fadeOutLeavingStep()
{
    if (!m_stepView) {
        return;
    }
    auto* picture = new QLabel(m_stage);
    // The picture and its position must be taken while the old step still exists.
    picture->setPixmap(m_stepView->grab());
    picture->setGeometry(m_stepView->geometry());
    auto* fade = new QGraphicsOpacityEffect(picture);
    picture->setGraphicsEffect(fade);
    picture->show();
    delete m_stepView;
    // The tween and the fade are children of the picture, so deleting it at the end frees all
    // three.
    auto* leaving = new DSTween(1, picture);
    connect(leaving, &DSTween::valueChanged, fade, &QGraphicsOpacityEffect::setOpacity);
    connect(leaving, &DSTween::finished, picture, &QObject::deleteLater);
    leaving->animateTo(0, DSAnimation::cubic({0.42, 0.0}, {0.58, 1.0}, 0.22));
}

// Makes a new widget on each visit, so a step shows the settings as they are now and keeps nothing
// from an earlier visit of its own.
QWidget* OnboardingContainerView::buildStep(OnboardingStep step)
{
    OnboardingViewModel* vm = m_viewModel;
    const auto advance = [vm] { vm->advance(); };
    const auto goBack = [vm] { vm->goBack(); };
    switch (step) {
    case OnboardingStep::discovery:
        return new OnboardingDiscoveryView(advance);
    case OnboardingStep::useCase:
        return new OnboardingUseCaseView(advance, goBack);
    case OnboardingStep::setup:
        return new OnboardingSetupPermissionsView(m_permissions, advance, goBack);
    case OnboardingStep::secretary:
        return new OnboardingSecretaryIntroView(advance, goBack);
    case OnboardingStep::ready: {
        QPointer<OnboardingContainerView> self(this);
        return new OnboardingReadyView(
            m_hotkeyLabel,
            [self] {
                // The guarded pointer covers a container that is already gone, the second check a
                // caller that gave no completion callback.
                if (self && self->m_onComplete) {
                    self->m_onComplete();
                }
            },
            goBack, [vm] { vm->jump(OnboardingStep::hotkeyTest); });
    }
    default:
        return buildHandsOnStep(step);
    }
}

QWidget* OnboardingContainerView::buildHandsOnStep(OnboardingStep step)
{
    OnboardingViewModel* vm = m_viewModel;
    if (!m_handsOn) {
        // Nothing to show for this step: move on the way the user was going (queued, so the step
        // change that led here has finished).
        const bool forward = m_direction > 0;
        // The direction is captured by value, since m_direction may change before the call runs.
        // With vm as the context object, the call is dropped if the view model is destroyed first.
        // Several such steps in a row are passed one queued move at a time.
        QMetaObject::invokeMethod(
            vm, [vm, forward] { forward ? vm->advance() : vm->goBack(); }, Qt::QueuedConnection);
        return nullptr;
    }
    const auto advance = [vm] { vm->advance(); };
    const auto goBack = [vm] { vm->goBack(); };
    switch (step) {
    case OnboardingStep::micTest:
        return m_handsOn->micTest(advance, goBack);
    case OnboardingStep::hotkeyTest: {
        QPointer<OnboardingContainerView> self(this);
        return m_handsOn->hotkeyTest(
            [self, vm](const QSet<int>& codes) {
                if (self) {
                    // The key is stored before advancing, because moving on builds the next step,
                    // and a trial reads the label and key code while being built.
                    self->applyHotkey(codes);
                }
                vm->advance();
            },
            goBack);
    }
    case OnboardingStep::tryDictation:
    case OnboardingStep::tryCommand: {
        const OnboardingHandsOnSteps::TrySetup setup{
            step == OnboardingStep::tryDictation ? OnboardingHandsOnSteps::TryKind::dictation
                                                 : OnboardingHandsOnSteps::TryKind::command,
            m_hotkeyLabel, m_keys.pushToTalkKeyCode(), m_keys.pushToTalkUsesFlagsChanged()};
        // Next and skip both just advance, so a skipped trial leads to the same step as a finished
        // one.
        return m_handsOn->tryStep(setup, *m_dictation, advance, advance, goBack);
    }
    default:
        return nullptr;
    }
}

// Called for each tween value and each stage resize. The offset shrinks with progress: 16 points
// at 0, 8 at 0.5, none at 1. Steps come in from the right in both directions.
void OnboardingContainerView::placeStep()
{
    // The stage can be resized before a step has been placed on it.
    if (!m_stepView) {
        return;
    }
    const double progress = m_transition->value();
    const int slide = qRound(kStepSlide * (1 - progress));
    m_stepView->setGeometry(QRect(QPoint(slide, 0), m_stage->size()));
    // Once the entrance is over there is no effect left, and only the geometry is updated.
    if (m_stepFade) {
        m_stepFade->setOpacity(std::clamp(progress, 0.0, 1.0));
    }
}
