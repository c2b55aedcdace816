/*
 * Draws a capsule button whose look follows the store's recording state and one tween value, the
 * form, running from 0 (full) to 1 (compact). Width, padding, border alpha and shadow are blended
 * from the form, so a tween step announces a new size, moves the dot and repaints. A change of the
 * recorded seconds leads to render(), which refreshes texts, pulse and size. A click only passes
 * the meeting to the store; the pill's look changes when the store's state does.
 */
#include "Features/MeetingChat/RecordPill.h"

#include "Models/Meetings/MeetingFormat.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSDot.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSPulse.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSSurfacePainter.h"
#include "Shared/Styles/DSTween.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kPillHeight = 44;
constexpr double kPillMark = 16;
constexpr int kPillDot = 7;

// Linear blend: form 0 gives the full value, 1 the compact one, so a padding of mix(16, 13, 0.5)
// is 14.5.
double mix(double full, double compact, double form)
{
    return full + (compact - full) * form;
}

} // namespace

// m_pulse is applied to m_dot, so m_dot must stay declared before it in the class. The tween
// starts at its end value, so a pill built compact does not animate into place.
RecordPill::RecordPill(SecretaryStore& store, Meeting meeting, bool compact, QWidget* parent)
    : QAbstractButton(parent), m_store(&store), m_meeting(std::move(meeting)), m_compact(compact),
      m_dot(new DSDot(
          kPillDot, [this] { return markColor(); }, this)),
      m_pulse(DSPulse::apply(m_dot, false, 1.2, 0)), m_form(new DSTween(compact ? 1 : 0, this))
{
    setObjectName(QStringLiteral("record-pill"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(kPillHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The dot is a child widget, not part of paintEvent(), so it has to be moved along with the
    // ring at every step.
    connect(m_form, &DSTween::valueChanged, this, [this] {
        updateGeometry();
        placeDot();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_store) {
            m_store->continueRecording(m_meeting);
        }
    });
    connect(&store.recording(), &MeetingRecordingControl::recordingSecondsChanged, this, &RecordPill::render);
    render();
}

void RecordPill::setCompact(bool compact)
{
    // m_compact flips at once while form() catches up, so isCompact() can be true while the label
    // is still fading.
    if (compact == m_compact) {
        return;
    }
    m_compact = compact;
    if (DSReduceMotion::instance().isOn()) {
        m_form->jumpTo(compact ? 1 : 0);
        return;
    }
    m_form->animateTo(compact ? 1 : 0, DSAnimation::dsStandard(0.28));
}

bool RecordPill::isRecording() const
{
    return m_store && m_store->isRecording();
}

QString RecordPill::label() const
{
    // A destroyed store reads as no recording. A recording at second 0 still shows the clock, as
    // the test is for a value being present, not for its being above zero.
    const std::optional<int> seconds = m_store ? m_store->recordingSeconds() : std::nullopt;
    return seconds ? MeetingFormat::clock(*seconds) : tr("Дописать");
}

bool RecordPill::isLabelShown() const
{
    return form() < 1.0;
}

QColor RecordPill::markColor() const
{
    return isRecording() ? DSColors::dsRecording() : DSColors::dsBrand();
}

bool RecordPill::isPulsing() const
{
    return m_pulse->isActive();
}

double RecordPill::form() const
{
    return m_form->value();
}

DSShadow RecordPill::shadow() const
{
    QColor color = DSColors::dsShadowBase();
    color.setAlphaF(mix(0.06, 0.05, form()));
    return DSShadow{color, mix(8, 1, form()), mix(4, 1, form())};
}

QColor RecordPill::borderColor() const
{
    QColor color = DSColors::dsLineBase();
    color.setAlphaF(mix(0.14, 0.16, form()));
    return color;
}

QFont RecordPill::labelFont() const
{
    QFont font = KSFont::ksSystem(13, QFont::DemiBold);
    if (isRecording()) {
        font.setFamily(KSFont::figureFamily());
    }
    return font;
}

// With a label 60 wide the full form takes 2 * 16 + 16 + 8 + 60 = 116, the compact one 2 * 13 + 16
// = 42. The label's share shrinks with the form, so the width has no jump when the label goes.
QSize RecordPill::sizeHint() const
{
    const double padding = mix(16, 13, form());
    double width = 2 * padding + kPillMark;
    if (isLabelShown()) {
        const double labelWidth = QFontMetricsF(labelFont()).horizontalAdvance(label());
        width += (1.0 - form()) * (8 + labelWidth);
    }
    return {int(std::ceil(width)), kPillHeight};
}

void RecordPill::render()
{
    setToolTip(isRecording() ? tr("Остановить запись") : tr("Возобновить запись"));
    setAccessibleName(label());
    m_pulse->setActive(isRecording());
    m_dot->update();
    // The clock's text may be wider or narrower than the last label, so the layout has to ask for
    // the size again.
    updateGeometry();
    update();
}

void RecordPill::placeDot()
{
    const double padding = mix(16, 13, form());
    const double centreX = padding + kPillMark / 2;
    // In the full form the centre is 16 + 8 = 24, so the left edge of 20.5 rounds to 21. The
    // padding must match the one in paintEvent(), or the dot leaves the middle of its ring.
    m_dot->move(int(std::round(centreX - kPillDot / 2.0)), (height() - kPillDot) / 2);
}

void RecordPill::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeDot();
}

void RecordPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(rect());
    DSSurfacePainter::paintOutlined(painter, capsule, DSSurfacePainter::capsuleRadius(capsule),
                                    DSColors::dsSurface(), borderColor());

    const double padding = mix(16, 13, form());
    const QRectF mark(padding, (height() - kPillMark) / 2.0, kPillMark, kPillMark);
    QPen ring(markColor(), 1.5);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    // The inset is half the pen's width, which keeps the whole stroke inside the 16-point mark.
    painter.drawEllipse(mark.adjusted(0.75, 0.75, -0.75, -0.75));

    if (!isLabelShown()) {
        return;
    }
    // The opacity holds for all later drawing, so the capsule and the ring must be painted before
    // this.
    painter.setOpacity(1.0 - form());
    painter.setPen(DSColors::dsInk());
    painter.setFont(labelFont());
    const QRectF text(mark.right() + 8 * (1.0 - form()), 0, width() - mark.right() - padding, height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, label());
}
