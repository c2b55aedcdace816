#pragma once

#include "Core/Protocols/VoiceLayerTurn.h"
#include "Features/AgentIsland/FaceRig.h"
#include "Features/AgentIsland/IslandContext.h"
#include "Features/AgentIsland/IslandInputBar.h"
#include "Features/AgentIsland/IslandMotion.h"
#include "Features/AgentIsland/IslandOpenBody.h"
#include "Features/AgentIsland/IslandStatusRows.h"
#include "Features/AgentIsland/IslandTopRow.h"
#include "Models/VoiceLayer/VoiceLayerState.h"
#include "Services/CodingAgents/Memory/KesMemoryGraph.h"

#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class AgentFace;
class Caret;
class ConfirmRow;
class DropZone;
class FilesStrip;
class IslandButton;
class IslandDot;
class IslandText;
class MemoryGraphModel;
class MemoryGraphView;
class NoticeRow;
class PhaseGlyph;
class QLineEdit;
class SessionsCard;
class StepsCard;
class VoiceLayerModel;

// The island's content: a black body hanging from the top edge of the screen that shows the voice
// companion's face, the focused application and the phase, with one line of status, a notice or
// the confirmation it waits for under it. Under the pointer (or while text, files or a file drag
// are pending) it opens wide: the steps of the turn and the live agent sessions, or the memory
// graph, then the input bar and the footer. It reads the voice layer's model and the island's
// context and acts through the callbacks it is given.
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
        // Asks the user for files and folders; the chosen paths in order, none when cancelled.
        std::function<QStringList()> chooseFiles;
    };

    // What is shown under the top row.
    enum class Body
    {
        none,
        activity,
        notice,
        confirm,
        open,
    };

    static constexpr int collapseMs = 260;
    // The ears reach this far beyond the body on either side.
    static constexpr int earWidth = 12;
    // Room for the open island's shadow around the body.
    static constexpr int shadowPad = 36;

    AgentIslandView(VoiceLayerModel& model, IslandContext& context, Actions actions,
                    QWidget* parent = nullptr);
    ~AgentIslandView() override;

    // The looks and the values they are made of.
    bool isOpen() const;
    Body body() const;
    bool showsActivity() const;
    bool showsNotice() const;
    // 700 open, 440 with a line, notice or confirmation, else 300.
    int islandWidth() const;
    // The body's width on screen: the look's width, or on its way there while the look changes.
    int shownWidth() const;
    // The body's shape or a row under the top row is on its way to the look.
    bool isMorphing() const;
    // The look's bottom radius; shownRadius() is the drawn one, which moves with the width.
    int bottomRadius() const { return isOpen() ? 26 : 16; }
    qreal shownRadius() const;
    // The opacity of the open look's shadow as drawn: 0.45 open, 0 closed, between on the way.
    qreal shadowOpacity() const;
    IslandMotion& motion() { return *m_motion; }
    FaceEmotion emotion() const;
    QColor focusDot() const;
    QString focusShort() const;
    QString target() const;
    QList<LiveAgentSession> otherSessions() const;
    // The short label of the focused application for a focus context key.
    static QString focusShort(const std::optional<FocusInfo>& focus, const std::optional<QString>& key);
    static QString target(const std::optional<QString>& key);
    static FaceEmotion emotionFor(IslandPhase phase, bool dropHot);

    // The pointer entered (true) or left the island; leaving closes it 260 ms later.
    void hovered(bool entered);
    // Sets the pointer's presence at once, without the delay.
    void setHover(bool hover);
    bool isDropTargeted() const { return m_dropHot; }
    bool showsAll() const { return m_showAll; }
    void flipShowAll();
    // Closes everything the user opened: pointer, text field focus (text and files stay).
    void collapse();

    QStringList files() const { return m_openBody->inputBar().files(); }
    // Appends each path not attached yet, in order.
    void add(const QStringList& paths);
    void removeFile(const QString& path);
    bool canSend() const;
    // Sends the typed text and the files as one message, then empties both.
    void submit();
    // Asks for files to attach.
    void attach();
    bool showsMemory() const { return m_memory; }
    // Switches the open island between its cards and the memory graph.
    void toggleMemory();
    MemoryGraphModel& graph() { return m_openBody->graph(); }
    MemoryGraphView& graphView() { return m_openBody->graphView(); }
    // The conversation's text the vault's graph is built around: the last twelve exchanges.
    static QString conversationText(const QList<VoiceLayerTurn>& turns);

    // At most the last two turns of the focused context, oldest first: those carrying the key, or
    // all turns when none does; without a key those carrying none, or all when every turn has one.
    static QList<VoiceLayerTurn> logTurns(const QList<VoiceLayerTurn>& turns,
                                          const std::optional<QString>& key);
    // The parts, for the panel and for checks.
    IslandTopRow& topRow() { return *m_topRow; }
    AgentFace& face() { return m_topRow->face(); }
    PhaseGlyph& glyph() { return m_topRow->glyph(); }
    Caret& caret() { return m_activityRow->caret(); }
    IslandText& activityText() { return m_activityRow->text(); }
    // The rows under the top row.
    QWidget& activityRow() { return *m_activityRow; }
    QWidget& noticeSlot() { return *m_noticeSlot; }
    QWidget& openBody() { return *m_openBody; }
    IslandText& focusLabel() { return m_topRow->focusLabel(); }
    IslandButton& memoryToggle() { return m_topRow->memoryToggle(); }
    QList<IslandDot*> sessionDots() const { return m_topRow->sessionDots(); }
    // The count of the other sessions beyond three, none when there are no more.
    IslandText* moreSessions() const { return m_topRow->moreSessions(); }
    NoticeRow& noticeRow() { return m_noticeSlot->noticeRow(); }
    ConfirmRow& confirmRow() { return m_noticeSlot->confirmRow(); }
    StepsCard& stepsCard() { return m_openBody->stepsCard(); }
    SessionsCard& sessionsCard() { return m_openBody->sessionsCard(); }
    DropZone& dropZone() { return m_openBody->dropZone(); }
    IslandInputBar& inputBar() { return m_openBody->inputBar(); }
    FilesStrip& filesStrip() { return inputBar().filesStrip(); }
    QLineEdit& input() { return inputBar().input(); }
    IslandButton& sendButton() { return inputBar().sendButton(); }
    IslandText& footerHint() { return m_openBody->footerHint(); }
    // The body's rectangle inside the widget.
    QRect bodyRect() const;
    bool isCaretBlinking() const;

    QSize sizeHint() const override;

