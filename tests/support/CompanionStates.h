#pragma once

#include "Models/Indicator/RecordingOverlayModel.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"

// The voice companion's model behind an overlay model, for tests that put the capsule in the
// companion's states: made on first use as a child of the overlay model, which reads it.
inline VoiceLayerModel& companion(RecordingOverlayModel& model)
{
    auto* voiceLayer = model.findChild<VoiceLayerModel*>(QString(), Qt::FindDirectChildrenOnly);
    if (!voiceLayer) {
        voiceLayer = new VoiceLayerModel(&model);
        model.setVoiceLayer(voiceLayer);
    }
    return *voiceLayer;
}

// The companion on, waiting in standby, or off.
inline void setCompanionOn(RecordingOverlayModel& model, bool on)
{
    companion(model).setPhase(on ? VoiceLayerPhase::standby : VoiceLayerPhase::off);
}
