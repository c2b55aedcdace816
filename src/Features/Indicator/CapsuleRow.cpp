/*
 * Turns the overlay model into the capsule's elements and keeps them current. A write announced by
 * the model, a hover, a resize or a language change leads to rebuild(), which lays out the groups
 * of a fresh CapsuleComposition and hands them to the CapsuleScene to animate and paint. Model
 * writes are gathered into a queued refresh(); painting, clicks and tooltips call refresh() first,
 * so they see the current model even before that call arrives. Between rebuilds a frame timer,
 * running only while the row is visible and something in it moves, redraws just the areas the
 * scene reports.
 */
#include "Features/Indicator/CapsuleRow.h"

#include "Features/Indicator/CapsuleComposition.h"
#include "Features/Indicator/MeetingTimer.h"
#include "Features/Indicator/Pill.h"
#include "Features/Indicator/PulseLooks.h"
#include "Features/Indicator/PulseRing.h"
#include "Features/Indicator/RoundButton.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Shared/Panels/AreaLooks.h"
#include "Shared/Panels/OverlayPanel.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSPulseClock.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSTween.h"

#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTextDocument>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

using Id = CapsuleElement::Id;
using Model = RecordingOverlayModel;

bool reducedMotion()
{
    return DSReduceMotion::instance().isOn();
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Part of animKey(), so a second error with other words springs although the phase stays Error. A
// set optional starts with "+" and an unset one is "~", which keeps an empty detail apart from
// none.
QString errorText(const OverlayError& error)
{
    const QStringList fields{
        error.icon,
        error.title,
        error.detail ? QStringLiteral("+") + *error.detail : QStringLiteral("~"),
        QString::number(int(error.tone)),
        error.buttonTitle ? QStringLiteral("+") + *error.buttonTitle : QStringLiteral("~"),
        error.action ? QStringLiteral("%1:%2").arg(int(error.action->kind)).arg(error.action->url)
                     : QStringLiteral("~"),
    };
    return QStringLiteral("error(%1)").arg(fields.join(QChar(0x1f)));
}

} // namespace

