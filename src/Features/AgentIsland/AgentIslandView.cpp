/*
 * Lays out and paints the island, and decides from the model, the context, the pointer, a drag and
 * the input bar which look it has. State changes end in refresh(), which compares the new look
 * with the last one, hands fresh state to the rows and sends the motion to a new shape. The motion
 * reports each step back to applySize(), which resizes the clip, the column and the widget and
 * emits sizeChanged for the owner. Whether the island is open is not stored as a state of its own
 * but worked out by isOpen() on each call. User requests leave through the callbacks in Actions,
 * each checked before its call because it may be empty.
 */
#include "Features/AgentIsland/AgentIslandView.h"

#include "Core/Base/GraphemeCount.h"
#include "Features/AgentIsland/AgentFace.h"
#include "Features/AgentIsland/IslandCards.h"
#include "Features/AgentIsland/IslandFades.h"
#include "Features/AgentIsland/IslandIndicators.h"
#include "Features/AgentIsland/IslandInputBar.h"
#include "Features/AgentIsland/IslandOpenBody.h"
#include "Features/AgentIsland/IslandStatusRows.h"
#include "Features/AgentIsland/IslandStyle.h"
#include "Features/AgentIsland/IslandTopRow.h"
#include "Features/AgentIsland/MemoryGraphModel.h"
#include "Features/AgentIsland/MemoryGraphView.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Shared/Panels/OverlayPanel.h"
#include "Shared/Styles/DSAnimation.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The limit on how many of the latest turns feed the memory graph; the log in the open body has
// its own, shorter cut in logTurns().
constexpr int conversationTurns = 12;
// Counted in graphemes, so a cut does not split an emoji or a letter from its accent.
constexpr int titleCharacters = 22;

// Whether a drag carries at least one file of this machine.
bool carriesFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

AgentIslandView::AgentIslandView(VoiceLayerModel& model, IslandContext& context, Actions actions,
                                 QWidget* parent)
    : QWidget(parent), m_model(model), m_context(context), m_actions(std::move(actions))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent could not
    // tell the body from the shadow around it.
    setMouseTracking(true);
    m_collapse.setSingleShot(true);
    m_collapse.setInterval(collapseMs);
    // The delayed half of hovered(false): the pointer has stayed away for the whole interval.
    // Text, files, focus or a drag can still keep the island open after this.
    connect(&m_collapse, &QTimer::timeout, this, [this] {
        m_hover = false;
        m_showAll = false;
        refresh();
    });
    // build() has to come before watch() and the connections: isOpen(), which both lead to, reads
    // the input bar inside the open body.
    build();
    m_watched = watch();
    connect(&m_model, &VoiceLayerModel::islandChanged, this, &AgentIslandView::refresh);
    connect(&m_model, &VoiceLayerModel::noticeChanged, this, &AgentIslandView::refresh);
    connect(&m_model, &VoiceLayerModel::pendingConfirmChanged, this, &AgentIslandView::refresh);
    connect(&m_model, &VoiceLayerModel::turnsChanged, this, &AgentIslandView::refresh);
    connect(&m_model, &VoiceLayerModel::focusContextKeyChanged, this, &AgentIslandView::refresh);
    connect(&m_context, &IslandContext::focusChanged, this, &AgentIslandView::refresh);
    connect(&m_context, &IslandContext::sessionsChanged, this, &AgentIslandView::refresh);
    refresh();
}

AgentIslandView::~AgentIslandView() = default;

void AgentIslandView::build()
{
    // Two nested widgets: the column keeps the rows at their full height, while the clip has the
    // size of the moving shape and cuts off what does not fit yet.
    m_clip = new QWidget(this);
    m_column = new QWidget(m_clip);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The layout must not force a minimum size on the column, whose geometry is set by hand in
    // applySize().
    column->setSizeConstraint(QLayout::SetNoConstraint);
    QList<QWidget*> rows{m_clip, m_column};
    m_topRow = new IslandTopRow(this);
    connect(m_topRow, &IslandTopRow::faceTapped, this, [this] {
        if (m_actions.listenAgain)
            m_actions.listenAgain();
    });
    connect(m_topRow, &IslandTopRow::memoryToggled, this, &AgentIslandView::toggleMemory);
    m_activityRow = new IslandActivityRow(this);
    for (QWidget* row :
         std::initializer_list<QWidget*>{m_topRow, m_activityRow, buildNoticeSlot(), buildOpenBody()}) {
        column->addWidget(row);
        rows << row;
    }
    // Takes up the spare height when the shape is taller than its rows, so the rows stay at the
    // top and are not spread apart.
    column->addStretch();
    // The pointer coming back from the shadow onto the body is back on the island.
    for (QWidget* part : rows)
        part->installEventFilter(this);
    // The first two entries are the clip and the column, needed for the event filter alone; mid(2)
    // leaves the four real rows for the motion.
    m_motion = new IslandMotion(column, rows.mid(2), this);
    connect(m_motion, &IslandMotion::shapeChanged, this, &AgentIslandView::applySize);
}

