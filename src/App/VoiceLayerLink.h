#pragma once

#include "Core/Base/Generation.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class KesAgent;
class KesBrainPicker;
class KesBrainSettings;
class NotificationCenter;
class OverlayWindowController;
class RecordingOverlayModel;
class VoiceLayerController;

// How long the launch label stays at least and at most, and how long the settings settle.
struct VoiceLayerLinkTiming
{
    std::chrono::milliseconds minimumLabel{800};
    std::chrono::milliseconds labelCeiling{8000};
    std::chrono::milliseconds settingsDebounce{600};
};

// Joins the voice companion to the recording capsule and runs the agent picker card for the
// coordinator: hands the capsule the layer's model, from which it reads the layer's state (on,
// microphone level, speech heard, muted, agent working), and shows or hides the agent capsule; answers the
// capsule's agent controls (agent button, switch, mute, stop, resume); opens and closes the picker card and
// starts or switches the agent chosen there; shows the agent's short name in the capsule while it starts (at
// least `minimumLabel` once the layer has left "connecting", at most `labelCeiling`); and applies a change of
// the agent settings to a running layer `settingsDebounce` after the last of a burst. Main thread only; lives
// as long as the layer.
class VoiceLayerLink : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        VoiceLayerController& layer;
        RecordingOverlayModel& capsule;
        OverlayWindowController& overlay;
        KesBrainSettings& settings;
        const KesAgent& agents;
        NotificationCenter& notifications;
        // A new picker over the saved settings, for one opening of the card.
        std::function<std::unique_ptr<KesBrainPicker>()> makePicker;
        // Told every change of the layer between on and off (the coordinator's suppression).
        std::function<void(bool active)> activeChanged;
    };

    using Timing = VoiceLayerLinkTiming;

    explicit VoiceLayerLink(Parts parts, Timing timing = {}, QObject* parent = nullptr);
    ~VoiceLayerLink() override;

    // The open card's picker; none while the card is closed.
    KesBrainPicker* agentPicker() const { return m_agentPicker.get(); }

    // The capsule's agent button.
    void agentTapped();
    // The capsule's switch control: closes a visible card, else opens one (switching while on).
    void toggleAgentPicker(bool switching);
    void openAgentPicker(bool switching = false);
    void closeAgentPicker();

private:
    struct Choice
    {
        std::optional<int> brain;
        bool fast = false;
        bool memory = true;

        friend bool operator==(const Choice&, const Choice&) = default;
    };

    void wireLayer();
    void activeChanged(bool active);
    void started(const Choice& atOpening);
    void launchAgent();
    void finishAgentLaunch();
    void restartAgent();
    void refreshAgentLabel();
    void putUpLabel();
    void clearLabel(Generation::Ticket label);
    Choice currentChoice() const;

    Parts m_parts;
    Timing m_timing;
    std::unique_ptr<KesBrainPicker> m_agentPicker;
    QElapsedTimer m_agentLaunchStartedAt;
    Generation m_label;
    QTimer m_settingsSwitch;
    // The last phase seen: only a change of it may end the launch label.
    std::optional<int> m_phase;
};
