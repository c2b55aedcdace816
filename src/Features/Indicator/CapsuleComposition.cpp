/*
 * Builds the indicator row from the model and the phase: one central element, with a leading and a
 * trailing group at its sides. Callers take the groups, ask sizeFor for the panel size and pass
 * both to laidOut, which fills in the frames. The elements carry closures that run long after
 * composing, when they are painted or clicked. Some of these read the model or a tween live,
 * others keep the value seen while composing, and that choice decides which changes need a new
 * composition.
 */
#include "Features/Indicator/CapsuleComposition.h"

#include "Features/Indicator/AppGlyph.h"
#include "Features/Indicator/BouncingDots.h"
#include "Features/Indicator/BrainBadge.h"
#include "Features/Indicator/IdleDots.h"
#include "Features/Indicator/LiveWave.h"
#include "Features/Indicator/MeetingTimer.h"
#include "Features/Indicator/Pill.h"
#include "Features/Indicator/RoundButton.h"
#include "Features/Indicator/ScreenGlyph.h"
#include "Features/Indicator/SecretaryGlyph.h"
#include "Features/Indicator/StopButton.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSTween.h"

#include <QPainter>
#include <QtMath>

namespace {

using Id = CapsuleElement::Id;
using Model = RecordingOverlayModel;
using Phase = CapsuleRow::Phase;
using Content = std::function<void(QPainter& painter, const QRectF& body, double time)>;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

// The action in the model's field as it is when the click comes, so one installed after the last
// redraw counts and one cleared since does nothing.
std::function<void()> atTap(const QPointer<Model>& model, Model::Action Model::*field)
{
    return [model, field] {
        if (!model) {
            return;
        }
        // The action is copied before it runs, so it may replace or clear the model's field, or
        // even destroy the model, without destroying the function being executed.
        const Model::Action action = model.data()->*field;
        if (action) {
            action();
        }
    };
}

CapsuleElement pill(Id id, QSizeF size, std::optional<QColor> ring, Content content,
                    CapsuleElement::Motion motion = CapsuleElement::Motion::Still)
{
    CapsuleElement element;
    element.id = id;
    element.size = size;
    element.shape = CapsuleElement::Shape::Capsule;
    element.motion = motion;
    // The outer closure owns the content and the inner one only borrows it, so the inner one must
    // not be kept past this paint call.
    element.paint = [ring, content = std::move(content)](QPainter& painter, const QRectF& frame,
                                                         double time) {
        Pill::paint(painter, frame, ring,
                    [&content, time](QPainter& p, const QRectF& body) { content(p, body, time); });
    };
    return element;
}

// Leaves help and action unset; the caller fills them in, and also overrides the enter scale where
// it wants a different one.
CapsuleElement roundButton(Id id, CapsuleItem item, std::optional<QColor> fill, RoundButton::Label label)
{
    CapsuleElement element;
    element.id = id;
    element.size = QSizeF(RoundButton::kDiameter, RoundButton::kDiameter);
    element.shape = CapsuleElement::Shape::Disc;
    element.enterScale = RoundButton::kEnterScale;
    element.item = item;
    element.paint = [fill, label = std::move(label)](QPainter& painter, const QRectF& frame, double time) {
        RoundButton::paint(painter, frame, fill, std::nullopt, time, label);
    };
    return element;
}

CapsuleElement stopButton(Id id, const QColor& color, const QString& help, std::function<void()> action,
                          bool ring)
{
    CapsuleElement element;
    element.id = id;
    element.size = QSizeF(StopButton::kDiameter, StopButton::kDiameter);
    element.shape = CapsuleElement::Shape::Disc;
    element.help = help;
    element.action = std::move(action);
    // The ringless look ignores the time, so its motion stays at the default. The ringed one
    // changes with time and must be marked Pulse to match.
    if (!ring) {
        element.paint = [color](QPainter& painter, const QRectF& frame, double) {
            StopButton::paintWithoutRing(painter, frame, color);
        };
        return element;
    }
    element.motion = CapsuleElement::Motion::Pulse;
    element.paint = [color](QPainter& painter, const QRectF& frame, double time) {
        StopButton::paint(painter, frame, color, time);
    };
    return element;
}

RoundButton::Label symbol(const QString& name, double size, int weight, const QColor& color)
{
    return [name, size, weight, color](QPainter& painter, const QRectF& disc) {
        DSIcon::paint(painter, disc, name, size, color, weight);
    };
}

// The wave of the level the model holds when it is drawn: a new level changes no element, and the
// frame clock that moves the wave brings it on screen.
Content liveWave(const QPointer<Model>& model, const QColor& color)
{
    return [model, color](QPainter& painter, const QRectF& body, double time) {
        // If the model is gone by the time of drawing, the level falls back to 0 rather than
        // reading through a null pointer.
        LiveWave(model ? model->micAmplitude() : 0.0f, color).paint(painter, body, time);
    };
}

// The still, dimmed wave of level 0.
Content frozenWave(const QColor& color)
{
    // The wave is built once and captured, since its level never changes; the live one above is
    // rebuilt for each frame.
    return [wave = LiveWave(0.0f, color, true)](QPainter& painter, const QRectF& body, double time) {
        wave.paint(painter, body, time);
    };
}

Content bouncingDots(const QColor& color)
{
    return [dots = BouncingDots(color)](QPainter& painter, const QRectF& body, double time) {
        dots.paint(painter, body, time);
    };
}

// A 6-point dot in the tone on a 12-point halo of it.
Content errorMark(const QColor& tone)
{
    return [tone](QPainter& painter, const QRectF& body, double) {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(tone, 0.27));
        // The arguments are radii, so 6 and 3 give the 12-point halo and the 6-point dot. The halo
        // goes first because the dot must lie on top of it.
        painter.drawEllipse(body.center(), 6.0, 6.0);
        painter.setBrush(tone);
        painter.drawEllipse(body.center(), 3.0, 3.0);
        painter.restore();
    };
}

} // namespace