IslandNoticeSlot* AgentIslandView::buildNoticeSlot()
{
    m_noticeSlot = new IslandNoticeSlot(this);
    connect(m_noticeSlot, &IslandNoticeSlot::cancelConfirm, this, [this] {
        if (m_actions.cancelConfirm)
            m_actions.cancelConfirm();
    });
    connect(m_noticeSlot, &IslandNoticeSlot::goToNotice, this, [this] {
        // Read at the moment of the click, since the notice may have gone since the row was drawn.
        const auto notice = m_model.notice();
        if (notice && m_actions.goToSession)
            m_actions.goToSession(notice->turn.cwd);
    });
    connect(m_noticeSlot, &IslandNoticeSlot::dismissNotice, this, [this] {
        if (m_actions.dismissNotice)
            m_actions.dismissNotice();
    });
    return m_noticeSlot;
}

IslandOpenBody* AgentIslandView::buildOpenBody()
{
    m_openBody = new IslandOpenBody(this);
    connect(m_openBody, &IslandOpenBody::goToSession, this, [this](const std::optional<QString>& cwd) {
        if (m_actions.goToSession)
            m_actions.goToSession(cwd);
    });
    connect(m_openBody, &IslandOpenBody::showAllFlipped, this, &AgentIslandView::flipShowAll);
    connect(m_openBody, &IslandOpenBody::stopPressed, this, [this] {
        if (m_actions.stop)
            m_actions.stop(QStringLiteral("остановили в чёлке"));
    });
    IslandInputBar& bar = inputBar();
    connect(&bar, &IslandInputBar::changed, this, &AgentIslandView::refresh);
    connect(&bar, &IslandInputBar::sent, this, [this](const QString& text, const QStringList& files) {
        if (m_actions.send)
            m_actions.send(text, files);
    });
    connect(&bar, &IslandInputBar::attachClicked, this, &AgentIslandView::attach);
    connect(&bar, &IslandInputBar::wantsKeyboard, this, &AgentIslandView::wantsKeyboard);
    connect(&bar, &IslandInputBar::keyboardDone, this, &AgentIslandView::keyboardDone);
    return m_openBody;
}

// Any one of the five reasons is enough. A typed draft or an attached file therefore keeps the
// island open after the pointer has left and the collapse timer has run out.
bool AgentIslandView::isOpen() const
{
    IslandInputBar& bar = m_openBody->inputBar();
    return m_hover || m_dropHot || bar.isFocused() || bar.hasText() || !bar.files().isEmpty();
}

// The closed looks exclude each other: activity gives way to a notice or a pending confirmation,
// and all of them give way to the open body.
bool AgentIslandView::showsActivity() const
{
    return !isOpen() && m_model.islandPhase() != IslandPhase::idle && !m_model.notice() &&
           !m_model.pendingConfirm();
}

bool AgentIslandView::showsNotice() const
{
    return !isOpen() && (m_model.notice() || m_model.pendingConfirm());
}

AgentIslandView::Body AgentIslandView::body() const
{
    if (isOpen())
        return Body::open;
    // With both a notice and a confirmation waiting, the confirmation wins.
    if (showsNotice())
        return m_model.pendingConfirm() ? Body::confirm : Body::notice;
    return showsActivity() ? Body::activity : Body::none;
}

// The width of the body alone; sizeHint() adds the ears or the shadow's margin on both sides.
int AgentIslandView::islandWidth() const
{
    if (isOpen())
        return 700;
    return showsActivity() || showsNotice() ? 440 : 300;
}

