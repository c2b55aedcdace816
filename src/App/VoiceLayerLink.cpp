/*
 * Turns taps on the capsule, changes of the agent settings and phases of the voice layer into a
 * launch label, a picker card and starts or restarts of the agent. A tap ends in launchAgent(),
 * which puts the label up and toggles the layer; the phase leaving "connecting" then leads through
 * finishAgentLaunch() to the label's removal. Delayed removals share the generation m_label: each
 * carries the ticket of the label it was meant for and does nothing once a newer label is up.
 * Pickers are given up with deleteLater(), since their own signals lead here.
 */
#include "App/VoiceLayerLink.h"

#include "Core/Base/LogCategory.h"
#include "Core/NotificationCenter.h"
#include "Features/Indicator/OverlayWindowController.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Services/CodingAgents/Choice/KesAgent.h"
#include "Services/CodingAgents/Choice/KesBrainPicker.h"
#include "Services/CodingAgents/Choice/KesBrainSettings.h"
#include "Services/VoiceLayer/VoiceLayerController.h"

#include <QPointer>

namespace {

KESTRO_LOGGING_CATEGORY(lcVoiceLink, "VoiceLayerLink")

} // namespace

VoiceLayerLink::VoiceLayerLink(Parts parts, Timing timing, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)), m_timing(timing)
{
    // Starting a running QTimer begins its interval anew. With the default 600 ms, changes at 0,
    // 300 and 500 ms give one timeout, at about 1100 ms.
    m_settingsSwitch.setSingleShot(true);
    m_settingsSwitch.setInterval(m_timing.settingsDebounce);
    connect(&m_settingsSwitch, &QTimer::timeout, this, &VoiceLayerLink::restartAgent);
    m_parts.notifications.addObserver(QLatin1String(NotificationCenter::kesBrainSettingsChanged), this,
                                      [this](const NotificationCenter::Notification&) {
                                          // A burst of changes makes one restart, after its last.
                                          m_settingsSwitch.start();
                                      });
    wireLayer();
}

VoiceLayerLink::~VoiceLayerLink()
{
    // The capsule is only referenced here and can outlive the link, so it must keep neither the
    // pointer to the layer's model nor callbacks into this object.
    RecordingOverlayModel& capsule = m_parts.capsule;
    capsule.setVoiceLayer(nullptr);
    capsule.onAgentTapped = nullptr;
    capsule.onAgentSwitchTapped = nullptr;
    capsule.onAgentMuteTapped = nullptr;
    capsule.onAgentStopTapped = nullptr;
    capsule.onAgentResume = nullptr;
}

void VoiceLayerLink::wireLayer()
{
    VoiceLayerController& layer = m_parts.layer;
    RecordingOverlayModel& capsule = m_parts.capsule;
    const VoiceLayerModel& state = layer.model();
    connect(&layer, &VoiceLayerController::activeChanged, this, &VoiceLayerLink::activeChanged);

    // m_phase starts empty, so the first phase handed in passes the comparison whatever it is. A
    // repeated phase is dropped and schedules no second removal of the label.
    const auto phase = [this](VoiceLayerPhase value) {
        if (m_phase == int(value)) {
            return;
        }
        m_phase = int(value);
        if (m_parts.capsule.agentLaunching() && value != VoiceLayerPhase::connecting) {
            finishAgentLaunch();
        }
    };
    // The phase is handed on first, then every change.
    phase(state.phase());
    connect(&state, &VoiceLayerModel::phaseChanged, this, phase);
    // The capsule reads the rest of the layer's state from its model.
    capsule.setVoiceLayer(&state);

    // The capsule stores these callbacks as plain functions, which Qt does not disconnect when an
    // object dies. The weak pointers make a late call do nothing.
    QPointer<VoiceLayerLink> self(this);
    capsule.onAgentTapped = [self] {
        if (self) {
            self->agentTapped();
        }
    };
    capsule.onAgentSwitchTapped = [self] {
        if (self) {
            self->toggleAgentPicker(true);
        }
    };
    QPointer<VoiceLayerController> weakLayer(&layer);
    capsule.onAgentMuteTapped = [weakLayer] {
        if (weakLayer) {
            weakLayer->toggleMute();
        }
    };
    capsule.onAgentStopTapped = [weakLayer] {
        if (weakLayer) {
            weakLayer->stopTapped();
        }
    };
    refreshAgentLabel();
    capsule.onAgentResume = [weakLayer] {
        if (weakLayer) {
            weakLayer->resumeListening();
        }
    };
}

