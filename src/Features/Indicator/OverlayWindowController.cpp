/*
 * Turns the overlay model's state into the size, place, visibility and click behaviour of floating
 * panels: the capsule, the text panel above it and an agent picker built on demand. State changes
 * arrive queued in handleStateChange, which picks a display mode; the mode gives the size, and
 * OverlayPlacement gives the frame from the screen's areas and the full-screen flag. Showing the
 * capsule or text panel starts screen tracking and the Hidden state stops it. The bubble functions
 * set the state and place the capsule themselves, because the handler for the Bubble state places
 * nothing.
 */
#include "Features/Indicator/OverlayWindowController.h"

#include "Core/Base/LogCategory.h"
#include "Core/Base/Observe.h"
#include "Features/Indicator/ErrorCardView.h"
#include "Features/Indicator/IndicatorView.h"
#include "Features/Indicator/OverlayTextScale.h"
#include "Features/Indicator/OverlayTextScaleMigration.h"
#include "Features/Indicator/ResultOverlayView.h"
#include "Features/Indicator/TextPanelContent.h"
#include "Features/Indicator/TranscriptPanelView.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/CompositorStatus.h"
#include "Platform/OverlayWindowHints.h"
#include "Services/CodingAgents/Choice/KesBrainPicker.h"
#include "Shared/Panels/OverlayPlacement.h"

#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

KESTRO_LOGGING_CATEGORY(lcOverlay, "Overlay")

const DSAnimation kModeResize = DSAnimation::cubic({0.42, 0.0}, {0.58, 1.0}, 0.22);
const DSAnimation kResultResize = DSAnimation::cubic({0.25, 0.1}, {0.25, 1.0}, 0.28);
const DSAnimation kReposition = DSAnimation::cubic({0.42, 0.0}, {0.58, 1.0}, 0.32);
const DSAnimation kPickerFadeIn = DSAnimation::cubic({0.0, 0.0}, {0.58, 1.0}, 0.22);
const DSAnimation kPickerFadeOut = DSAnimation::cubic({0.42, 0.0}, {1.0, 1.0}, 0.18);

using Kind = OverlayState::Kind;

// The states a bubble must not replace: showBubble gives up while one of them is current. Done,
// Result and Error do not hold it back.
bool isRecordingKind(Kind kind)
{
    return kind == Kind::Listening || kind == Kind::Transcribing || kind == Kind::Processing;
}

