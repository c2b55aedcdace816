#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class UrlOpener;
class UserDefaults;

// The command-line coding agents the voice companion can run, in the order they are offered.
enum class KesBrainKind
{
    claude,
    codex, // shown, not supported
    grok,
};

namespace KesBrainKinds {
QList<KesBrainKind> all();
QString rawValue(KesBrainKind kind);
// Only one of the three raw values exactly (letter case counts); anything else gives none.
std::optional<KesBrainKind> fromRawValue(const QString& text);
} // namespace KesBrainKinds

// What a check of an agent found.
enum class KesBrainStatus
{
    checking,   // no answer yet; also the status of a kind without an entry
    ready,      // installed and usable
    needsLogin, // installed, the user is not signed in
    missing,    // the program is in none of its places
    broken,     // installed, but its program does not start (the picker says why)
    soon,       // offered for display, not supported
};

// One row of the agent choice: the fixed display texts of a kind.
struct KesBrainOption
{
    KesBrainKind kind = KesBrainKind::claude;
    QString name;
    QString shortName;
    QString letter;
    QString subtitle; // in the interface language
    bool supported = false;

    // The three rows, in the order of the kinds.
    static QList<KesBrainOption> all();
    static KesBrainOption option(KesBrainKind kind);

    friend bool operator==(const KesBrainOption&, const KesBrainOption&) = default;
};

// The agent choice and its options in the preferences. Every read goes to the preferences; nothing
// is cached. Main thread only (the preferences are).
class KesBrainSettings
{
public:
    static constexpr auto brainKey = "kesBrain";
    static constexpr auto modelKey = "claudeBrainModel";
    static constexpr auto memoryKey = "kesMemory";
    static constexpr auto orchestratorKey = "kesOrchestrator";
    static constexpr auto grokCommandLineKey = "kesGrokCommandLine";
    // The switch of an earlier version that turned the Claude agent on; read only.
    static constexpr auto legacyClaudeKey = "claudeBrain";
    // Where an earlier version kept the Claude agent's session between launches.
    static constexpr auto legacySessionKey = "claudeBrainSession";
    static constexpr auto fastModel = "sonnet";
    static constexpr auto changed = "KesBrainSettingsChanged";

    explicit KesBrainSettings(UserDefaults& defaults) : m_defaults(defaults) {}

    // The chosen agent; a stored text that names no kind reads as none. None removes the choice.
    std::optional<KesBrainKind> brain() const;
    void setBrain(std::optional<KesBrainKind> kind);
    bool isConfigured() const { return brain().has_value(); }

    // True exactly when the stored model is the faster one; false removes the stored model.
    bool isFast() const;
    void setFast(bool fast);
    // The model stored for the agents to request, if any.
    std::optional<QString> model() const;

    // Both on unless a Boolean off is stored.
    bool memoryEnabled() const;
    void setMemoryEnabled(bool enabled);
    bool orchestratorEnabled() const;
    void setOrchestratorEnabled(bool enabled);
    // Grok runs once per utterance in its one-prompt mode instead of one long process over the
    // Agent Client Protocol. Off unless a Boolean on is stored.
    bool grokCommandLine() const;
    void setGrokCommandLine(bool enabled);

    // The conversational front agent's model: "haiku" with the faster option, else "sonnet".
    QString orchestratorModel() const;

    bool legacyClaudeSwitch() const;
    // Removes the earlier version's stored agent session: every conversation starts afresh.
    void forgetLegacySession();

    // Forgets the chosen agent only; the model, memory and orchestrator options stay.
    void reset();

private:
    UserDefaults& m_defaults;
};

// The voice agent's help page on the server: the REST base followed by "/kes" and an anchor.
namespace KesHelp {
// None when the text does not make a URL.
std::optional<QUrl> url(const QString& apiBase, const std::optional<QString>& anchor);
// Opens the page in the user's browser; nothing happens when no URL can be formed.
void open(UrlOpener& opener, const QString& apiBase, const std::optional<QString>& anchor);
} // namespace KesHelp