FaceEmotion AgentIslandView::emotionFor(IslandPhase phase, bool dropHot)
{
    // The phase travels as an int and is turned back into an IslandPhase by the face. A hot drop
    // outranks the phase and gives the surprised look.
    return AgentFace::forPhase(int(phase), dropHot);
}

FaceEmotion AgentIslandView::emotion() const
{
    return emotionFor(m_model.islandPhase(), m_dropHot);
}

QColor AgentIslandView::focusDot() const
{
    const auto focus = m_context.focus();
    return IslandStyle::hex(focus ? focus->dotHex() : 0xB8AFEA);
}

// Builds the short label from the app's name plus the context key or, failing that, the window
// title. App "Code" with key "api" gives "VS Code · api". The key is compared with the raw app
// name, so key "Code" adds nothing new and the title is tried instead; with no title the name
// stands alone.
QString AgentIslandView::focusShort(const std::optional<FocusInfo>& focus, const std::optional<QString>& key)
{
    if (!focus)
        return QStringLiteral("Kestro");
    const QString name =
        focus->appName == QStringLiteral("Code") ? QStringLiteral("VS Code") : focus->appName;
    const QString separator = QStringLiteral(" · ");
    if (key && *key != focus->appName)
        return name + separator + *key;
    if (focus->windowTitle && !focus->windowTitle->isEmpty())
        return name + separator + leftGraphemes(*focus->windowTitle, titleCharacters);
    return name;
}

QString AgentIslandView::focusShort() const
{
    return focusShort(m_context.focus(), m_model.focusContextKey());
}

QString AgentIslandView::target(const std::optional<QString>& key)
{
    if (!key)
        return tr("агенту");
    return tr("в «%1»").arg(*key);
}

QString AgentIslandView::target() const
{
    return target(m_model.focusContextKey());
}

// Leaves out the sessions of the project in focus. Without a context key there is no such project,
// and all sessions are returned.
QList<LiveAgentSession> AgentIslandView::otherSessions() const
{
    const auto key = m_model.focusContextKey();
    QList<LiveAgentSession> others;
    for (const LiveAgentSession& session : m_context.sessions()) {
        if (!key || session.project != *key)
            others << session;
    }
    return others;
}

// A snapshot of what can start an animated change. refresh() compares it with the previous one to
// choose the curve, so a value left out here has no say in that choice.
IslandWatch AgentIslandView::watch() const
{
    return {.width = islandWidth(),
            .open = isOpen(),
            .showAll = m_showAll,
            .notice = m_model.notice(),
            .confirm = m_model.pendingConfirm(),
            .dropHot = m_dropHot,
            .memory = m_memory};
}

// The one place where state becomes a look. It is called for each signal of the model and the
// context and must stay cheap to repeat: with nothing changed, applySize() at its end neither
// resizes nor repaints.
void AgentIslandView::refresh()
{
    const bool open = isOpen();
    const IslandPhase phase = m_model.islandPhase();
    // Off screen every change is taken at once.
    const IslandWatch now = watch();
    // The curve needs the old snapshot, so m_watched may be replaced only after this. An empty
    // curve means no animation.
    const std::optional<DSAnimation> curve =
        isVisible() ? IslandMotion::curveFor(m_watched, now) : std::nullopt;
    m_watched = now;

    m_topRow->setState({emotion(), focusDot(), focusShort(), open, m_memory, otherSessions(), phase});
    m_motion->rows().show(
        {{m_activityRow, showsActivity()}, {m_noticeSlot, showsNotice()}, {m_openBody, open}}, curve);
    // The graph is drawn as it stands while the body fades out.
    graphView().setPaused(m_motion->rows().isLeaving(m_openBody));
    m_activityRow->setActivity(m_model.islandText(), phase);
    m_noticeSlot->setState(m_model.pendingConfirm(), m_model.notice());

    const auto key = m_model.focusContextKey();
    const QList<VoiceLayerTurn> turns = m_model.turns();
    m_openBody->setState({m_dropHot,
                          m_memory,
                          key ? *key : focusShort(),
                          phase,
                          emotion(),
                          target(),
                          {m_context.sessions(), key, turns, logTurns(turns, key), m_showAll}},
                         curve);
    // Compared with the last known state because refresh() also runs for changes that neither open
    // nor close the island.
    if (open != m_lastOpen)
        openChanged(m_lastOpen);
    // Comes after the rows have their new state and visibility, since the target height is
    // measured from them.
    m_motion->moveTo(lookShape(), curve);
    // Needed even when the motion has nothing to move: opening swaps the ear margin for the shadow
    // margin at once, whatever the shape does.
    applySize();
}