CapsuleRow::CapsuleRow(RecordingOverlayModel& model, QWidget* parent)
    : QWidget(parent), m_model(&model), m_clock([] { return DSPulseClock::nowSeconds(); }),
      m_delay([this](std::chrono::milliseconds delay, std::function<void()> then) {
          // The row is the timer's context object: if it dies first, the call is dropped.
          QTimer::singleShot(delay, this, std::move(then));
      }),
      m_appDisabled(new DSTween(model.appStyleDisabled() ? 1 : 0, this)),
      m_screenDot(new DSTween(model.isScreenRecording() ? 1 : 0, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // pointerAt() needs move events while no mouse button is held.
    setMouseTracking(true);
    // The scene is also a member: it is destroyed before the QWidget base deletes its children and
    // takes itself off the child list then, so it is not deleted twice.
    m_scene.setParent(this);
    connect(&m_frames, &QTimer::timeout, this, &CapsuleRow::frameTick);
    connect(&m_scene, &CapsuleScene::changed, this, qOverload<>(&QWidget::update));
    // The element that went may have been the last one moving, so the frame timer is looked at
    // again.
    connect(&m_scene, &CapsuleScene::removed, this, [this] {
        updateFrameTimer();
        update();
    });
    connect(m_appDisabled, &DSTween::valueChanged, this, &CapsuleRow::redrawAll);
    connect(m_screenDot, &DSTween::valueChanged, this, &CapsuleRow::redrawAll);
    // The model announces every write before it happens; the row rebuilds once the writes of this
    // turn of the event loop are done, or at once when it is drawn or clicked before that. A write
    // of the level alone rebuilds nothing.
    connect(&model, &RecordingOverlayModel::aboutToChange, this, [this] {
        // Kept for levelWritten(), which may take back only the rebuild its own write asked for,
        // not one already due.
        m_pendingBeforeWrite = m_rebuildPending;
        scheduleRebuild();
    });
    connect(&model, &RecordingOverlayModel::micAmplitudeChanged, this, &CapsuleRow::levelWritten);
    rebuild(false);
}

// Defined here because the header only declares PulseLooks, and its unique_ptr needs the whole
// type to delete it.
CapsuleRow::~CapsuleRow() = default;

void CapsuleRow::setClock(Clock clock)
{
    m_clock = std::move(clock);
    redrawAll();
}

void CapsuleRow::setWindowLooks(std::unique_ptr<WindowLooks> looks)
{
    // Without looks, frameTick() draws each pulse step itself.
    if (!looks) {
        m_pulseLooks.reset();
        return;
    }
    m_pulseLooks = std::make_unique<PulseLooks>(
        std::move(looks), [this](const QRect& area, double time) { return renderedAt(area, time); });
}

// The ring is no part of animKey(), so the elements are built again without a spring.
void CapsuleRow::setRingsShown(bool shown)
{
    if (shown == m_rings) {
        return;
    }
    m_rings = shown;
    if (m_built) {
        rebuild(false);
    }
}

// Answers for the scene as last built, without refresh(). The result is always a region, empty
// when nothing lies in the area.
std::optional<QRegion> CapsuleRow::outlineIn(const QRegion& area)
{
    return m_scene.outline() & area;
}

void CapsuleRow::setDelay(Delay delay)
{
    m_delay = std::move(delay);
}

// An active agent takes the capsule only while the state is Bubble. With a Listening state it
// shows as Listening or Connecting, depending on isSessionReady().
CapsuleRow::Phase CapsuleRow::phaseFor(const RecordingOverlayModel& model)
{
    if (model.meetingMode()) {
        return Phase::Meeting;
    }
    const OverlayState state = model.state();
    if (model.isAgentActive() && state.is(OverlayState::Kind::Bubble)) {
        return Phase::Agent;
    }
    switch (state.kind()) {
    case OverlayState::Kind::Listening:
    case OverlayState::Kind::Transcribing:
        return model.isSessionReady() ? Phase::Listening : Phase::Connecting;
    case OverlayState::Kind::Processing:
        return Phase::Processing;
    case OverlayState::Kind::Done:
        return Phase::Done;
    case OverlayState::Kind::Error:
        return Phase::Error;
    case OverlayState::Kind::Hidden:
    case OverlayState::Kind::Bubble:
    case OverlayState::Kind::Result:
        return Phase::Idle;
    }
    return Phase::Idle;
}

CapsuleRow::Phase CapsuleRow::phase() const
{
    return m_model ? phaseFor(*m_model) : Phase::Idle;
}

// m_hovered is kept up in all phases, so a capsule that comes back to Idle with the pointer still
// inside is expanded from its first rebuild.
bool CapsuleRow::expanded() const
{
    if (!m_model || phase() != Phase::Idle) {
        return false;
    }
    return m_hovered || m_model->agentPickerOpen();
}

QString CapsuleRow::phaseText() const
{
    switch (phase()) {
    case Phase::Error:
        // phase() gives Error only while the model exists, so the pointer needs no check here.
        return errorText(m_model->state().overlayError());
    case Phase::Idle:
        return QStringLiteral("idle");
    case Phase::Connecting:
        return QStringLiteral("connecting");
    case Phase::Listening:
        return QStringLiteral("listening");
    case Phase::Processing:
        return QStringLiteral("processing");
    case Phase::Done:
        return QStringLiteral("done");
    case Phase::Meeting:
        return QStringLiteral("meeting");
    case Phase::Agent:
        return QStringLiteral("agent");
    }
    return {};
}

// rebuild() compares this text with the one of the last build. The pointer entering a resting
// capsule turns the second field from "false" to "true", and that difference alone starts the
// spring. What is left out here, such as screen recording, changes the row without one.
QString CapsuleRow::animKey() const
{
    if (!m_model) {
        return {};
    }
    const RecordingOverlayModel& model = *m_model;
    return QStringList{
        phaseText(),
        flag(expanded()),
        flag(bool(model.onStopRecording)),
        flag(model.isAgentActive()),
        flag(model.agentHearing()),
        model.agentLaunching().value_or(QString()),
        flag(model.agentMuted()),
        flag(model.agentWorking()),
    }
        .join(QLatin1Char('-'));
}

CapsuleComposition CapsuleRow::composition() const
{
    // The tweens are children of the row and are deleted after the m_scene member, so the elements
    // held there can read them as long as they exist.
    return CapsuleComposition(m_model, phase(), expanded(), m_appDisabled, m_screenDot, m_rings);
}

QString CapsuleRow::appHelp(const OverlayApp& app) const
{
    return composition().appHelp(app);
}

QString CapsuleRow::agentHelp() const
{
    return composition().agentHelp();
}

// Measured from the model as it is now, not from the scene, so a rebuild still waiting does not
// make it stale.
QSize CapsuleRow::sizeHint() const
{
    if (!m_model) {
        return {IndicatorStyle::idleWidth, IndicatorStyle::panelHeight};
    }
    return CapsuleComposition::sizeFor(composition().groups());
}

std::vector<CapsuleElement> CapsuleRow::elements()
{
    refresh();
    return m_scene.elements();
}

std::optional<CapsuleElement> CapsuleRow::element(CapsuleElement::Id id)
{
    refresh();
    return m_scene.element(id);
}

void CapsuleRow::hover(bool inside)
{
    // Makes any waiting collapse outdated: a leave sets generation 5, a return 100 ms later makes
    // it 6, and the collapse due at 250 ms finds 5 and does nothing.
    ++m_hoverGeneration;
    if (inside) {
        m_hovered = true;
        rebuild();
        return;
    }
    const quint64 generation = m_hoverGeneration;
    // A delay set through setDelay() knows nothing of the row's lifetime, hence the guarded
    // pointer.
    m_delay(kCollapseDelay, [self = QPointer<CapsuleRow>(this), generation] {
        if (!self || self->m_hoverGeneration != generation) {
            return;
        }
        // Cleared before rebuild(), which reads it through expanded().
        self->m_hovered = false;
        self->setHoveredItem(std::nullopt);
        self->rebuild();
    });
}

// Only the scene's hover scales change here; the elements and their layout stay, so no rebuild is
// needed.
void CapsuleRow::setHoveredItem(std::optional<Item> item)
{
    m_hoveredItem = item;
    m_scene.setHoveredItem(item);
    update();
}

void CapsuleRow::scheduleRebuild()
{
    if (m_rebuildPending) {
        return;
    }
    m_rebuildPending = true;
    // Queued because the new value is not in the model yet. If a paint or click refreshes the row
    // before this call arrives, the flag is already down and the call only compares sizes.
    QMetaObject::invokeMethod(this, &CapsuleRow::refresh, Qt::QueuedConnection);
}

void CapsuleRow::levelWritten()
{
    // The waves read the level when they are drawn and move with the frame clock, so a new level
    // changes no element and draws nothing of its own. The actions that put buttons on show notify
    // nobody and come on screen with the next write, this one too.
    if (m_pendingBeforeWrite || !m_model || offeredActions(*m_model) != m_builtOffers) {
        return;
    }
    // Takes back the rebuild that the announcement of this same write asked for; the queued
    // refresh() then finds nothing due.
    m_rebuildPending = false;
}

// Bits follow the order of the list: onAgentTapped is 1, onSecretaryTapped 2, onStopRecording 4,
// so the first and third together give 5. Swapping one set action for another leaves the mask as
// it is.
CapsuleRow::Offers CapsuleRow::offeredActions(const RecordingOverlayModel& model)
{
    Offers offers = 0;
    int bit = 0;
    for (const Model::Action* action :
         {&model.onAgentTapped, &model.onSecretaryTapped, &model.onStopRecording, &model.onAgentSwitchTapped,
          &model.onAgentMuteTapped, &model.onScreenRecordTapped}) {
        if (*action) {
            offers |= Offers(1) << bit;
        }
        ++bit;
    }
    return offers;
}

void CapsuleRow::refresh()
{
    // A new size only moves things: it never springs.
    if (size() != m_layoutSize) {
        // This also settles a waiting model change, which then appears without a spring as well.
        rebuild(false);
        return;
    }
    if (m_rebuildPending) {
        rebuild();
    }
}

void CapsuleRow::rebuild(bool allowAnimation)
{
    // Lowered before the model is read: a write announced during the build raises it again and is
    // not lost.
    m_rebuildPending = false;
    // With the model gone the row shows nothing and stops its clock.
    if (!m_model) {
        m_scene.clear();
        m_frames.stop();
        update();
        return;
    }
    const QString key = animKey();
    // Needs the old m_lastKey, so it comes before the assignment below. The key is stored after
    // builds without animation too, so the next comparison is with what is really shown.
    const bool animate = allowAnimation && m_built && key != m_lastKey && !reducedMotion();
    m_lastKey = key;
    m_built = true;
    m_builtOffers = offeredActions(*m_model);

    m_layoutSize = size();
    CapsuleComposition::Groups built = composition().groups();
    // The panel follows the capsule's width, measured from the same groups the row lays out.
    const QSize hint = CapsuleComposition::sizeFor(built);
    // Empties the groups, so the size hint has to be taken before this.
    const std::vector<CapsuleElement> next = CapsuleComposition::laidOut(std::move(built), size());
    m_scene.show(next, animate);
    settleAppGlyph();
    settleScreenDot(animate);

    // The origin is taken when the timer first appears and kept over later rebuilds, so its ticks
    // do not shift; once the timer is gone, the next one starts afresh.
    const bool timer =
        std::any_of(next.begin(), next.end(), [](const CapsuleElement& e) { return e.id == Id::Timer; });
    if (!timer) {
        m_timerOrigin.reset();
    } else if (!m_timerOrigin) {
        m_timerOrigin = m_clock();
    }
    m_scene.setTimerOrigin(m_timerOrigin);
    // Follows m_scene.show(), since the interval depends on the elements now in the scene.
    updateFrameTimer();
    redrawAll();
    // Tell the panel only when the width changes.
    if (hint != m_lastHint) {
        m_lastHint = hint;
        updateGeometry();
    }
}

void CapsuleRow::settleAppGlyph()
{
    const double target = m_model->appStyleDisabled() ? 1.0 : 0.0;
    // Compares the target, not the value, so a rebuild in mid-animation does not start it over.
    if (m_appDisabled->target() == target) {
        return;
    }
    // The icon animates its own switch, whether or not the row springs.
    if (reducedMotion()) {
        m_appDisabled->jumpTo(target);
        return;
    }
    m_appDisabled->animateTo(target, DSAnimation::cubic({0.0, 0.0}, {0.58, 1.0}, 0.2));
}

// Springs only together with the row. Recording is not in animKey(), so switching it alone jumps
// the dot; reduced motion is already counted in `animate`.
void CapsuleRow::settleScreenDot(bool animate)
{
    const double target = m_model->isScreenRecording() ? 1.0 : 0.0;
    if (m_screenDot->target() == target) {
        return;
    }
    if (animate) {
        m_screenDot->animateTo(target, CapsuleScene::rowSpring());
        return;
    }
    m_screenDot->jumpTo(target);
}

void CapsuleRow::redrawAll()
{
    // Without this the next paint could copy the scene's kept layer with the old picture in it.
    m_scene.invalidate();
    update();
}

std::chrono::milliseconds CapsuleRow::frameInterval() const
{
    return m_frames.isActive() ? std::chrono::milliseconds(m_frames.interval())
                               : std::chrono::milliseconds(0);
}

void CapsuleRow::frameTick()
{
    const double now = m_clock();
    // Asked once per tick: the scene notes the steps it reports and would leave them out of a
    // second answer.
    const CapsuleScene::Moved moved = m_scene.movedAt(now);
    QRegion redraw = moved.area;
    if (!moved.pulse.isEmpty()) {
        // The looks belong to the whole window, so the ring's area is moved from row to window
        // coordinates and cut to the window.
        const QRect inWindow =
            QRect(mapTo(window(), moved.pulse.topLeft()), moved.pulse.size()).intersected(window()->rect());
        const QWindow* shown = window()->windowHandle();
        // The ring is drawn here whenever there are no kept looks, no native window yet, or show()
        // declines.
        if (!m_pulseLooks || !shown || !m_pulseLooks->show(*shown, inWindow, PulseRing::look(now))) {
            redraw += moved.pulse;
        }
    }
    if (redraw.isEmpty()) {
        return;
    }
    // A panel cut to its outline need not take it again for a frame drawn inside it.
    if (auto* panel = qobject_cast<OverlayPanel*>(window()); panel && !moved.insideOutline.isEmpty()) {
        // The scene works in row coordinates; the row's origin in the panel shifts the region into
        // the panel's.
        panel->keepOutlineAt(moved.insideOutline.translated(mapTo(panel, QPoint())));
    }
    update(redraw);
}

QImage CapsuleRow::renderedAt(const QRect& area, double time)
{
    // Drawing the window runs paintEvent(), which takes this moment instead of the clock's. It is
    // reset right after, or later paints would stay frozen at it.
    m_renderTime = time;
    QImage picture = AreaLooks::drawnBy(*window(), area);
    m_renderTime.reset();
    return picture;
}

void CapsuleRow::updateFrameTimer()
{
    const std::chrono::milliseconds interval = m_scene.frameInterval();
    if (interval.count() == 0 || !isVisible()) {
        m_frames.stop();
        return;
    }
    // A timer already running at this interval is left alone: starting it again would begin its
    // wait anew, and frequent rebuilds could hold back the next tick.
    if (m_frames.intervalAsDuration() != interval || !m_frames.isActive()) {
        m_frames.start(interval);
    }
}

void CapsuleRow::pointerAt(const QPointF& position)
{
    const CapsuleElement* shown = m_scene.elementAt(position);
    const std::optional<Item> item = shown ? shown->item : std::nullopt;
    // Moves within one button, or between places without any, change nothing.
    if (item == m_pointerItem) {
        return;
    }
    // Going straight from one button to the next runs both steps, the leave first, so the entered
    // button has the last word.
    if (m_pointerItem) {
        setHoveredItem(RoundButton::left(m_hoveredItem, *m_pointerItem));
    }
    if (item) {
        setHoveredItem(RoundButton::entered(*item));
    }
    m_pointerItem = item;
}

void CapsuleRow::paintEvent(QPaintEvent* event)
{
    // Comes before the painter is opened, since it may replace the elements about to be drawn.
    refresh();
    if (m_pulseLooks) {
        // Tells the kept looks which part of the window is being painted, in window coordinates.
        m_pulseLooks->painted(event->region().translated(mapTo(window(), QPoint())));
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_scene.paint(painter, event->region(), size(), devicePixelRatio(), m_renderTime.value_or(m_clock()));
}

bool CapsuleRow::event(QEvent* event)
{
    // The elements' texts are put together with them: a new interface language lays them out again.
    if (event->type() == QEvent::LanguageChange && m_built) {
        // Help texts are not in animKey(), so the key could not show this change.
        rebuild(false);
    }
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    refresh();
    auto* help = static_cast<QHelpEvent*>(event);
    const CapsuleElement* shown = m_scene.elementAt(help->pos());
    if (!shown || shown->help.isEmpty()) {
        // A tooltip left from another element is taken down, and the ignored event tells Qt that
        // nothing is shown here.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Names of applications and agents come from outside; they are shown as written, never as markup.
    QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(shown->help), this,
                       shown->frame.toAlignedRect());
    return true;
}

void CapsuleRow::mousePressEvent(QMouseEvent* event)
{
    refresh();
    // A press of any button ends an earlier one that saw no release.
    m_pressed.reset();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const CapsuleElement* shown = m_scene.elementAt(event->position());
    if (shown && shown->action) {
        // The id is kept rather than the pointer, because a rebuild before the release may replace
        // the elements.
        m_pressed = shown->id;
    }
}

void CapsuleRow::mouseReleaseEvent(QMouseEvent* event)
{
    refresh();
    // Taken out before any return, so one press can lead to one click at most.
    const std::optional<Id> pressed = std::exchange(m_pressed, std::nullopt);
    if (!pressed || event->button() != Qt::LeftButton) {
        return;
    }
    const CapsuleElement* shown = m_scene.elementAt(event->position());
    // A click needs press and release on the same element: pressing MicButton and letting go over
    // AppButton does nothing, nor does a release after the pressed pill gave way to another.
    if (!shown || shown->id != *pressed || !shown->action) {
        return;
    }
    // Copied first: the action may change the model and with it this row.
    const std::function<void()> action = shown->action;
    action();
}

void CapsuleRow::mouseMoveEvent(QMouseEvent* event)
{
    refresh();
    pointerAt(event->position());
}

void CapsuleRow::enterEvent(QEnterEvent* event)
{
    // Comes first: it expands a resting capsule at once, so pointerAt() already tests the buttons
    // this brings.
    hover(true);
    pointerAt(event->position());
}

void CapsuleRow::leaveEvent(QEvent*)
{
    // The collapse waits for kCollapseDelay, while the leave of the button below is handled at
    // once.
    hover(false);
    if (m_pointerItem) {
        setHoveredItem(RoundButton::left(m_hoveredItem, *m_pointerItem));
        m_pointerItem.reset();
    }
}

void CapsuleRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
    // Called even if refresh() rebuilt nothing, because the timer is not started while the row is
    // hidden.
    updateFrameTimer();
}

void CapsuleRow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_frames.stop();
}
