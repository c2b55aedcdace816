#include "Features/Indicator/CapsuleRow.h"

#include "Features/Indicator/CapsuleComposition.h"
#include "Features/Indicator/MeetingTimer.h"
#include "Features/Indicator/Pill.h"
#include "Features/Indicator/PulseRing.h"
#include "Features/Indicator/RoundButton.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "Models/Indicator/RecordingOverlayModel.h"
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

#include <algorithm>
#include <utility>

namespace {

using Id = CapsuleElement::Id;
using Model = RecordingOverlayModel;

constexpr int kFrameIntervalMs = 34;
constexpr int kTickIntervalMs = 500;
// How far any element draws beyond its frame, at scale 1: the stop button's pulse ring reaches
// 15.4 points out, a pill's halo with its shadow 16, a button's shadow 12.
constexpr double kReach = 20;

DSAnimation rowSpring()
{
    return DSAnimation::spring(0.3, 0.8);
}

DSAnimation hoverSpring()
{
    return DSAnimation::spring(0.22, 0.55);
}

bool reducedMotion()
{
    return DSReduceMotion::instance().isOn();
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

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
    : QWidget(parent), m_model(&model),
      m_clock([] { return DSPulseClock::referenceSeconds(QDateTime::currentDateTimeUtc()); }),
      m_delay([this](std::chrono::milliseconds delay, std::function<void()> then) {
          QTimer::singleShot(delay, this, std::move(then));
      }),
      m_appDisabled(new DSTween(model.appStyleDisabled() ? 1 : 0, this)),
      m_screenDot(new DSTween(model.isScreenRecording() ? 1 : 0, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    connect(&m_frames, &QTimer::timeout, this, &CapsuleRow::frameTick);
    connect(m_appDisabled, &DSTween::valueChanged, this, &CapsuleRow::redrawAll);
    connect(m_screenDot, &DSTween::valueChanged, this, &CapsuleRow::redrawAll);
    // The model announces every write before it happens; the row rebuilds once the writes of this
    // turn of the event loop are done, or at once when it is drawn or clicked before that. A write
    // of the level alone rebuilds nothing.
    connect(&model, &RecordingOverlayModel::aboutToChange, this, [this] {
        m_pendingBeforeWrite = m_rebuildPending;
        scheduleRebuild();
    });
    connect(&model, &RecordingOverlayModel::micAmplitudeChanged, this, &CapsuleRow::levelWritten);
    rebuild(false);
}

void CapsuleRow::setClock(Clock clock)
{
    m_clock = std::move(clock);
    redrawAll();
}

void CapsuleRow::setDelay(Delay delay)
{
    m_delay = std::move(delay);
}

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
    return CapsuleComposition(m_model, phase(), expanded(), m_appDisabled, m_screenDot);
}

QString CapsuleRow::appHelp(const OverlayApp& app) const
{
    return composition().appHelp(app);
}

QString CapsuleRow::agentHelp() const
{
    return composition().agentHelp();
}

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
    std::vector<CapsuleElement> result;
    for (const Shown& shown : m_shown) {
        if (shown.present) {
            result.push_back(shown.element);
        }
    }
    return result;
}

std::optional<CapsuleElement> CapsuleRow::element(CapsuleElement::Id id)
{
    refresh();
    for (const Shown& shown : m_shown) {
        if (shown.present && shown.element.id == id) {
            return shown.element;
        }
    }
    return std::nullopt;
}

void CapsuleRow::hover(bool inside)
{
    ++m_hoverGeneration;
    if (inside) {
        m_hovered = true;
        rebuild();
        return;
    }
    const quint64 generation = m_hoverGeneration;
    m_delay(kCollapseDelay, [self = QPointer<CapsuleRow>(this), generation] {
        if (!self || self->m_hoverGeneration != generation) {
            return;
        }
        self->m_hovered = false;
        self->setHoveredItem(std::nullopt);
        self->rebuild();
    });
}

void CapsuleRow::setHoveredItem(std::optional<Item> item)
{
    m_hoveredItem = item;
    for (Item candidate : {Item::App, Item::Agent, Item::AgentSwitch, Item::AgentMute, Item::Mic,
                           Item::Secretary, Item::Screen}) {
        const double target = candidate == item ? RoundButton::kHoverScale : 1.0;
        DSTween* tween = hoverScale(candidate);
        if (tween->target() == target) {
            continue;
        }
        if (reducedMotion()) {
            tween->jumpTo(target);
        } else {
            tween->animateTo(target, hoverSpring());
        }
    }
    redrawAll();
}

void CapsuleRow::scheduleRebuild()
{
    if (m_rebuildPending) {
        return;
    }
    m_rebuildPending = true;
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
    m_rebuildPending = false;
}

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
        rebuild(false);
        return;
    }
    if (m_rebuildPending) {
        rebuild();
    }
}