// The tweens are borrowed, not owned. Paint closures copy the raw pointers and read them without a
// null check, so both tweens must outlive the elements built here.
CapsuleComposition::CapsuleComposition(QPointer<RecordingOverlayModel> model, CapsuleRow::Phase phase,
                                       bool expanded, DSTween* appDisabled, DSTween* screenDot, bool rings)
    : m_model(std::move(model)), m_phase(phase), m_expanded(expanded), m_appDisabled(appDisabled),
      m_screenDot(screenDot), m_rings(rings)
{}

// The text describes what the next click will do, so it has to be composed again when the style
// switch flips.
QString CapsuleComposition::appHelp(const OverlayApp& app) const
{
    if (m_model && m_model->appStyleDisabled()) {
        return tr("Стиль «%1» не применяется — нажмите, чтобы вернуть").arg(app.name);
    }
    return tr("Текст подстроится под «%1» — нажмите, чтобы не применять").arg(app.name);
}

QString CapsuleComposition::agentHelp() const
{
    if (m_model && m_model->agentName()) {
        return tr("Kes · %1").arg(*m_model->agentName());
    }
    return tr("Kes — голосовой ассистент");
}

std::vector<CapsuleElement> CapsuleComposition::center() const
{
    // Composing needs a live model: it is dereferenced here unchecked, and likewise in the leading
    // and trailing groups. Only the helps and the closures that look the model up later cope with
    // its loss.
    const RecordingOverlayModel& model = *m_model;
    const QColor lavenderRing = withAlpha(IndicatorStyle::lavender, 0.18);
    constexpr auto frames = CapsuleElement::Motion::Frames;
    // Each path returns exactly one element, which sizeFor and laidOut rely on when they take the
    // front of the group. Every phase returns inside the switch except Agent, which continues
    // below it.
    switch (m_phase) {
    case Phase::Idle: {
        // The expanded row shows the microphone button and the collapsed one a small pill. Both
        // start the same action, looked up at the click.
        if (m_expanded) {
            CapsuleElement mic =
                roundButton(Id::MicButton, CapsuleItem::Mic, std::nullopt,
                            symbol(QStringLiteral("mic.fill"), 13, QFont::DemiBold, Qt::white));
            mic.help = tr("Диктовка — удерживайте клавишу или нажмите");
            mic.action = atTap(m_model, &Model::onBubbleActivate);
            return {mic};
        }
        CapsuleElement idle =
            pill(Id::IdlePill, {44, 22}, std::nullopt,
                 [](QPainter& painter, const QRectF& body, double) { IdleDots::paint(painter, body); });
        idle.action = atTap(m_model, &Model::onBubbleActivate);
        return {idle};
    }
    case Phase::Connecting:
        return {
            pill(Id::ConnectingPill, {72, 30}, std::nullopt, bouncingDots(IndicatorStyle::muted), frames)};
    case Phase::Listening:
        return {pill(Id::ListeningPill, {80, 30}, lavenderRing, liveWave(m_model, Qt::white), frames)};
    case Phase::Processing:
        return {pill(Id::ProcessingPill, {72, 30}, std::nullopt, bouncingDots(IndicatorStyle::lavenderLight),
                     frames)};
    case Phase::Done:
        return {pill(Id::DonePill, {60, 30}, std::nullopt, [](QPainter& painter, const QRectF& body, double) {
            DSIcon::paint(painter, body, QStringLiteral("checkmark"), 13, IndicatorStyle::lavenderLight,
                          QFont::Bold);
        })};
    case Phase::Error: {
        // The phase is handed in separately from the model, so the two must agree here: the tone
        // is read from the error in the model's current state.
        const QColor tone = IndicatorStyle::tone(model.state().overlayError().tone);
        return {pill(Id::ErrorPill, {44, 30}, withAlpha(tone, 0.33), errorMark(tone))};
    }
    case Phase::Meeting:
        return {pill(Id::MeetingPill, {80, 30}, withAlpha(IndicatorStyle::red, 0.2),
                     liveWave(m_model, IndicatorStyle::red), frames)};
    case Phase::Agent:
        break;
    }
    // Launching is tested first and so wins over hearing. Its pill gets neither action nor help
    // here.
    if (model.agentLaunching()) {
        CapsuleElement launching =
            pill(Id::LaunchPill, {80, 30}, std::nullopt, bouncingDots(IndicatorStyle::lavenderLight), frames);
        launching.enterScale = 0.9;
        return {launching};
    }
    const bool hearing = model.agentHearing();
    // Ring, content and motion switch together: the live wave needs a frame clock, while the
    // frozen one is drawn still. Id and size are the same in both cases, so the neighbours do not
    // move when hearing starts or stops.
    CapsuleElement agent = pill(Id::AgentPill, {80, 30}, hearing ? std::optional(lavenderRing) : std::nullopt,
                                hearing ? liveWave(m_model, Qt::white) : frozenWave(Qt::white),
                                hearing ? frames : CapsuleElement::Motion::Still);
    agent.help = hearing ? tr("Слышу вас") : tr("Агент ждёт — просто заговорите или нажмите");
    // The action is attached while hearing too; only the help text differs.
    agent.action = atTap(m_model, &Model::onAgentResume);
    return {agent};
}