void VoiceLayerLink::activeChanged(bool active)
{
    // The outside listener hears of the change before the capsule is shown or hidden; an empty
    // function is skipped.
    if (m_parts.activeChanged) {
        m_parts.activeChanged(active);
    }
    if (active) {
        m_parts.overlay.showAgentCapsule();
        return;
    }
    m_parts.overlay.hideAgentCapsule();
}

void VoiceLayerLink::agentTapped()
{
    // The order of the cases matters: a running layer is switched off first, then a visible card
    // is closed, even when an agent is configured. Only after that does the choice fall between
    // the card, when no usable agent is set up, and a launch.
    if (m_parts.layer.isActive()) {
        m_parts.layer.toggle();
        return;
    }
    if (m_parts.overlay.isAgentPickerVisible()) {
        closeAgentPicker();
        return;
    }
    if (!m_parts.settings.isConfigured() || !m_parts.agents.isEnabled()) {
        openAgentPicker(false);
        return;
    }
    launchAgent();
}

void VoiceLayerLink::toggleAgentPicker(bool switching)
{
    if (m_parts.overlay.isAgentPickerVisible()) {
        closeAgentPicker();
        return;
    }
    openAgentPicker(switching);
}

void VoiceLayerLink::openAgentPicker(bool switching)
{
    // Without a new picker the function leaves a card that is already open, and its picker, as
    // they are.
    std::unique_ptr<KesBrainPicker> picker = m_parts.makePicker();
    if (!picker) {
        return;
    }
    // A switch asked for while the layer is off opens an ordinary card.
    picker->switching = switching && m_parts.layer.isActive();
    // Taken before the new card is shown, so that started() can tell whether the choice differs
    // from the one at opening. The connection below keeps its own copy, as this local ends with
    // the function.
    const Choice atOpening = currentChoice();
    connect(picker.get(), &KesBrainPicker::closed, this, &VoiceLayerLink::closeAgentPicker);
    connect(picker.get(), &KesBrainPicker::started, this, [this, atOpening] { started(atOpening); });
    // The overlay removes the previous card at once; its picker goes on a later turn.
    if (m_agentPicker) {
        m_agentPicker.release()->deleteLater();
    }
    m_agentPicker = std::move(picker);
    qCInfo(lcVoiceLink) << "agent picker opened, switching" << m_agentPicker->switching;
    m_parts.overlay.showAgentPicker(*m_agentPicker);
}

void VoiceLayerLink::closeAgentPicker()
{
    m_parts.overlay.hideAgentPicker(true);
    // The picker may be the caller (its close or start): it goes on a later turn.
    if (m_agentPicker) {
        m_agentPicker.release()->deleteLater();
    }
}

void VoiceLayerLink::started(const Choice& atOpening)
{
    refreshAgentLabel();
    // atOpening lives in the picker's connection. Closing only schedules the picker's deletion, so
    // the reference still holds for the comparison below.
    closeAgentPicker();
    if (!m_parts.layer.isActive()) {
        launchAgent();
        return;
    }
    // A running agent is left alone when brain, speed and memory are the same as at opening; a
    // change in one of them is enough for a restart.
    if (currentChoice() != atOpening) {
        restartAgent();
    }
}