// Processing and Done let clicks through although the capsule is on screen; Hidden does too, so a
// capsule still fading out does not block the window below.
bool capsuleTakesClicks(Kind kind)
{
    return kind != Kind::Hidden && kind != Kind::Processing && kind != Kind::Done;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString rectText(const QRect& rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

} // namespace

OverlayWindowController::OverlayWindowController(RecordingOverlayModel& model, ActiveWindowTracker* tracker,
                                                 UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_model(model), m_tracker(tracker), m_defaults(defaults)
{
    // The panels come first because subscribe() reaches through m_indicator to its text scale. The
    // migration can follow them, as the scale reads the store afresh on each call of value().
    buildPanels();
    OverlayTextScaleMigration::migrate(m_defaults);
    connect(&m_layout, &ScreenLayoutTracker::layoutChanged, this, &OverlayWindowController::layoutChanged);
    subscribe();
}

OverlayWindowController::~OverlayWindowController() = default;

void OverlayWindowController::buildPanels()
{
    // A starting size only; a frame is set before the capsule is first shown.
    m_capsule.panel().resize(200, 44);
    m_capsule.panel().setClickThrough(true);
    m_indicator = new IndicatorView(m_model, m_defaults);
    m_capsule.setContent(m_indicator);
    m_text.panel().resize(428, 110);
    m_text.panel().setClickThrough(true);
    m_text.setContent(new TextPanelContent(m_model));
}

void OverlayWindowController::followCompositor(CompositorStatus& compositor)
{
    // Without the disconnect, a compositor status followed earlier would go on triggering
    // applyCompositor.
    if (m_compositor) {
        disconnect(m_compositor, nullptr, this, nullptr);
    }
    m_compositor = &compositor;
    connect(&compositor, &CompositorStatus::runningChanged, this, &OverlayWindowController::applyCompositor);
    // The signal covers later changes only, so the present status is applied at once.
    applyCompositor();
}

void OverlayWindowController::setWindowHints(const OverlayWindowHints& hints)
{
    m_hints = &hints;
    m_layout.setWindowHints(m_hints);
    m_capsule.panel().setWindowHints(m_hints);
    m_text.panel().setWindowHints(m_hints);
    // A picker opened later takes the hints from m_hints in showAgentPicker.
    if (m_agentPanel) {
        m_agentPanel->panel().setWindowHints(m_hints);
    }
}

void OverlayWindowController::setWindowLooks(const WindowLooksFactory& windowLooks)
{
    m_indicator->setWindowLooks(windowLooks);
}

void OverlayWindowController::applyCompositor()
{
    // showAgentPicker calls this too, possibly before a compositor status was given; shapes and
    // rings then stay as they are.
    if (!m_compositor) {
        return;
    }
    // Without a running compositor the panels are cut to their shape, and the stop buttons' rings
    // are turned off along with it.
    const bool shaped = !m_compositor->isRunning();
    m_capsule.panel().setShaped(shaped);
    m_indicator->setRingsShown(!shaped);
    m_text.panel().setShaped(shaped);
    if (m_agentPanel) {
        m_agentPanel->panel().setShaped(shaped);
    }
}

void OverlayWindowController::subscribe()
{
    // Queued, so the handler runs from the event loop after the code that set the state has
    // returned. showBubble and presentAgentCapsule can thus finish placing the capsule before
    // handleStateChange sees their Bubble state.
    observe(
        &m_model, &RecordingOverlayModel::state, &RecordingOverlayModel::stateChanged, this,
        [this](const OverlayState& state) { handleStateChange(state); }, Qt::QueuedConnection);
    connect(
        &m_model, &RecordingOverlayModel::isClickActivatedChanged, this,
        [this] {
            if (m_capsule.isShown() && m_displayMode == DisplayMode::Small) {
                applySize(DisplayMode::Small, true);
            }
        },
        Qt::QueuedConnection);
    connect(&m_model, &RecordingOverlayModel::focusedAppChanged, this,
            &OverlayWindowController::contentKeyChanged, Qt::QueuedConnection);
    connect(&m_model, &RecordingOverlayModel::meetingModeChanged, this,
            &OverlayWindowController::contentKeyChanged, Qt::QueuedConnection);
    // This signal has two slots, called in the order connected: the capsule is first fitted to the
    // new meeting mode, then handed back to the companion if it is on.
    connect(&m_model, &RecordingOverlayModel::meetingModeChanged, this,
            &OverlayWindowController::meetingModeChanged, Qt::QueuedConnection);
    connect(&m_model, &RecordingOverlayModel::isAgentActiveChanged, this,
            &OverlayWindowController::contentKeyChanged, Qt::QueuedConnection);
    // Both remembered values start from the model as it is now, so a first notification that
    // changes nothing causes no resize or refresh.
    m_contentKey =
        ContentKey(m_model.focusedApp().has_value(), m_model.meetingMode(), m_model.isAgentActive());
    m_sessionReady = m_model.isSessionReady();
    connect(
        &m_model, &RecordingOverlayModel::isSessionReadyChanged, this,
        [this](bool ready) {
            if (m_sessionReady == ready) {
                return;
            }
            m_sessionReady = ready;
            // The content views settle on the new session state first.
            QTimer::singleShot(0, this, &OverlayWindowController::refreshTextPanel);
        },
        Qt::QueuedConnection);
    // A new text size moves the window only while a result is current; a later result reads the
    // scale in resultSize anyway.
    connect(&m_indicator->textScale(), &OverlayTextScale::valueChanged, this, [this] {
        const OverlayState& state = m_model.state();
        if (state.is(Kind::Result)) {
            applyResultSize(state.text());
        }
    });
    // Without a tracker settleAfterActivation never runs, and with it the update of the
    // full-screen flag.
    if (m_tracker) {
        connect(m_tracker, &ActiveWindowTracker::activeWindowChanged, this,
                &OverlayWindowController::relayoutAfterActivation);
    }
}

void OverlayWindowController::contentKeyChanged()
{
    // The focused app counts only by its presence, so switching from one app to another leaves the
    // key equal. If app and meeting mode change in the same turn of the event loop, the first
    // queued call already sees both, and the second finds nothing new.
    const ContentKey key(m_model.focusedApp().has_value(), m_model.meetingMode(), m_model.isAgentActive());
    if (m_contentKey == key) {
        return;
    }
    m_contentKey = key;
    // Result and Error keep their frame here; only the Small and Bubble modes are measured again.
    if (m_capsule.isShown() &&
        (m_displayMode == DisplayMode::Small || m_displayMode == DisplayMode::Bubble)) {
        applySize(m_displayMode, true);
    }
}

void OverlayWindowController::handleStateChange(const OverlayState& state)
{
    // Clicks are settled before the switch, since several of its cases return without touching
    // them.
    applyClicks(state);
    switch (state.kind()) {
    case Kind::Hidden:
        m_capsule.fadeOut();
        m_text.fadeOut();
        // While the companion is on, an open picker survives the hiding of the capsule.
        if (!m_model.isAgentActive()) {
            hideAgentPicker(true);
        }
        stopScreenTracking();
        return;
    case Kind::Bubble:
        // Only the mode is recorded, for later resizes and repositioning; showBubble and
        // presentAgentCapsule placed and showed the capsule when they set this state.
        m_displayMode = DisplayMode::Bubble;
        m_text.fadeOut();
        return;
    case Kind::Listening:
    case Kind::Transcribing:
    case Kind::Processing:
    case Kind::Done:
        ensureVisibleWithMode(DisplayMode::Small);
        refreshTextPanel();
        return;
    case Kind::Result:
        showResult(state.text());
        return;
    case Kind::Error:
        ensureVisibleWithMode(DisplayMode::Error);
        refreshTextPanel();
        return;
    }
}

void OverlayWindowController::applyClicks(const OverlayState& state)
{
    m_capsule.panel().setClickThrough(!capsuleTakesClicks(state.kind()));
    // The error card has buttons to press; in other states the text panel only shows text and lets
    // clicks fall through.
    m_text.panel().setClickThrough(!state.is(Kind::Error));
}

void OverlayWindowController::showResult(const QString& text)
{
    m_text.fadeOut();
    m_displayMode = DisplayMode::Result;
    // A visible capsule grows into the result's size. A hidden one gets its final frame first, so
    // that it springs in at the right size and place.
    if (m_capsule.isShown()) {
        applyResultSize(text);
    } else {
        const QScreen* screen = activeScreen();
        m_capsule.setFrame(capsuleFrame(resultSize(text, screen), screen));
        m_capsule.springIn();
    }
    startScreenTracking();
}

void OverlayWindowController::refreshTextPanel()
{
    // Read from the model instead of taken as an argument, because the session-ready timer calls
    // this later, when the state may have moved on.
    const OverlayState& state = m_model.state();
    const bool meeting = m_model.meetingMode();
    // Processing keeps the panel only when there is transcript text to show. A meeting suppresses
    // both transcript cases, but not an error.
    const bool shown = (state.is(Kind::Transcribing) && !meeting) ||
                       (state.is(Kind::Processing) && !m_model.lastTranscriptText().isEmpty() && !meeting) ||
                       state.is(Kind::Error);
    if (shown) {
        showTextPanelIfNeeded();
    } else {
        m_text.fadeOut();
    }
}

void OverlayWindowController::showTextPanelIfNeeded()
{
    const QRect frame = textPanelFrame(activeScreen());
    // Repeated refreshes leave a settled panel alone: an equal frame is not set again and a shown
    // panel does not fade in again.
    if (frame != m_text.frame()) {
        m_text.setFrame(frame);
    }
    if (!m_text.isShown()) {
        m_text.fadeIn();
    }
    startScreenTracking();
}

void OverlayWindowController::ensureVisibleWithMode(DisplayMode mode)
{
    // A hidden capsule takes its frame without animation before it fades in; a visible one is
    // animated, and only if the mode differs.
    if (!m_capsule.isShown()) {
        m_displayMode = mode;
        applySize(mode, false);
        m_capsule.fadeIn();
    } else {
        applyModeIfNeeded(mode);
    }
    startScreenTracking();
}

void OverlayWindowController::applyModeIfNeeded(DisplayMode mode)
{
    // Listening, Transcribing, Processing and Done all use the Small mode, so steps between them
    // do not touch the frame.
    if (mode == m_displayMode) {
        return;
    }
    m_displayMode = mode;
    if (m_capsule.isShown()) {
        applySize(mode, true);
    }
}

void OverlayWindowController::applySize(DisplayMode mode, bool animated)
{
    const QRect frame = capsuleFrame(sizeFor(mode), activeScreen());
    if (animated) {
        m_capsule.animateFrame(frame, kModeResize);
    } else {
        m_capsule.setFrame(frame);
    }
}

void OverlayWindowController::applyResultSize(const QString& text)
{
    // State changes are handled queued, so the model may have left the result by now; resizing for
    // it would then work against the state that follows.
    if (!m_model.state().is(Kind::Result)) {
        return;
    }
    const QScreen* screen = activeScreen();
    m_capsule.animateFrame(capsuleFrame(resultSize(text, screen), screen), kResultResize);
}

QSize OverlayWindowController::resultSize(const QString& text, const QScreen* screen) const
{
    const int textScale = m_indicator->textScale().value();
    // The result rests on the base line, so its room ends there.
    const QSize available = availableOf(screen).size();
    // An empty available area is passed on as the invalid QSize() and not as a height reduced by
    // the inset.
    const QSize room = available.isEmpty()
                           ? QSize()
                           : QSize(available.width(), available.height() - OverlayPlacement::kBottomInset);
    return ResultOverlayView::windowSize(textScale, text, m_model.resultIcon, bool(m_model.onOpenResult),
                                         m_model.openResultTitle, room);
}

QSize OverlayWindowController::textPanelSize() const
{
    const int pad = TextPanelContent::kShadowPad;
    // A transcript always gets the largest size, so its frame does not change as the text grows.
    // The pad is counted twice because the shadow needs room on both sides.
    if (!m_model.state().is(Kind::Error)) {
        return {TextPanelContent::kMaxWidth + 2 * pad, 24 + TranscriptPanelView::kMaxTextHeight + 2 * pad};
    }
    // An error's height depends on its texts, so a throwaway content is built from the model and
    // asked for its hint; it is never shown.
    TextPanelContent measure(m_model);
    const QSize fitting = measure.sizeHint();
    return {std::min(fitting.width(), TextPanelContent::kMaxWidth + 20 + 2 * pad), fitting.height()};
}

QSize OverlayWindowController::sizeFor(DisplayMode mode) const
{
    switch (mode) {
    case DisplayMode::Bubble:
        return OverlayPlacement::bubbleSize(m_model);
    case DisplayMode::Result:
        // A result's size comes from its text and not from the mode. Reusing the present size lets
        // a reposition move the panel without measuring again.
        return m_capsule.frame().size();
    case DisplayMode::Small:
    case DisplayMode::Error:
        break;
    }
    return OverlayPlacement::smallSize(m_model);
}

QRect OverlayWindowController::capsuleFrame(const QSize& size, const QScreen* screen) const
{
    const QRect geometry = geometryOf(screen);
    const QRect available = availableOf(screen);
    const QRect frame = OverlayPlacement::capsuleFrame(size, geometry, available, m_inFullScreenSpace);
    qCDebug(lcOverlay).noquote()
        << QStringLiteral("available.bottom=%1 inFullScreen=%2 dockVisible=%3 -> panel.y=%4")
               .arg(available.y() + available.height())
               .arg(yesNo(m_inFullScreenSpace),
                    yesNo(OverlayPlacement::dockVisible(geometry, available, m_inFullScreenSpace)))
               .arg(frame.y());
    return frame;
}

QRect OverlayWindowController::textPanelFrame(const QScreen* screen) const
{
    return OverlayPlacement::frameAboveCapsule(textPanelSize(), TextPanelContent::kShadowPad,
                                               geometryOf(screen), availableOf(screen), m_inFullScreenSpace);
}

void OverlayWindowController::showBubble(QScreen* screen, Action onActivate)
{
    // A recording in progress keeps the capsule; the request is dropped and the earlier activation
    // callback stays in place.
    if (isRecordingKind(m_model.state().kind())) {
        return;
    }
    QScreen* target = screen ? screen : activeScreen();
    const QRect frame = capsuleFrame(OverlayPlacement::bubbleSize(m_model), target);
    m_model.onBubbleActivate = std::move(onActivate);
    // Opened here directly, since applyClicks runs only once the queued state change arrives, and
    // not at all when the bubble is already up.
    m_capsule.panel().setClickThrough(false);
    // A bubble already on screen takes the new callback and frame, with no second state change or
    // fade.
    if (m_capsule.isShown() && m_model.state().is(Kind::Bubble)) {
        m_capsule.setFrame(frame);
        return;
    }
    m_model.setState(OverlayState::bubble());
    m_displayMode = DisplayMode::Bubble;
    m_capsule.setFrame(frame);
    if (!m_capsule.isShown()) {
        m_capsule.fadeIn();
    }
    startScreenTracking();
}

void OverlayWindowController::hideBubble()
{
    if (!m_model.state().is(Kind::Bubble)) {
        return;
    }
    // The callback and the clicks go at once; the fade-out follows when the queued Hidden state is
    // handled.
    m_model.onBubbleActivate = nullptr;
    m_capsule.panel().setClickThrough(true);
    m_model.setState(OverlayState::hidden());
}

void OverlayWindowController::showAgentCapsule()
{
    // The request is judged a turn later, in presentAgentCapsule, by the model as it is then: it
    // lapses if the companion was switched off or a meeting began meanwhile.
    QTimer::singleShot(0, this, &OverlayWindowController::presentAgentCapsule);
}

void OverlayWindowController::hideAgentCapsule()
{
    // In any other state the capsule shows something else and is left alone.
    if (m_model.state().is(Kind::Bubble)) {
        m_model.setState(OverlayState::hidden());
    }
}

// A meeting that ends while the companion is on hands the capsule back to the companion, after the
// meeting's own hiding of the overlay has been handled.
void OverlayWindowController::meetingModeChanged(bool meeting)
{
    if (!meeting && m_model.isAgentActive()) {
        showAgentCapsule();
    }
}

void OverlayWindowController::presentAgentCapsule()
{
    // A recording meeting keeps its capsule, with its timer and stop button, while the companion
    // is on: the meeting's capsule wins over the companion's.
    if (!m_model.isAgentActive() || m_model.meetingMode()) {
        return;
    }
    QScreen* screen = activeScreen();
    // Drops a callback left by an earlier showBubble, which does not belong to the companion's
    // capsule.
    m_model.onBubbleActivate = nullptr;
    m_model.setState(OverlayState::bubble());
    m_displayMode = DisplayMode::Bubble;
    m_capsule.panel().setClickThrough(false);
    m_capsule.setFrame(capsuleFrame(OverlayPlacement::bubbleSize(m_model), screen));
    m_capsule.fadeIn();
    startScreenTracking();
}

void OverlayWindowController::showAgentPicker(AgentCardFactory makeCard)
{
    // An open picker goes without a fade, so m_agentPanel holds one panel at most. An empty
    // factory therefore just closes the picker.
    hideAgentPicker(false);
    if (!makeCard) {
        return;
    }
    auto panel = std::make_unique<AnimatedOverlayPanel>();
    panel->panel().setWindowHints(m_hints);
    panel->setContent(makeCard());
    // The factory runs twice here: one card becomes the content, the other is only measured and
    // deleted.
    panel->setFrame(agentPanelFrame(measureAgentCard(makeCard), activeScreen()));
    m_agentPanel = std::move(panel);
    // Must follow the assignment to m_agentPanel, which is how applyCompositor finds the new panel
    // and shapes it before it fades in.
    applyCompositor();
    m_model.setAgentPickerOpen(true);
    m_agentPanel->fadeIn(kPickerFadeIn);
    // The delayed measurement must touch only the panel it was meant for. If the picker was closed
    // or replaced meanwhile, the pointer is null or differs from m_agentPanel, and nothing
    // happens.
    QPointer<AnimatedOverlayPanel> opened = m_agentPanel.get();
    QTimer::singleShot(kAgentPickerRemeasureDelay, this, [this, opened, makeCard = std::move(makeCard)] {
        if (opened && opened == m_agentPanel.get()) {
            m_agentPanel->setFrame(agentPanelFrame(measureAgentCard(makeCard), activeScreen()));
        }
    });
}

void OverlayWindowController::showAgentPicker(KesBrainPicker& picker)
{
    QPointer<KesBrainPicker> target(&picker);
    showAgentPicker([target]() -> QWidget* {
        // A picker released while its panel still shows leaves nothing to measure.
        return target ? static_cast<QWidget*>(new AgentPickerCard(*target)) : new QWidget;
    });
    // The card's height follows what the checks find: the panel keeps its place and fits it.
    const QPointer<AnimatedOverlayPanel> opened = m_agentPanel.get();
    auto* card = opened ? opened->panel().findChild<AgentPickerCard*>() : nullptr;
    if (!card) {
        return;
    }
    connect(card, &AgentPickerCard::fittingSizeChanged, this, [this, opened](const QSize& size) {
        if (opened && opened == m_agentPanel.get()) {
            // The bottom edge stays put: a panel at y 500 and 300 high that shrinks to 200 moves
            // down by 100 to y 600, and still ends at 800.
            const QRect placed = m_agentPanel->frame();
            m_agentPanel->setFrame(
                QRect(placed.topLeft(), size).translated(0, placed.height() - size.height()));
        }
    });
}

void OverlayWindowController::hideAgentPicker(bool animated)
{
    m_model.setAgentPickerOpen(false);
    // m_agentPanel is empty from here on, so a pending measurement finds no match and a new picker
    // can open while this one fades.
    std::unique_ptr<AnimatedOverlayPanel> leaving = std::move(m_agentPanel);
    // On this return the local unique_ptr deletes the panel, if there is one.
    if (!leaving || !animated || !leaving->panel().isVisible()) {
        return;
    }
    // The panel lives on until its fade-out has ordered it out.
    AnimatedOverlayPanel* fading = leaving.release();
    // With the unique_ptr released, the controller becomes the owner, so the panel is deleted even
    // if the controller goes before the fade ends.
    fading->setParent(this);
    connect(fading, &AnimatedOverlayPanel::fadedOut, fading, &QObject::deleteLater);
    fading->fadeOut(kPickerFadeOut);
}

QRect OverlayWindowController::agentPanelFrame(const QSize& size, const QScreen* screen) const
{
    return OverlayPlacement::frameAboveCapsule(size, kAgentCardShadowPad, geometryOf(screen),
                                               availableOf(screen), m_inFullScreenSpace);
}

QSize OverlayWindowController::measureAgentCard(const AgentCardFactory& makeCard)
{
    // The factory has to return a widget, as the pointer is used straight away; the picker's
    // factory falls back to an empty one for this reason.
    const std::unique_ptr<QWidget> card(makeCard());
    // The card is never shown, so its style is applied by hand before the size hint is read.
    card->ensurePolished();
    return card->sizeHint();
}

QScreen* OverlayWindowController::activeScreen()
{
    return ScreenLayoutTracker::activeScreen();
}

void OverlayWindowController::startScreenTracking()
{
    m_layout.start();
}

void OverlayWindowController::stopScreenTracking()
{
    m_layout.stop();
}

void OverlayWindowController::layoutChanged(QScreen* screen)
{
    qCDebug(lcOverlay).noquote() << QStringLiteral("layout changed: screen=%1 vf=%2")
                                        .arg(rectText(geometryOf(screen)), rectText(availableOf(screen)));
    repositionIfVisible(screen);
}

void OverlayWindowController::relayoutAfterActivation()
{
    if (m_capsule.isShown()) {
        // Raising happens at once, while the frame waits for the delay below. Several activations
        // in a row each settle on their own, and the last one sees the latest window state.
        m_capsule.panel().raise();
    }
    QTimer::singleShot(kSettleAfterActivation, this, &OverlayWindowController::settleAfterActivation);
}

void OverlayWindowController::settleAfterActivation()
{
    QScreen* screen = activeScreen();
    // Updated before the check for active tracking, so a capsule shown later is placed by the
    // right flag even if nothing is on screen now.
    m_inFullScreenSpace = frontmostAppIsFullScreen();
    qCDebug(lcOverlay).noquote() << QStringLiteral("space changed -> fullScreen=%1 vf=%2")
                                        .arg(yesNo(m_inFullScreenSpace), rectText(availableOf(screen)));
    if (!m_layout.isActive()) {
        return;
    }
    m_layout.remember(screen);
    repositionIfVisible(screen);
}

QRect OverlayWindowController::geometryOf(const QScreen* screen) const
{
    // Frames in this class take their screen areas from the layout tracker through these two
    // functions, so all panels are placed by the same source.
    return m_layout.geometryOf(screen);
}

QRect OverlayWindowController::availableOf(const QScreen* screen) const
{
    return m_layout.availableOf(screen);
}

// Only another application in full screen moves the panels; our own windows leave them in place.
bool OverlayWindowController::frontmostAppIsFullScreen() const
{
    if (!m_tracker) {
        return false;
    }
    const std::optional<ActiveWindowInfo> active = m_tracker->activeWindow();
    return active && !active->isOwnProcess && active->isFullScreen;
}

void OverlayWindowController::repositionIfVisible(const QScreen* screen)
{
    // The text panel moves only together with a shown capsule, and with the same animation, so the
    // two travel in step.
    if (!m_capsule.isShown()) {
        return;
    }
    m_capsule.animateFrame(capsuleFrame(sizeFor(m_displayMode), screen), kReposition);
    if (m_text.isShown()) {
        m_text.animateFrame(textPanelFrame(screen), kReposition);
    }
}