std::vector<CapsuleElement> CapsuleComposition::leading() const
{
    const RecordingOverlayModel& model = *m_model;
    std::vector<CapsuleElement> group;
    const Phase current = m_phase;
    // A collapsed idle row matches none of the branches in this method and gets an empty group.
    if (current == Phase::Idle && m_expanded) {
        if (const std::optional<OverlayApp>& app = model.focusedApp()) {
            CapsuleElement button = roundButton(
                Id::AppButton, CapsuleItem::App, std::nullopt,
                [icon = app->icon, disabled = m_appDisabled](QPainter& painter, const QRectF& disc) {
                    AppGlyph(icon, disabled->value()).paint(painter, disc);
                });
            button.help = appHelp(*app);
            // The flag is inverted from its value at the click, so two clicks on the same element
            // switch it off and on again.
            button.action = [model = m_model] {
                if (model) {
                    model->setAppStyleDisabled(!model->appStyleDisabled());
                }
            };
            group.push_back(button);
        }
        // An installed action is what makes the button appear, here and for the other optional
        // buttons. Installing or clearing one therefore shows only after the next composition,
        // even though atTap reads the field live.
        if (model.onAgentTapped) {
            CapsuleElement button =
                roundButton(Id::AgentButton, CapsuleItem::Agent, std::nullopt,
                            symbol(QStringLiteral("sparkles"), 13, QFont::DemiBold, Qt::white));
            button.help = agentHelp();
            button.action = atTap(m_model, &Model::onAgentTapped);
            group.push_back(button);
        }
        return group;
    }
    // While the agent launches, neither switch nor mute button is offered.
    if (current == Phase::Agent && !model.agentLaunching()) {
        if (model.onAgentSwitchTapped) {
            const std::optional<QString> brain = model.agentBrainID();
            // Disc colour and badge come from the same identifier read once, so mark and
            // background cannot disagree.
            CapsuleElement button =
                roundButton(Id::AgentSwitchButton, CapsuleItem::AgentSwitch, BrainBadge::background(brain),
                            [badge = BrainBadge(brain)](QPainter& painter, const QRectF& disc) {
                                badge.paint(painter, disc);
                            });
            button.enterScale = 0.7;
            button.help = tr("%1 — нажмите, чтобы сменить агента")
                              .arg(model.agentName().value_or(QStringLiteral("Kes")));
            button.action = atTap(m_model, &Model::onAgentSwitchTapped);
            group.push_back(button);
        }
        if (model.onAgentMuteTapped) {
            const bool muted = model.agentMuted();
            // Muting changes the fill, the symbol and the help but keeps the Id, so it remains the
            // same button in a new look.
            CapsuleElement button =
                roundButton(Id::AgentMuteButton, CapsuleItem::AgentMute,
                            muted ? std::optional(IndicatorStyle::red) : std::nullopt,
                            symbol(muted ? QStringLiteral("mic.slash.fill") : QStringLiteral("mic.fill"), 12,
                                   QFont::DemiBold, Qt::white));
            button.enterScale = 0.7;
            button.help = muted ? tr("Микрофон выключен — нажмите, чтобы Kes снова слышал")
                                : tr("Выключить микрофон — Kes не будет вас слышать");
            button.action = atTap(m_model, &Model::onAgentMuteTapped);
            group.push_back(button);
        }
        return group;
    }
    if (current == Phase::Meeting && model.onScreenRecordTapped) {
        const bool recording = model.isScreenRecording();
        // The recording flag is fixed when the button is composed and changes only with a new
        // composition; the dot's value is read at each paint.
        CapsuleElement button =
            roundButton(Id::ScreenButton, CapsuleItem::Screen, std::nullopt,
                        [recording, dot = m_screenDot](QPainter& painter, const QRectF& disc) {
                            ScreenGlyph(recording, dot->value()).paint(painter, disc);
                        });
        button.help =
            recording ? tr("Остановить запись экрана") : tr("Записать экран — выбрать экран или окно");
        // The action as it is now: the meeting that drew the button is the one it toggles.
        button.action = model.onScreenRecordTapped;
        group.push_back(button);
    }
    return group;
}

