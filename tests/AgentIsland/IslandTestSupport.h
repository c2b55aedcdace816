/*
 * Gives a suite an island it can steer and observe without real services: the view reads a model
 * and context held beside it, and its actions write into a log. A suite puts the model into a
 * phase or prepares sessions, finds a button or samples a colour in the view, then compares the
 * log with the calls it expects. The log is shared by reference between the actions and the suite,
 * so entries appear in the order the view makes its calls.
 */
#pragma once

// What the island's suites share: an island over its own model and context, the calls it makes,
// the model put into each phase, sessions, and the buttons and colours its checks look for.

#include "Features/AgentIsland/AgentIslandView.h"
#include "Features/AgentIsland/IslandWidgets.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Services/ContextEngine/ContextRecords.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace IslandTest {

struct Calls
{
    QStringList log;
    QString sentText;
    QStringList sentFiles;
};

// The lambdas hold a reference to calls, so it must outlive the returned actions and stay at the
// same address.
inline AgentIslandView::Actions recording(Calls& calls)
{
    AgentIslandView::Actions actions;
    actions.listenAgain = [&calls] { calls.log << QStringLiteral("listen"); };
    actions.send = [&calls](const QString& text, const QStringList& files) {
        calls.log << QStringLiteral("send");
        // Text and files keep just the latest send, while the log gains an entry for each one.
        calls.sentText = text;
        calls.sentFiles = files;
    };
    actions.stop = [&calls](const QString& reason) { calls.log << QStringLiteral("stop:") + reason; };
    actions.cancelConfirm = [&calls] { calls.log << QStringLiteral("cancel"); };
    actions.dismissNotice = [&calls] { calls.log << QStringLiteral("dismiss"); };
    actions.goToSession = [&calls](const std::optional<QString>& cwd) {
        // A missing directory is logged as "go:-" and an empty one as "go:", so a test can tell
        // them apart.
        calls.log << QStringLiteral("go:") + cwd.value_or(QStringLiteral("-"));
    };
    return actions;
}

// Puts the model into the state the island draws as the phase.
inline void enter(VoiceLayerModel& model, IslandPhase phase)
{
    // Everything is cleared before the phase is chosen; otherwise going from speaking to idle
    // would keep the spoken text.
    model.setPhase(VoiceLayerPhase::off);
    model.setHearing(false);
    model.setYourTurn(false);
    model.setSendingToAgent(false);
    model.setSpokenText({});
    switch (phase) {
    case IslandPhase::idle:
        model.setPhase(VoiceLayerPhase::listening);
        break;
    case IslandPhase::listening:
        model.setPhase(VoiceLayerPhase::listening);
        model.setHearing(true);
        break;
    case IslandPhase::sending:
        model.setPhase(VoiceLayerPhase::thinking);
        model.setSendingToAgent(true);
        break;
    case IslandPhase::thinking:
        model.setPhase(VoiceLayerPhase::thinking);
        break;
    case IslandPhase::speaking:
        model.setPhase(VoiceLayerPhase::speaking);
        model.setSpokenText(QStringLiteral("Готово, файл сохранён"));
        break;
    case IslandPhase::yourTurn:
        model.setPhase(VoiceLayerPhase::listening);
        model.setYourTurn(true);
        break;
    // Adds nothing to the reset: the phase stays off and the flags stay false.
    case IslandPhase::waiting:
        break;
    }
}

inline LiveAgentSession session(const QString& cwd, bool working = false, bool waiting = false,
                                const QString& last = {})
{
    LiveAgentSession session;
    // The directory doubles as the id, so two sessions made for one directory share an id.
    session.id = cwd;
    session.cwd = cwd;
    session.project = ContextText::lastPathComponent(cwd);
    // Waiting wins when both flags are true.
    session.activity = waiting   ? AgentActivity::waitingForUser
                       : working ? AgentActivity::working
                                 : AgentActivity::idle;
    session.lastText = last;
    return session;
}

// An island with its model, context and recorded calls.
struct Island
{
    VoiceLayerModel model;
    IslandContext context;
    Calls calls;
    // Must stay the last member: it is built from the three above and is destroyed before them.
    AgentIslandView view{model, context, recording(calls)};
};

inline IslandButton* buttonWithText(QWidget& root, const QString& text)
{
    for (IslandButton* b : root.findChildren<IslandButton*>()) {
        // Visibility is judged relative to root, so this also works while root itself has not been
        // shown.
        if (b->text() == text && b->isVisibleTo(&root))
            return b;
    }
    return nullptr;
}

// Accepts nearly opaque, nearly black colours: (7, 7, 7) passes and (8, 0, 0) does not.
inline bool ink(QColor c)
{
    return c.alpha() > 250 && c.red() < 8 && c.green() < 8 && c.blue() < 8;
}

} // namespace IslandTest
