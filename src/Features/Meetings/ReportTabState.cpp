/*
 * Maps a meeting's flags to one action through early returns, so the order of the checks decides
 * which flag wins.
 */
#include "Features/Meetings/ReportTabState.h"

ReportTabState ReportTabState::of(const Meeting& meeting)
{
    ReportTabState state;
    if (!meeting.report) {
        if (meeting.isGeneratingReport) {
            state.action = Action::generating;
            return state;
        }
        state.action = Action::create;
        state.buttonEnabled = !meeting.isTranscribing && !meeting.isShared();
        state.transcribingRow = meeting.isTranscribing;
        return state;
    }
    // Checked before the stale flag: a shared meeting with an outdated report still gets no
    // action.
    if (meeting.isShared()) {
        return state;
    }
    if (meeting.reportStale || meeting.isGeneratingReport) {
        state.action = Action::banner;
        state.buttonEnabled = !meeting.isGeneratingReport && !meeting.isProcessing;
        return state;
    }
    state.action = Action::rebuildButton;
    state.buttonEnabled = !meeting.isProcessing;
    return state;
}
