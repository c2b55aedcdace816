/*
 * Draws the push-to-talk key and lets the mouse hold it like the real one. Mouse events only call
 * the trial's holdStart() and holdEnd(); the picture follows the trial's phase, so the cap sinks
 * whichever way the hold began. A tween between 0 and 1 carries that movement, and each of its
 * values repaints the widget.
 */
#include "Features/Onboarding/OnboardingTryKeyArt.h"

#include "Features/Onboarding/OnboardingTryController.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSTween.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double kKeyArtRadius = 13;
constexpr double kKeyArtCapHeight = 51;
constexpr double kKeyArtBaseHeight = 55;
constexpr double kKeyArtBaseDrop = 5;
constexpr double kKeyArtSink = 4;
constexpr double kLabelInset = 8;
constexpr int kLabelPointSize = 15;
constexpr int kSmallestLabelPointSize = 9;

} // namespace

OnboardingTryKeyArt::OnboardingTryKeyArt(OnboardingTryController& trial, QWidget* parent)
    : QWidget(parent), m_trial(trial), m_pressed(new DSTween(0, this))
{
    setFixedSize(kKeyArtSize);
    connect(m_pressed, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&trial, &OnboardingTryController::phaseChanged, this, &OnboardingTryKeyArt::followPhase);
    // Jumps without animation, so a key created in the middle of a hold is drawn pressed from its
    // first paint.
    m_pressed->jumpTo(trial.phase() == OnboardingTryController::Phase::listening ? 1 : 0);
}

double OnboardingTryKeyArt::pressedAmount() const
{
    return m_pressed->value();
}

void OnboardingTryKeyArt::followPhase()
{
    const double target = m_trial.phase() == OnboardingTryController::Phase::listening ? 1 : 0;
    m_pressed->animateTo(target, DSAnimation{QEasingCurve(QEasingCurve::OutCubic), 0.1});
}

void OnboardingTryKeyArt::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_trial.holdStart();
    }
}

void OnboardingTryKeyArt::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no single button, hence buttons(). Repeated calls are harmless while
    // the trial is listening or typing, as holdStart() refuses them.
    if (event->buttons() & Qt::LeftButton) {
        m_trial.holdStart();
    }
}

void OnboardingTryKeyArt::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt keeps sending mouse events to the widget that was pressed, so a release outside the key
    // still ends the hold.
    if (event->button() == Qt::LeftButton) {
        m_trial.holdEnd();
    }
}

QFont OnboardingTryKeyArt::labelFont(const QString& keyLabel, double width)
{
    const QStringList words = keyLabel.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QFont font = KSFont::ksSystem(kLabelPointSize, QFont::DemiBold);
    // Text wraps between words, so the widest word decides the size. Tries 15 down to 9 points and
    // takes the first at which each word fits; if none does, 9 stays and paintEvent() clips the
    // rest. An empty label gets 15.
    for (int size = kLabelPointSize; size >= kSmallestLabelPointSize; --size) {
        font = KSFont::ksSystem(size, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        const bool fits = std::all_of(words.cbegin(), words.cend(), [&](const QString& word) {
            return metrics.horizontalAdvance(word) <= width;
        });
        if (fits) {
            break;
        }
    }
    return font;
}

void OnboardingTryKeyArt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pressed = m_pressed->value();
    const double width = kKeyArtSize.width();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Onb::text());
    // The base spans 5 to 60 and stays put. The cap's lower edge moves from 51 to 55 when pressed,
    // so the visible rim shrinks from 9 to 5.
    painter.drawRoundedRect(QRectF(0, kKeyArtBaseDrop, width, kKeyArtBaseHeight), kKeyArtRadius,
                            kKeyArtRadius);

    const QRectF cap(0, kKeyArtSink * pressed, width, kKeyArtCapHeight);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(cap, kKeyArtRadius, kKeyArtRadius);
    painter.setPen(QPen(Onb::text(), 2));
    painter.setBrush(Qt::NoBrush);
    // The 2-wide pen is centred on its path, so insetting by 1 keeps the outline within the cap.
    painter.drawRoundedRect(cap.adjusted(1, 1, -1, -1), kKeyArtRadius - 1, kKeyArtRadius - 1);

    painter.setPen(Color::interpolate(Onb::text(), Onb::accent(), pressed));
    const QRectF label = cap.adjusted(kLabelInset, kLabelInset, -kLabelInset / 2, 0);
    painter.setFont(labelFont(m_trial.keyLabel(), label.width()));
    painter.setClipRect(label);
    painter.drawText(label, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_trial.keyLabel());
}