std::vector<CapsuleElement> CapsuleComposition::trailing() const
{
    const RecordingOverlayModel& model = *m_model;
    switch (m_phase) {
    case Phase::Idle: {
        // The secretary button needs both the expanded row and an installed action.
        if (!m_expanded || !model.onSecretaryTapped) {
            return {};
        }
        CapsuleElement secretary =
            roundButton(Id::SecretaryButton, CapsuleItem::Secretary, std::nullopt,
                        [](QPainter& painter, const QRectF& disc) { SecretaryGlyph::paint(painter, disc); });
        secretary.help = tr("Секретарь — записать встречу");
        secretary.action = atTap(m_model, &Model::onSecretaryTapped);
        return {secretary};
    }
    case Phase::Listening: {
        if (!model.onStopRecording) {
            return {};
        }
        // The stop of the dictation that drew it, even if the action changes before the click.
        CapsuleElement stop = stopButton(Id::ListeningStop, IndicatorStyle::lavender, tr("Остановить"),
                                         model.onStopRecording, m_rings);
        stop.enterScale = 0.7;
        return {stop};
    }
    case Phase::Meeting: {
        CapsuleElement timer;
        timer.id = Id::Timer;
        timer.size = MeetingTimer::size();
        timer.shape = CapsuleElement::Shape::Capsule;
        timer.motion = CapsuleElement::Motion::Ticks;
        // Only the start time is captured. The elapsed time follows from the time given to each
        // paint, so the clock advances without new elements.
        timer.paint = [clock = MeetingTimer(model.meetingStartedAt())](QPainter& painter, const QRectF& frame,
                                                                       double time) {
            clock.paint(painter, frame, time);
        };
        if (!model.onStopRecording) {
            return {timer};
        }
        // The timer comes first, which puts it next to the pill and the stop button at the outer
        // end. The stop action is copied now, so this button keeps ending the recording it was
        // composed for.
        return {timer, stopButton(Id::MeetingStop, IndicatorStyle::red, tr("Остановить запись"),
                                  model.onStopRecording, m_rings)};
    }
    case Phase::Agent: {
        // The help depends on whether the agent is working, yet the click action is the same
        // either way.
        const QString help = model.agentWorking() ? tr("Остановить работу агента") : tr("Выключить Kes");
        return {stopButton(
            Id::AgentStop, IndicatorStyle::lavender, help,
            [model = m_model] {
                if (!model) {
                    return;
                }
                // The choice is made at the click: the dedicated stop action wins, and without one
                // the click falls back to the general agent action. With neither installed nothing
                // happens.
                const Model::Action action =
                    model->onAgentStopTapped ? model->onAgentStopTapped : model->onAgentTapped;
                if (action) {
                    action();
                }
            },
            m_rings)};
    }
    case Phase::Error:
    case Phase::Connecting:
    case Phase::Processing:
    case Phase::Done:
        break;
    }
    return {};
}