VoiceLayerLink::Choice VoiceLayerLink::currentChoice() const
{
    const std::optional<KesBrainKind> brain = m_parts.settings.brain();
    return {brain ? std::optional(int(*brain)) : std::nullopt, m_parts.settings.isFast(),
            m_parts.settings.memoryEnabled()};
}

void VoiceLayerLink::putUpLabel()
{
    const std::optional<KesBrainKind> kind = m_parts.settings.brain();
    if (!kind) {
        return;
    }
    // The new generation comes first: removals still pending for an earlier label lose their
    // ticket and cannot take this one down.
    m_label.next();
    m_parts.capsule.setAgentLaunching(KesBrainOption::option(*kind).shortName);
    m_agentLaunchStartedAt.start();
}

void VoiceLayerLink::clearLabel(Generation::Ticket label)
{
    if (m_label.isCurrent(label)) {
        m_parts.capsule.setAgentLaunching(std::nullopt);
    }
}

void VoiceLayerLink::launchAgent()
{
    if (m_parts.settings.isConfigured() && m_parts.agents.isEnabled()) {
        // The label goes up before the toggle, because the phase handler ends a launch only if it
        // finds a label. A layer that left "connecting" at once would otherwise be missed.
        putUpLabel();
    }
    // The label of this launch goes at the latest after the ceiling; a later label keeps its own.
    const Generation::Ticket label = m_label.current();
    m_parts.layer.toggle();
    QPointer<VoiceLayerLink> self(this);
    // This covers a layer that stays in "connecting". With the default 8000 ms, a second label put
    // up 5 s after the first outlives the first one's timer at 8 s and has until 13 s.
    QTimer::singleShot(m_timing.labelCeiling, this, [self, label] {
        if (self) {
            self->clearLabel(label);
        }
    });
}

void VoiceLayerLink::finishAgentLaunch()
{
    // The minimum counts from the moment the label went up. With 800 ms, a launch that took 300 ms
    // keeps it 500 ms more; after 2000 ms the difference is negative and becomes 0, so it goes on
    // the next turn of the event loop. A clock never started counts as the minimum already served.
    const auto elapsed = m_agentLaunchStartedAt.isValid()
                             ? std::chrono::milliseconds(m_agentLaunchStartedAt.elapsed())
                             : m_timing.minimumLabel;
    const auto delay = std::max(std::chrono::milliseconds(0), m_timing.minimumLabel - elapsed);
    const Generation::Ticket label = m_label.current();
    QPointer<VoiceLayerLink> self(this);
    QTimer::singleShot(delay, this, [self, label] {
        if (self) {
            self->clearLabel(label);
        }
    });
}

void VoiceLayerLink::restartAgent()
{
    if (!m_parts.layer.isActive()) {
        return;
    }
    if (!m_parts.layer.switchAgent()) {
        qCInfo(lcVoiceLink) << "agent cannot be switched in place; restarting the voice layer";
        // launchAgent() toggles again, so this first toggle is the one that switches the layer off
        // and the second switches it on.
        m_parts.layer.toggle();
        launchAgent();
        return;
    }
    refreshAgentLabel();
    if (m_parts.settings.isConfigured()) {
        putUpLabel();
        // A switch in place does not wait for a phase change to end the label: the removal is
        // scheduled here, right after the clock started, so the label stays for about the whole
        // minimum.
        finishAgentLaunch();
    }
}

void VoiceLayerLink::refreshAgentLabel()
{
    const std::optional<KesBrainKind> kind = m_parts.settings.brain();
    if (!kind) {
        m_parts.capsule.setAgentName(std::nullopt);
        m_parts.capsule.setAgentBrainID(std::nullopt);
        return;
    }
    QString name = KesBrainOption::option(*kind).name;
    if (m_parts.settings.isFast()) {
        name += tr(" · быстрее");
    }
    m_parts.capsule.setAgentName(name);
    m_parts.capsule.setAgentBrainID(KesBrainKinds::rawValue(*kind));
}
