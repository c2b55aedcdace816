#pragma once

#include "Core/Protocols/VoiceLayerTurn.h"
#include "Models/VoiceLayer/VoiceLayerState.h"
#include "Services/CodingAgents/KesMemoryGraph.h"

#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class AgentFace;
class MemoryGraphModel;
class MemoryGraphView;
class QLabel;
class QLineEdit;
class QPushButton;
class VoiceLayerModel;

// The island's content: a black body that shows the voice companion's line while closed (or its
// notice, or the confirmation it waits for) and opens under the pointer to the conversation, the
// input with its attached files and the stop button. Files dropped on it are attached to the next
// message. It reads the voice layer's model and acts through the callbacks it is given.
class AgentIslandView : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> listenAgain;
        std::function<void(const QString& text, const QStringList& files)> send;
        std::function<void(const QString& reason)> stop;
        std::function<void()> cancelConfirm;
        std::function<void()> dismissNotice;
        std::function<void(const std::optional<QString>& cwd)> goToSession;
        // The memory vault's graph for the conversation's text.
        std::function<KesMemoryGraph(const QString& current)> memoryGraph;
    };

    enum class Body
    {
        none,
        activity,
        notice,
        confirm,
        open,
    };

    AgentIslandView(VoiceLayerModel& model, Actions actions, QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    Body body() const;
    bool isDropTargeted() const { return m_dropTargeted; }

    QStringList files() const { return m_files; }
    // Appends each path not attached yet, in order.
    void add(const QStringList& paths);
    void removeFile(const QString& path);
    bool canSend() const;
    // Sends the typed text and the files as one message, then empties both.
    void submit();
    bool isCaretBlinking() const { return m_caret.isActive(); }
    AgentFace& face() { return *m_face; }
    bool showsMemory() const { return m_memory; }
    // Switches the open island between the conversation and the memory graph.
    void toggleMemory();
    MemoryGraphModel& graph() { return *m_graph; }
    MemoryGraphView& graphView() { return *m_graphView; }
    // The conversation's text the vault's graph is built around: the last twelve exchanges.
    static QString conversationText(const QList<VoiceLayerTurn>& turns);

    // At most the last two turns of the focused context, oldest first: those carrying the key, or
    // all turns when none does; without a key those carrying none, or all when every turn has one.
    static QList<VoiceLayerTurn> logTurns(const QList<VoiceLayerTurn>& turns,
                                          const std::optional<QString>& key);
    // Whether the text has more than tabs and space separators; line breaks count as content.
    static bool hasContent(const QString& text);

    QSize sizeHint() const override;

signals:
    void sizeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void refresh();
    void refreshInput();
    void updateCaret();
    QWidget* buildNotice();
    QWidget* buildConfirm();
    QWidget* buildOpenBody();
    void loadGraph();

    VoiceLayerModel& m_model;
    Actions m_actions;
    bool m_open = false;
    bool m_dropTargeted = false;
    bool m_caretOn = true;
    bool m_memory = false;
    MemoryGraphModel* m_graph = nullptr;
    MemoryGraphView* m_graphView = nullptr;
    QPushButton* m_memoryToggle = nullptr;
    QStringList m_files;
    QTimer m_caret;

    AgentFace* m_face = nullptr;
    AgentFace* m_dropFace = nullptr;
    QLabel* m_glyph = nullptr;
    QLabel* m_line = nullptr;
    QLabel* m_activity = nullptr;
    QWidget* m_notice = nullptr;
    QLabel* m_noticeTitle = nullptr;
    QLabel* m_noticeText = nullptr;
    QWidget* m_confirm = nullptr;
    QLabel* m_confirmText = nullptr;
    QWidget* m_openBody = nullptr;
    QLabel* m_dropZone = nullptr;
    QLabel* m_log = nullptr;
    QLabel* m_fileStrip = nullptr;
    QLineEdit* m_input = nullptr;
    QPushButton* m_send = nullptr;
    QLabel* m_hint = nullptr;
};
