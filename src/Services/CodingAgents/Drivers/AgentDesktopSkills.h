#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class ChildProcessLauncher;

// The agent-desktop reference in the working agents' prompts: what `agent-desktop skills get
// desktop` and `… platform` print (JSON, the text in data.content), under the heading
// "## Справка agent-desktop", the topics parted by "---". Gathered once per helpers folder for the
// life of the application and kept only when both runs answered in that shape; after a failure the
// next launch tries again.
//
// The runs go through the process layer off the launch: a launch takes the reference when it is
// there and asks for it otherwise (prepare()), so a slow or hung helper never holds a launch or the
// event loop, and a run that outlasts the time limit counts as failed. Main thread only.
namespace AgentDesktopSkills {

inline constexpr std::chrono::milliseconds timeout{10000};

// The topics, in the order of the reference.
const QStringList& topics();

// The text of one run's output; none for any other shape.
std::optional<QString> content(const QByteArray& output);
// The reference of the topics' texts.
QString reference(const QStringList& texts);

// The reference gathered for the helpers folder, when it has been.
std::optional<QString> cached(const QString& helpers);

// Runs both topics' commands from the helpers folder with the application's environment, stores
// the reference when both answered and returns it; none otherwise.
QCoro::Task<std::optional<QString>> gather(ChildProcessLauncher& processes, QString helpers,
                                           std::chrono::milliseconds limit = timeout);

// Starts a gathering for the helpers folder unless its reference is there or being gathered.
void prepare(ChildProcessLauncher& processes, const std::optional<QString>& helpers);

} // namespace AgentDesktopSkills