IslandMotion::Shape AgentIslandView::lookShape() const
{
    // A row whose own rows just came or went still has its old height cached in the column until
    // its layout runs on a later turn: the heights are asked afresh.
    for (QWidget* row : std::initializer_list<QWidget*>{m_activityRow, m_noticeSlot, m_openBody})
        row->updateGeometry();
    return settledShape();
}

// The shape the island is heading for, not the one on screen. The third value is the openness,
// from which the corner radius and the shadow are derived.
IslandMotion::Shape AgentIslandView::settledShape() const
{
    const int width = islandWidth();
    return {qreal(width), qreal(naturalHeight(width)), isOpen() ? 1.0 : 0.0};
}

// Rows with wrapped text grow taller as they get narrower, so the height is asked for the given
// width whenever the layout supports it.
int AgentIslandView::naturalHeight(int width) const
{
    const QLayout* column = m_column->layout();
    return column->hasHeightForWidth() ? column->totalHeightForWidth(width)
                                       : column->totalSizeHint().height();
}

bool AgentIslandView::isMorphing() const
{
    return m_motion->isRunning();
}

int AgentIslandView::shownWidth() const
{
    return qRound(m_motion->shown().width);
}

// Goes from 16 closed to 26 open, with 21 halfway. The clamp keeps the radius in that range if the
// animated openness runs past either end.
qreal AgentIslandView::shownRadius() const
{
    return 16 + 10 * std::clamp<qreal>(m_motion->shown().openness, 0, 1);
}

qreal AgentIslandView::shadowOpacity() const
{
    return 0.45 * std::clamp<qreal>(m_motion->shown().openness, 0, 1);
}

// Turns the motion's current shape into real geometry. It runs for each step of the motion and
// once more at the end of refresh().
void AgentIslandView::applySize()
{
    const IslandMotion::Shape shape = m_motion->shown();
    const int width = qRound(shape.width);
    const int height = qRound(shape.height);
    m_clip->setGeometry(isOpen() ? shadowPad : earWidth, 0, width, height);
    // Never shorter than its rows need: while the island grows from 60 towards 300, say, the rows
    // already lie at their full height and the clip uncovers them, instead of the layout squeezing
    // them.
    m_column->setGeometry(0, 0, width, std::max(height, naturalHeight(width)));
    const QSize size = sizeHint();
    // setFixedSize() also sets the minimum, so both are compared: a widget that happens to have
    // the right size but not yet the right limit is still fixed.
    const bool resized = size != this->size() || size != minimumSize();
    if (resized) {
        setFixedSize(size);
        // The owning panel centres its window again on this signal, so it is sent after the new
        // size is set.
        emit sizeChanged();
    }
    // The body is drawn from its size, its shape and whether it is open: asked again for the same,
    // it is not drawn again (a drawing over the face would make its kept looks again).
    const DrawnBody drawn{shape, isOpen()};
    if (!resized && m_drawnBody == drawn)
        return;
    m_drawnBody = drawn;
    update();
}

// Takes the state before the change and stores its opposite. The graph is loaded on opening with
// the memory view already on; switching that view on loads it in toggleMemory().
void AgentIslandView::openChanged(bool wasOpen)
{
    m_lastOpen = !wasOpen;
    if (m_lastOpen && m_memory)
        loadGraph();
}

// Entering acts at once, leaving only after the collapse interval, so a short slip off the edge
// does not close the island. Each call first stops the running countdown, and a return within the
// interval cancels the close.
void AgentIslandView::hovered(bool entered)
{
    m_collapse.stop();
    if (!entered) {
        m_collapse.start();
        return;
    }
    setHover(true);
}

void AgentIslandView::setHover(bool hover)
{
    // Stopped before the comparison: even a call that repeats the current hover cancels a pending
    // close.
    m_collapse.stop();
    if (hover == m_hover)
        return;
    m_hover = hover;
    // The full list lasts for one visit; the next opening starts with the short one.
    if (!hover)
        m_showAll = false;
    refresh();
}

void AgentIslandView::flipShowAll()
{
    m_showAll = !m_showAll;
    refresh();
}

