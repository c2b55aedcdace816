#pragma once

#include "Core/Protocols/KesAgentBrain.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// What a coding-agent brain under test reports: its progress lines, the answers nobody awaited
// and, for the brains that journal shell commands, each journal event with its command.
class AgentBrainListener
{
protected:
    void listen(KesAgentBrain& brain)
    {
        QObject::connect(&brain, &KesAgentBrain::stepReported,
                         [this](const QString& step) { steps.append(step); });
        QObject::connect(&brain, &KesAgentBrain::answeredUnasked,
                         [this](const QString& answer) { answers.append(answer); });
    }

    // Records "<event> <command>" for each journal event.
    template <typename Brain>
    void listenToCommands(Brain& brain)
    {
        listen(brain);
        brain.setJournal(
            [this](const QString& event, const QVariantMap& fields) {
                journal.append(event + QLatin1Char(' ') + fields.value(QStringLiteral("command")).toString());
            },
            {});
    }

    QStringList steps;
    QStringList answers;
    QStringList journal;
};
