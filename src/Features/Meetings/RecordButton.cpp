/*
 * Draws the capsule and keeps its label, pulse and colour in step with the store's recording
 * state. A click only calls the store; the store's signals then lead to render(), which sets the
 * text, switches the pulse and starts the fill animation when recording begins or ends. Each
 * animation step requests a repaint, and paintEvent() asks fill() for the colour of that moment.
 * The store is held weakly, so once it is gone a click or a render does nothing.
 */
#include "Features/Meetings/RecordButton.h"

#include "Models/Meetings/MeetingFormat.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSAccessibility.h"
#include "Shared/Styles/Controls/DSDot.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSPulse.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kRecordDotSize = 9;

} // namespace

RecordButton::RecordButton(SecretaryStore& store, QWidget* parent)
    : QAbstractButton(parent), m_store(&store), m_text(new DSLabel({}, this)),
      m_dot(new DSDot(
          kRecordDotSize, [] { return DSColors::dsRecording(); }, this))
{
    setCursor(Qt::PointingHandCursor);
    m_text->setExplicitFont(KSFont::ksSystem(14, QFont::DemiBold));
    m_text->setEvenFigures(true);
    m_text->setColor(Qt::white);
    // The label covers part of the button; letting mouse events through makes a click on the text
    // count as a click on the button.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The dot lies inside the capsule's fill: its pulse redraws the dot alone, not the button and
    // the card behind it.
    m_dot->setBackdrop([this] { return fill(); });
    m_pulse = DSPulse::drawnBy(
        m_dot, [dot = m_dot](double opacity, double scale) { dot->setLook(opacity, scale); }, false, 1.2, 0);
    const DSAnimation ease = DSAnimation::dsEase(0.2);
    m_recordingFill.setDuration(ease.durationMs());
    m_recordingFill.setEasingCurve(ease.curve);
    m_recordingFill.setStartValue(0.0);
    m_recordingFill.setEndValue(1.0);
    connect(&m_recordingFill, &QVariantAnimation::valueChanged, this, [this] { update(); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 20, 12);
    row->setSpacing(10);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    if (store.isMock()) {
        setToolTip(tr("На моках: только таймер, звук не записывается"));
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_store) {
            m_store->recordButtonTapped();
        }
    });
    connect(&store.recording(), &MeetingRecordingControl::recordingSecondsChanged, this,
            &RecordButton::render);
    connect(&store.recording(), &MeetingRecordingControl::isRecordingWindowOpenChanged, this,
            &RecordButton::render);
    // The first render must come after the pulse and the animation are set up, since it uses both.
    // If a recording is already running, it also starts the fill animation.
    render();
}

QString RecordButton::labelFor(const std::optional<int>& recordingSeconds, bool windowOpen)
{
    // Recording is told by the presence of a value, not by its size: 0 seconds already shows the
    // clock.
    if (!recordingSeconds) {
        return tr("Начать запись");
    }
    const QString clock = MeetingFormat::clock(*recordingSeconds);
    return windowOpen ? tr("Остановить · %1").arg(clock) : tr("Открыть запись · %1").arg(clock);
}

QString RecordButton::label() const
{
    return m_text->text();
}

bool RecordButton::isPulsing() const
{
    return m_pulse->isActive();
}

// The fill is worked out from state rather than stored. Recording and hovering both end in the
// hover colour. Starting a recording blends from the primary to the hover colour, halfway at a
// value of 0.5; under the pointer both ends are equal, so nothing visibly moves. After a stop the
// blend runs the other way, unless the pointer is over the button, which gives the hover colour at
// once.
QColor RecordButton::fill() const
{
    const bool recording = m_store && m_store->isRecording();
    if (recording || m_hovered) {
        const QColor from = m_hovered ? DSColors::dsPrimaryHover() : DSColors::dsPrimary();
        return m_recordingFill.state() == QAbstractAnimation::Running && recording
                   ? Color::interpolate(from, DSColors::dsPrimaryHover(),
                                        m_recordingFill.currentValue().toDouble())
                   : DSColors::dsPrimaryHover();
    }
    if (m_recordingFill.state() == QAbstractAnimation::Running) {
        return Color::interpolate(DSColors::dsPrimaryHover(), DSColors::dsPrimary(),
                                  m_recordingFill.currentValue().toDouble());
    }
    return DSColors::dsPrimary();
}

void RecordButton::render()
{
    if (!m_store) {
        return;
    }
    const QString label = labelFor(m_store->recordingSeconds(), m_store->isRecordingWindowOpen());
    m_text->setText(label);
    // The button is heard by what it shows, as its label is.
    DSAccessibility::rename(*this, label);
    m_pulse->setActive(m_store->isRecording());
    if (m_store->isRecording() != m_wasRecording) {
        m_wasRecording = m_store->isRecording();
        // start() does nothing on a running animation, so stop() comes first to restart from 0
        // when the state flips again within the 0.2 s.
        m_recordingFill.stop();
        m_recordingFill.start();
    }
    // The label redraws itself; the fill changes only with the recording (its animation draws it).
    updateGeometry();
}

void RecordButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1.5 left free at the bottom makes room for the shadow, which is the same capsule moved
    // down by 1.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0, -0.5, -1.5);
    const double radius = capsule.height() / 2;
    QColor shadow(0, 0, 0);
    shadow.setAlphaF(0.14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawRoundedRect(capsule.translated(0, 1), radius, radius);
    painter.setBrush(fill());
    painter.drawRoundedRect(capsule, radius, radius);
}

void RecordButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RecordButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