void CapsuleRow::rebuild(bool allowAnimation)
{
    m_rebuildPending = false;
    if (!m_model) {
        m_shown.clear();
        m_frames.stop();
        redrawAll();
        return;
    }
    const QString key = animKey();
    const bool animate = allowAnimation && m_built && key != m_lastKey && !reducedMotion();
    m_lastKey = key;
    m_built = true;
    m_builtOffers = offeredActions(*m_model);

    m_layoutSize = size();
    CapsuleComposition::Groups built = composition().groups();
    // The panel follows the capsule's width, measured from the same groups the row lays out.
    const QSize hint = CapsuleComposition::sizeFor(built);
    const std::vector<CapsuleElement> next = CapsuleComposition::laidOut(std::move(built), size());
    const auto inNext = [&next](Id id) {
        return std::any_of(next.begin(), next.end(), [id](const CapsuleElement& e) { return e.id == id; });
    };
    // Elements that go fade out under the row's spring; without it they go at once. Those already
    // fading out from an earlier change finish doing so.
    std::erase_if(m_shown,
                  [&](const Shown& shown) { return shown.present && !animate && !inNext(shown.element.id); });
    for (Shown& shown : m_shown) {
        if (shown.present && !inNext(shown.element.id)) {
            shown.present = false;
            presence(shown.element.id)->animateTo(0, rowSpring());
        }
    }
    for (const CapsuleElement& element : next) {
        place(element, animate);
    }
    settleAppGlyph();
    settleScreenDot(animate);

    if (!inNext(Id::Timer)) {
        m_timerOrigin.reset();
    } else if (!m_timerOrigin) {
        m_timerOrigin = m_clock();
    }
    updateFrameTimer();
    redrawAll();
    // Tell the panel only when the width changes.
    if (hint != m_lastHint) {
        m_lastHint = hint;
        updateGeometry();
    }
}

void CapsuleRow::place(const CapsuleElement& element, bool animate)
{
    const auto found = std::find_if(m_shown.begin(), m_shown.end(), [&element](const Shown& shown) {
        return shown.element.id == element.id;
    });
    DSTween* fade = presence(element.id);
    DSTween* x = position(element.id);
    if (found == m_shown.end()) {
        m_shown.push_back({element, true});
        x->jumpTo(element.frame.left());
        if (animate) {
            fade->jumpTo(0);
            fade->animateTo(1, rowSpring());
        } else {
            fade->jumpTo(1);
        }
        return;
    }
    found->element = element;
    found->present = true;
    if (fade->target() != 1) {
        animate ? fade->animateTo(1, rowSpring()) : fade->jumpTo(1);
    }
    if (x->target() != element.frame.left()) {
        animate ? x->animateTo(element.frame.left(), rowSpring()) : x->jumpTo(element.frame.left());
    }
}