// Sets the fields directly and refreshes once at the end, where setHover() and setDropHot() would
// each refresh on their own.
void AgentIslandView::collapse()
{
    m_collapse.stop();
    m_hover = false;
    m_showAll = false;
    m_dropHot = false;
    // Must precede the refresh, because a focused field counts as open in isOpen().
    inputBar().releaseField();
    refresh();
}

void AgentIslandView::add(const QStringList& paths)
{
    inputBar().add(paths);
}

void AgentIslandView::removeFile(const QString& path)
{
    inputBar().removeFile(path);
}

bool AgentIslandView::canSend() const
{
    return m_openBody->inputBar().canSend();
}

void AgentIslandView::submit()
{
    inputBar().submit();
}

void AgentIslandView::attach()
{
    if (!m_actions.chooseFiles)
        return;
    add(m_actions.chooseFiles());
}

void AgentIslandView::setDropHot(bool hot)
{
    if (hot == m_dropHot)
        return;
    m_dropHot = hot;
    refresh();
}

// Picks at most two turns for the log: the latest ones of the focused context or, if it has none,
// the latest of all. With five turns of which one matches, that one is shown alone; with no match,
// turns four and five are.
QList<VoiceLayerTurn> AgentIslandView::logTurns(const QList<VoiceLayerTurn>& turns,
                                                const std::optional<QString>& key)
{
    QList<VoiceLayerTurn> chosen;
    for (const VoiceLayerTurn& turn : turns) {
        if (turn.context == key)
            chosen << turn;
    }
    if (chosen.isEmpty())
        chosen = turns;
    // The start is held at 0 when there are fewer than two turns.
    return chosen.mid(std::max<qsizetype>(0, chosen.size() - 2));
}

QRect AgentIslandView::bodyRect() const
{
    // From the island's own shape, not the window's last size: the X server reports each size the
    // island asks for some time later, and a late report would draw and hit-test an older look.
    const IslandMotion::Shape shape = m_motion->shown();
    return {isOpen() ? shadowPad : earWidth, 0, qRound(shape.width), qRound(shape.height)};
}

bool AgentIslandView::isCaretBlinking() const
{
    return m_activityRow->caret().isBlinking();
}

// The window around the body. Closed, it adds an ear on each side and nothing below. Open, it adds
// the shadow's margin on both sides and once below, but none above, where the body starts at y =
// 0. bodyRect() and applySize() use the same left margin and must change together with this.
QSize AgentIslandView::sizeHint() const
{
    const bool open = isOpen();
    const IslandMotion::Shape shape = m_motion->shown();
    return {qRound(shape.width) + 2 * (open ? shadowPad : earWidth),
            qRound(shape.height) + (open ? shadowPad : 0)};
}

void AgentIslandView::toggleMemory()
{
    m_memory = !m_memory;
    // The highlighted node belongs to the view being left or rebuilt, so it is cleared in both
    // directions.
    graph().setHover(std::nullopt);
    if (m_memory)
        loadGraph();
    refresh();
}

// Joins the newest turns, oldest first, as the user's text and the reply on separate lines. With
// 15 turns the start is 15 - 12 = 3, which drops the first three; with 12 or fewer nothing is
// dropped.
QString AgentIslandView::conversationText(const QList<VoiceLayerTurn>& turns)
{
    QStringList texts;
    for (const VoiceLayerTurn& turn : turns.mid(std::max<qsizetype>(0, turns.size() - conversationTurns)))
        texts << turn.user + QLatin1Char('\n') + turn.assistant;
    return texts.join(QLatin1Char('\n'));
}

void AgentIslandView::loadGraph()
{
    if (m_actions.memoryGraph)
        graph().load(m_actions.memoryGraph(conversationText(m_model.turns())));
}

