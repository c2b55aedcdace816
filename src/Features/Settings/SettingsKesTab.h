#pragma once

#include "Services/CodingAgents/Choice/KesBrainSettings.h"
#include "Services/CodingAgents/Hooks/AgentHooksActions.h"
#include "Services/CodingAgents/Memory/KesMemory.h"

#include <QWidget>

#include <functional>
#include <optional>

class Clipboard;
class DSButton;
class DSLabel;
class DSSegmented;
class DSSwitch;
class FileRevealer;
class HelpButton;
class NotificationCenter;
class QHBoxLayout;
class UrlOpener;

// What the agent tab works with, handed over by the composition root; every reference outlives
// the tabs made with it.
struct AgentTabDesktop
{
    KesBrainSettings& settings;
    NotificationCenter& notifications;
    UrlOpener& opener;
    Clipboard& clipboard;
    FileRevealer& files;
    // The REST base the help page's address starts with.
    QString apiBase;
    KesMemory memory;
    // The coding agents' hook installer over the user's home, and the confirmation of its changes
    // (a modal dialog when none is given).
    AgentHooksInstaller hooks = AgentHooksInstaller::standard();
    AgentHooksActions::Confirm confirmHooks = {};
};

// The settings sheet's tab "Kes": how to install and sign in to the coding agent, which agent is
// chosen, the front agent with background executors, the faster model and the memory options, the
// way back to the agent choice card, the memory folder and the help pages. The options are copies
// of the stored settings read when the tab is made; each change is stored at once and then
// announced with "KesBrainSettingsChanged" (clearing the choice announces nothing).
class SettingsKesTab : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto installCommand = "curl -fsSL https://claude.ai/install.sh | bash";
    static constexpr auto signInCommand = "claude auth login";

    explicit SettingsKesTab(AgentTabDesktop desktop, QWidget* parent = nullptr);

    std::optional<KesBrainKind> brain() const { return m_brain; }
    DSLabel* agentName() const { return m_agentName; }
    HelpButton* agentHelp() const { return m_agentHelp; }
    DSSwitch* orchestratorSwitch() const { return m_orchestrator; }
    DSSegmented* modelControl() const { return m_model; }
    DSSwitch* memorySwitch() const { return m_memory; }
    DSButton* chooseAgainButton() const { return m_chooseAgain; }
    DSButton* openMemoryButton() const { return m_openMemory; }
    // The agent hooks section: each agent's status text, the last outcome, the two actions.
    QString hookStatusText(HookAgent agent) const;
    DSLabel* hookMessage() const { return m_hookMessage; }
    DSButton* connectHooksButton() const { return m_connectHooks; }
    DSButton* disconnectHooksButton() const { return m_disconnectHooks; }

private:
    QWidget* buildGuide();
    QWidget* buildStep(int number, const QString& title, const std::optional<QString>& command);
    QWidget* buildAgentSection();
    QWidget* buildMemorySection();
    QWidget* buildHooksSection();
    QWidget* buildFooter();
    void showHookStatuses();
    // The hook files are read and written off the event loop; the rows follow when they are read.
    void readHookStatuses();
    void confirmAndApplyHooks(bool install);
    HelpButton* helpButton(const QString& section);
    void showAgent();
    void notifyChanged();
    void openHelp(const QString& section);

    AgentTabDesktop m_desktop;
    std::optional<KesBrainKind> m_brain;
    QHBoxLayout* m_agentRow = nullptr;
    DSLabel* m_agentName = nullptr;
    HelpButton* m_agentHelp = nullptr;
    DSSwitch* m_orchestrator = nullptr;
    DSSegmented* m_model = nullptr;
    DSSwitch* m_memory = nullptr;
    DSButton* m_chooseAgain = nullptr;
    DSButton* m_openMemory = nullptr;
    AgentHooksActions::Statuses m_hookStatuses;
    QList<std::pair<HookAgent, DSLabel*>> m_hookRows;
    DSLabel* m_hookMessage = nullptr;
    DSButton* m_connectHooks = nullptr;
    DSButton* m_disconnectHooks = nullptr;
};