void CapsuleRow::settleAppGlyph()
{
    const double target = m_model->appStyleDisabled() ? 1.0 : 0.0;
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

void CapsuleRow::settleScreenDot(bool animate)
{
    const double target = m_model->isScreenRecording() ? 1.0 : 0.0;
    if (m_screenDot->target() == target) {
        return;
    }
    if (animate) {
        m_screenDot->animateTo(target, rowSpring());
        return;
    }
    m_screenDot->jumpTo(target);
}

void CapsuleRow::redrawAll()
{
    m_stillLayerValid = false;
    update();
}

std::chrono::milliseconds CapsuleRow::frameInterval() const
{
    return m_frames.isActive() ? std::chrono::milliseconds(m_frames.interval())
                               : std::chrono::milliseconds(0);
}

std::optional<qint64> CapsuleRow::lookAt(const Shown& shown, double time) const
{
    switch (shown.element.motion) {
    case CapsuleElement::Motion::Pulse:
        return PulseRing::look(time);
    case CapsuleElement::Motion::Ticks:
        return qint64(
            std::floor(MeetingTimer::tickTime(m_timerOrigin.value_or(0), time) / MeetingTimer::kTick));
    case CapsuleElement::Motion::Still:
    case CapsuleElement::Motion::Frames:
        break;
    }
    return std::nullopt;
}

void CapsuleRow::frameTick()
{
    // Only what moves on its own is drawn again, and what moves in steps only when its step
    // changed; the still buttons beside it keep their pixels.
    const double time = m_clock();
    QRegion moving;
    for (Shown& shown : m_shown) {
        if (shown.element.motion == CapsuleElement::Motion::Still) {
            continue;
        }
        const std::optional<qint64> look = lookAt(shown, time);
        if (look && shown.look == look) {
            continue;
        }
        shown.look = look;
        moving += drawnBounds(shown).toAlignedRect();
    }
    if (!moving.isEmpty()) {
        update(moving);
    }
}

void CapsuleRow::updateFrameTimer()
{
    // The clock runs as fast as the quickest motion shown needs.
    int interval = 0;
    for (const Shown& shown : m_shown) {
        int needed = 0;
        switch (shown.element.motion) {
        case CapsuleElement::Motion::Frames:
            needed = kFrameIntervalMs;
            break;
        case CapsuleElement::Motion::Pulse:
            needed = PulseRing::kStepMs;
            break;
        case CapsuleElement::Motion::Ticks:
            needed = kTickIntervalMs;
            break;
        case CapsuleElement::Motion::Still:
            break;
        }
        if (needed > 0 && (interval == 0 || needed < interval)) {
            interval = needed;
        }
    }
    if (interval == 0 || !isVisible()) {
        m_frames.stop();
        return;
    }
    if (m_frames.interval() != interval || !m_frames.isActive()) {
        m_frames.start(interval);
    }
}

DSTween* CapsuleRow::presence(CapsuleElement::Id id)
{
    DSTween*& tween = m_presence[int(id)];
    if (!tween) {
        tween = new DSTween(0, this);
        connect(tween, &DSTween::valueChanged, this, &CapsuleRow::redrawAll);
        connect(tween, &DSTween::finished, this, [this, id, tween] {
            if (tween->value() > 0) {
                return;
            }
            std::erase_if(m_shown,
                          [id](const Shown& shown) { return !shown.present && shown.element.id == id; });
            updateFrameTimer();
            redrawAll();
        });
    }
    return tween;
}

DSTween* CapsuleRow::position(CapsuleElement::Id id)
{
    DSTween*& tween = m_position[int(id)];
    if (!tween) {
        tween = new DSTween(0, this);
        connect(tween, &DSTween::valueChanged, this, &CapsuleRow::redrawAll);
    }
    return tween;
}

DSTween* CapsuleRow::hoverScale(Item item)
{
    DSTween*& tween = m_hoverScale[int(item)];
    if (!tween) {
        tween = new DSTween(1, this);
        connect(tween, &DSTween::valueChanged, this, &CapsuleRow::redrawAll);
    }
    return tween;
}

bool CapsuleRow::hits(const CapsuleElement& element, const QPointF& position)
{
    if (element.shape == CapsuleElement::Shape::Disc) {
        return RoundButton::contains(element.frame, position);
    }
    return Pill::hitShape(element.frame).contains(position);
}

const CapsuleRow::Shown* CapsuleRow::shownAt(const QPointF& position) const
{
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it) {
        if (it->present && hits(it->element, position)) {
            return &*it;
        }
    }
    return nullptr;
}

void CapsuleRow::pointerAt(const QPointF& position)
{
    const Shown* shown = shownAt(position);
    const std::optional<Item> item = shown ? shown->element.item : std::nullopt;
    if (item == m_pointerItem) {
        return;
    }
    if (m_pointerItem) {
        setHoveredItem(RoundButton::left(m_hoveredItem, *m_pointerItem));
    }
    if (item) {
        setHoveredItem(RoundButton::entered(*item));
    }
    m_pointerItem = item;
}

double CapsuleRow::scaleOf(const Shown& shown)
{
    const CapsuleElement& element = shown.element;
    double scale = element.enterScale + (1.0 - element.enterScale) * presence(element.id)->value();
    if (element.item) {
        scale *= hoverScale(*element.item)->value();
    }
    return scale;
}

QRectF CapsuleRow::placedFrame(const Shown& shown)
{
    const CapsuleElement& element = shown.element;
    return {QPointF(position(element.id)->value(), element.frame.top()), element.size};
}

