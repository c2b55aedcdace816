#pragma once

#include "Features/Indicator/CapsuleElement.h"
#include "Features/Indicator/CapsuleItem.h"
#include "Features/Indicator/CapsuleScene.h"
#include "Models/Indicator/OverlayApp.h"
#include "Platform/WindowLooks.h"
#include "Shared/Panels/OutlinedContent.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class CapsuleComposition;
class DSTween;
class PulseLooks;
class RecordingOverlayModel;

// The dictation capsule: a dark pill whose look follows the overlay's phase, with round buttons
// hung 8 points to its left and right, sitting 9 points above the bottom of its panel. The whole
// panel is the hover area: in the resting phase the capsule expands while the pointer is inside and
// collapses 250 ms after it leaves. Every change of shape (a new phase, expanding, a button coming
// or going) springs into place; the level, the transcript and the hovered button never start that
// spring. Animated looks redraw from a clock at most 30 times a second, so the picture is a function
// of the model, the row's hover state and the time; a tick of that clock redraws only the area of
// the elements that move, and a redraw paints only the elements that reach into its area.
class CapsuleRow : public QWidget, public OutlinedContent
{
    Q_OBJECT

public:
    enum class Phase
    {
        Error,
        Idle,
        Connecting,
        Listening,
        Processing,
        Done,
        Meeting,
        Agent,
    };

    using Item = CapsuleItem;
    // Seconds since 1 January 2001.
    using Clock = std::function<double()>;
    // Runs `then` once `delay` has passed; the collapse after the pointer leaves waits through it.
    using Delay = std::function<void(std::chrono::milliseconds delay, std::function<void()> then)>;

    static constexpr std::chrono::milliseconds kCollapseDelay{250};
    static constexpr double kBottomPadding = 9;

    explicit CapsuleRow(RecordingOverlayModel& model, QWidget* parent = nullptr);
    ~CapsuleRow() override;

    void setClock(Clock clock);
    // Where the display server keeps looks of the window: the stop button's pulse ring, alone in
    // motion, then steps from looks made once and copied by the server, and is drawn only when
    // something under it changed. Without them (none) the row draws every step.
    void setWindowLooks(std::unique_ptr<WindowLooks> looks);
    void setDelay(Delay delay);
    // Whether the stop buttons pulse. A window that shows only what it draws at least half
    // opaque (an overlay cut to its outline without a compositor) would never show their rings,
    // which are never that opaque: there they rest without one, and nothing steps for them.
    void setRingsShown(bool shown);
    // The elements' bodies (CapsuleScene::outline): what the row draws at least half opaque.
    std::optional<QRegion> outlineIn(const QRegion& area) override;

    // Meeting before agent before the overlay state.
    static Phase phaseFor(const RecordingOverlayModel& model);
    Phase phase() const;
    // Only the resting capsule expands: while the pointer is inside or the agent picker is open.
    bool expanded() const;
    // Everything whose change springs the row into its new shape, joined by "-".
    QString animKey() const;

    bool isHovered() const { return m_hovered; }
    std::optional<Item> hoveredItem() const { return m_hoveredItem; }
    // The pointer entered (true) or left (false) the panel. Any call cancels a pending collapse;
    // leaving starts a new one.
    void hover(bool inside);

    // Help texts of the application and agent buttons.
    QString appHelp(const OverlayApp& app) const;
    QString agentHelp() const;

    // What the row shows now, back to front, with the frames it laid them out in (brought up to date
    // with the model and the size first). Elements still fading out after a change are not listed:
    // they take no clicks.
    std::vector<CapsuleElement> elements();
    std::optional<CapsuleElement> element(CapsuleElement::Id id);

    // The panel the capsule needs: the centre plus twice the wider side plus the outer padding.
    QSize sizeHint() const override;

    // How often the row redraws on its own now: zero while nothing it shows moves, or while hidden.
    std::chrono::milliseconds frameInterval() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What the row shows for the model as it is now.
    CapsuleComposition composition() const;
    QString phaseText() const;

    // Which of the actions that put a button on show are set, one bit each.
    using Offers = unsigned;
    static Offers offeredActions(const RecordingOverlayModel& model);

    void scheduleRebuild();
    // A new level: no rebuild unless something else changed since the last one.
    void levelWritten();
    // Rebuilds when the model changed since the last build, and lays out again when the size did.
    void refresh();
    void rebuild(bool allowAnimation = true);
    void settleAppGlyph();
    void settleScreenDot(bool animate);
    void updateFrameTimer();
    void frameTick();
    // The row's window as drawn at `time` in `area`, in the window's coordinates.
    QImage renderedAt(const QRect& area, double time);
    // Everything changed that the clock does not change: the whole row is drawn again.
    void redrawAll();
    void setHoveredItem(std::optional<Item> item);
    void pointerAt(const QPointF& position);

    QPointer<RecordingOverlayModel> m_model;
    Clock m_clock;
    Delay m_delay;
    QTimer m_frames;
    std::unique_ptr<PulseLooks> m_pulseLooks;
    // The moment a drawing for the pulse's kept looks shows, in place of the clock's.
    std::optional<double> m_renderTime;

    bool m_hovered = false;
    std::optional<Item> m_hoveredItem;
    // Bumped by every hover event: a pending collapse runs only while it is unchanged.
    quint64 m_hoverGeneration = 0;
    // The button under the pointer, for its enter and leave.
    std::optional<Item> m_pointerItem;
    std::optional<CapsuleElement::Id> m_pressed;

    // A child of the row, so that the row's tweens include the scene's.
    CapsuleScene m_scene;
    QString m_lastKey;
    bool m_built = false;
    bool m_rings = true;
    bool m_rebuildPending = false;
    // Whether a rebuild was due before the write the model announced last.
    bool m_pendingBeforeWrite = false;
    Offers m_builtOffers = 0;
    QSize m_layoutSize;
    QSize m_lastHint;
    std::optional<double> m_timerOrigin;

    DSTween* m_appDisabled;
    DSTween* m_screenDot;
};