signals:
    void sizeChanged();
    // The text field was clicked: the panel lets it take the keyboard.
    void wantsKeyboard();
    // The text field let the keyboard go.
    void keyboardDone();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    IslandNoticeSlot* buildNoticeSlot();
    IslandOpenBody* buildOpenBody();
    void refresh();
    void refreshRows();
    void setDropHot(bool hot);
    void openChanged(bool wasOpen);
    IslandWatch watch() const;
    // The height of the rows shown under one another at the width.
    int naturalHeight(int width) const;
    // The body's shape in the current look, its rows' heights asked afresh.
    IslandMotion::Shape lookShape() const;
    // The same from the heights the column holds.
    IslandMotion::Shape settledShape() const;
    void applySize();
    void loadGraph();

    VoiceLayerModel& m_model;
    IslandContext& m_context;
    Actions m_actions;

    bool m_hover = false;
    bool m_showAll = false;
    bool m_dropHot = false;
    bool m_memory = false;
    bool m_lastOpen = false;
    struct DrawnBody
    {
        IslandMotion::Shape shape;
        bool open = false;

        friend bool operator==(const DrawnBody&, const DrawnBody&) = default;
    };
    std::optional<DrawnBody> m_drawnBody;
    QTimer m_collapse;
    IslandWatch m_watched;
    IslandMotion* m_motion = nullptr;
    // The body's rectangle, cutting off what the rows have beyond the shown height; the column
    // inside it always has at least their natural height, so they never squeeze while it moves.
    QWidget* m_clip = nullptr;
    QWidget* m_column = nullptr;

    IslandTopRow* m_topRow = nullptr;
    IslandActivityRow* m_activityRow = nullptr;
    IslandNoticeSlot* m_noticeSlot = nullptr;
    IslandOpenBody* m_openBody = nullptr;
};