QRectF CapsuleRow::drawnBounds(const Shown& shown)
{
    const QRectF frame = placedFrame(shown);
    const double scale = std::max(scaleOf(shown), 0.0);
    const QSizeF size = frame.size() * scale;
    const QRectF scaled(frame.center() - QPointF(size.width(), size.height()) / 2, size);
    const double reach = kReach * std::max(scale, 1.0);
    return scaled.adjusted(-reach, -reach, reach, reach);
}

void CapsuleRow::paintElement(QPainter& painter, const Shown& shown, double time)
{
    const CapsuleElement& element = shown.element;
    const double opacity = std::clamp(presence(element.id)->value(), 0.0, 1.0);
    if (opacity <= 0) {
        return;
    }
    const double scale = scaleOf(shown);
    const QRectF frame = placedFrame(shown);
    const double when =
        element.id == Id::Timer && m_timerOrigin ? MeetingTimer::tickTime(*m_timerOrigin, time) : time;
    painter.save();
    painter.setOpacity(opacity);
    painter.translate(frame.center());
    painter.scale(scale, scale);
    painter.translate(-frame.center());
    element.paint(painter, frame, when);
    painter.restore();
}

size_t CapsuleRow::stillBelowMotion() const
{
    const auto moving = std::find_if(m_shown.begin(), m_shown.end(), [](const Shown& shown) {
        return shown.element.motion != CapsuleElement::Motion::Still;
    });
    return moving == m_shown.end() ? 0 : size_t(moving - m_shown.begin());
}

void CapsuleRow::paintStillLayer(size_t count, double time)
{
    const qreal ratio = devicePixelRatio();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_stillLayerValid && m_stillLayerCount == count && m_stillLayer.size() == pixels) {
        return;
    }
    m_stillLayer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_stillLayer.setDevicePixelRatio(ratio);
    m_stillLayer.fill(Qt::transparent);
    QPainter painter(&m_stillLayer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (size_t index = 0; index < count; ++index) {
        paintElement(painter, m_shown[index], time);
    }
    m_stillLayerValid = true;
    m_stillLayerCount = count;
}

void CapsuleRow::paintEvent(QPaintEvent* event)
{
    refresh();
    const double time = m_clock();
    // The elements drawn under the first one that moves do not change between its frames: they
    // are drawn once into a layer and copied, and only what lies above is drawn again.
    const size_t still = stillBelowMotion();
    if (still > 0) {
        paintStillLayer(still, time);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (still > 0) {
        painter.drawImage(QPointF(0, 0), m_stillLayer);
    }
    for (size_t index = still; index < m_shown.size(); ++index) {
        // An element wholly outside the area being redrawn would only be clipped away.
        if (event->region().intersects(drawnBounds(m_shown[index]).toAlignedRect())) {
            paintElement(painter, m_shown[index], time);
        }
    }
}

bool CapsuleRow::event(QEvent* event)
{
    // The elements' texts are put together with them: a new interface language lays them out again.
    if (event->type() == QEvent::LanguageChange && m_built) {
        rebuild(false);
    }
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    refresh();
    auto* help = static_cast<QHelpEvent*>(event);
    const Shown* shown = shownAt(help->pos());
    if (!shown || shown->element.help.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Names of applications and agents come from outside; they are shown as written, never as markup.
    QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(shown->element.help), this,
                       shown->element.frame.toAlignedRect());
    return true;
}

void CapsuleRow::mousePressEvent(QMouseEvent* event)
{
    refresh();
    m_pressed.reset();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const Shown* shown = shownAt(event->position());
    if (shown && shown->element.action) {
        m_pressed = shown->element.id;
    }
}

void CapsuleRow::mouseReleaseEvent(QMouseEvent* event)
{
    refresh();
    const std::optional<Id> pressed = std::exchange(m_pressed, std::nullopt);
    if (!pressed || event->button() != Qt::LeftButton) {
        return;
    }
    const Shown* shown = shownAt(event->position());
    if (!shown || shown->element.id != *pressed || !shown->element.action) {
        return;
    }
    // Copied first: the action may change the model and with it this row.
    const std::function<void()> action = shown->element.action;
    action();
}

void CapsuleRow::mouseMoveEvent(QMouseEvent* event)
{
    refresh();
    pointerAt(event->position());
}

void CapsuleRow::enterEvent(QEnterEvent* event)
{
    hover(true);
    pointerAt(event->position());
}

void CapsuleRow::leaveEvent(QEvent*)
{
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
    updateFrameTimer();
}

void CapsuleRow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_frames.stop();
}