CapsuleComposition::Groups CapsuleComposition::groups() const
{
    return {center(), leading(), trailing()};
}

// Takes the groups by value because it moves the centre out and writes frames into the rest; a
// caller can still measure its own copy. The centre must not be empty, and only its first element
// is given a frame.
std::vector<CapsuleElement> CapsuleComposition::laidOut(Groups groups, QSize size)
{
    std::vector<CapsuleElement> elements = std::move(groups.center);
    CapsuleElement& core = elements.front();
    const double bottom = size.height() - CapsuleRow::kBottomPadding;
    // The core is centred across the panel and stands on the bottom padding: in a panel 200 wide,
    // a core of 80 spans 60 to 140.
    core.frame = QRectF(size.width() / 2.0 - core.size.width() / 2, bottom - core.size.height(),
                        core.size.width(), core.size.height());
    // A copy, not a reference: the inserts at the end may reallocate the vector and leave core
    // dangling.
    const QRectF middle = core.frame;
    constexpr double gap = IndicatorStyle::gap;

    std::vector<CapsuleElement>& before = groups.leading;
    double right = middle.left() - gap;
    // Walking backwards places the last leading element next to the core and each earlier one
    // further left, so the group reads on screen in its vector order. All are centred on the
    // core's height, not on the panel's.
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        it->frame = QRectF(right - it->size.width(), middle.center().y() - it->size.height() / 2,
                           it->size.width(), it->size.height());
        right -= it->size.width() + gap;
    }
    std::vector<CapsuleElement>& after = groups.trailing;
    double left = middle.right() + gap;
    for (CapsuleElement& element : after) {
        element.frame = QRectF(left, middle.center().y() - element.size.height() / 2, element.size.width(),
                               element.size.height());
        left += element.size.width() + gap;
    }
    // The result runs centre, leading, trailing, which is not the order from left to right;
    // positions must be taken from the frames.
    elements.insert(elements.end(), before.begin(), before.end());
    elements.insert(elements.end(), after.begin(), after.end());
    return elements;
}

QSize CapsuleComposition::sizeFor(const Groups& groups)
{
    const auto widths = [](const std::vector<CapsuleElement>& group) {
        std::vector<double> result;
        result.reserve(group.size());
        for (const CapsuleElement& element : group) {
            result.push_back(element.size.width());
        }
        return result;
    };
    // Reads the front of the centre group, so like laidOut it needs at least one element there.
    const double width = IndicatorStyle::capsuleWidth(groups.center.front().size.width(),
                                                      widths(groups.leading), widths(groups.trailing));
    // Rounding up keeps a fractional width from cutting the outermost element: 180.2 becomes 181.
    // The height is the same for every phase.
    return {qCeil(width), IndicatorStyle::panelHeight};
}