void AgentIslandView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = bodyRect();
    const QPainterPath shape = NotchShape{shownRadius()}.path(body);
    // Without a compositor the window is cut to what is drawn at least half opaque: a shadow has
    // no place there.
    const auto* panel = qobject_cast<const OverlayPanel*>(parentWidget());
    if (shadowOpacity() > 0 && !(panel && panel->isShaped())) {
        // A soft shadow 24 below the body: rings of falling strength around its outline.
        const QPainterPath below = shape.translated(0, 24);
        painter.setBrush(Qt::NoBrush);
        // The pens run from 60 down to 6 wide, each at a tenth of the strength. Fully open that is
        // 0.045 a ring: near the outline all ten overlap to about 0.37, while 30 pixels out only
        // the widest still reaches, which makes the soft edge.
        for (int ring = 10; ring >= 1; --ring) {
            painter.setPen(
                QPen(IslandStyle::alpha(IslandStyle::hex(0x140A3C), shadowOpacity() / 10), ring * 6.0));
            painter.drawPath(below);
        }
        painter.setPen(Qt::NoPen);
    }
    // Painted after the rings, since half of each stroke falls inside its outline and the body has
    // to cover what lies under it.
    painter.fillPath(shape, IslandStyle::ink());
    painter.fillPath(EarShape{true}.path(QRectF(body.left() - earWidth, 0, earWidth, earWidth)),
                     IslandStyle::ink());
    // The body is a QRectF here, so right() is exactly left plus width and the ear joins without a
    // gap; a QRect would give one pixel less.
    painter.fillPath(EarShape{false}.path(QRectF(body.right(), 0, earWidth, earWidth)), IslandStyle::ink());
    // The camera dot, a lens set into the top of the body.
    const QRectF lens(body.center().x() - 4, 12, 8, 8);
    QRadialGradient glass(QPointF(lens.left() + 0.35 * 8, lens.top() + 0.35 * 8), 5);
    glass.setColorAt(0, IslandStyle::hex(0x2C2C40));
    glass.setColorAt(1, IslandStyle::hex(0x08080C));
    painter.setBrush(glass);
    painter.setPen(QPen(IslandStyle::hex(0x16161C), 1));
    // Drawn in by half the pen's width, so the one pixel rim stays within the 8 by 8 lens.
    painter.drawEllipse(lens.adjusted(0.5, 0.5, -0.5, -0.5));
}

void AgentIslandView::hideEvent(QHideEvent* event)
{
    // Nothing moves off screen: the island comes back in the look it went to.
    m_motion->settle();
    sessionsCard().fades().settle();
    QWidget::hideEvent(event);
}

void AgentIslandView::enterEvent(QEnterEvent* event)
{
    // The open island's shadow lies around its body: only the body counts as the island.
    hovered(bodyRect().contains(event->position().toPoint()));
}

void AgentIslandView::mouseMoveEvent(QMouseEvent* event)
{
    const bool over = bodyRect().contains(event->position().toPoint());
    // Acts only on a crossing of the body's edge. Without the timer checks each move over the
    // shadow would start the countdown again, and the island would stay open for as long as the
    // pointer kept moving there.
    if (over && (!m_hover || m_collapse.isActive()))
        hovered(true);
    else if (!over && m_hover && !m_collapse.isActive())
        hovered(false);
}

void AgentIslandView::leaveEvent(QEvent*)
{
    hovered(false);
}

// A drag left unaccepted here brings no drop event. An accepted one makes the island hot, which
// opens it as a target.
void AgentIslandView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only files are taken: a web link or a text is not dropped here at all.
    if (!carriesFiles(event->mimeData()))
        return;
    event->acceptProposedAction();
    setDropHot(true);
}

void AgentIslandView::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropHot(false);
}

void AgentIslandView::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    // Cleared without setDropHot(), whose refresh would run before the files are in the bar and
    // could start closing the island under the drop.
    m_dropHot = false;
    if (paths.isEmpty()) {
        refresh();
        return;
    }
    event->acceptProposedAction();
    add(paths);
    // Focus comes after the files are added, so a message can be typed for them straight away.
    inputBar().focusField();
}

bool AgentIslandView::eventFilter(QObject* watched, QEvent* event)
{
    // A row's content changed its height: the body follows at once, or its running move turns.
    // The column's request already carries the rows' new heights; asking them afresh here would
    // post the next request, and the island would lay itself out for ever.
    if (watched == m_column && event->type() == QEvent::LayoutRequest) {
        m_motion->moveTo(settledShape(), std::nullopt);
    }
    // The child widgets cover most of the body, so the pointer's return can reach one of them and
    // not this widget. It matters only while the countdown runs; the event itself is passed on.
    if (event->type() == QEvent::Enter && m_collapse.isActive())
        hovered(true);
    return QWidget::eventFilter(watched, event);
}
