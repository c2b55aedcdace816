#include "Features/Onboarding/OnboardingKeyboardView.h"

#include "Features/Onboarding/HotkeyMonitor.h"
#include "Features/Onboarding/KKey.h"
#include "Features/Onboarding/OnboardingKeyboardLayout.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSShadowCache.h"
#include "Shared/Styles/DSTween.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kKeyboardRadius = 20;
constexpr double kCapRadius = 7;
constexpr int kChosenFadeMs = 100;
constexpr int kHeldFadeMs = 80;
constexpr double kScrollResponse = 0.4;
constexpr double kScrollDamping = 0.75;

QColor capRestFill()
{
    return QColor::fromRgbF(0.953f, 0.957f, 0.961f);
}

QColor capRestLabel()
{
    return QColor::fromRgbF(0.55f, 0.55f, 0.55f);
}

bool carriesAnyOf(const KKey& key, const QSet<int>& codes)
{
    for (const int code : key.keyCodes) {
        if (codes.contains(code)) {
            return true;
        }
    }
    return false;
}

} // namespace

OnboardingKeyboardView::OnboardingKeyboardView(HotkeyMonitor& monitor, QWidget* parent)
    : QWidget(parent), m_monitor(monitor), m_scroll(new DSTween(monitor.scrollX(), this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_scroll, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&monitor, &HotkeyMonitor::scrollXChanged, this, [this](double scrollX) {
        m_scroll->animateTo(scrollX, DSAnimation::spring(kScrollResponse, kScrollDamping));
    });
    connect(&monitor, &HotkeyMonitor::pressedChanged, this, &OnboardingKeyboardView::followKeys);
    connect(&monitor, &HotkeyMonitor::selectedChanged, this, &OnboardingKeyboardView::followKeys);
    followKeys();
    m_fade.stop();
}

QSize OnboardingKeyboardView::sizeHint() const
{
    return {int(HotkeyMonitor::kVisibleWidth), int(OnboardingKeyboardLayout::totalHeight())};
}

double OnboardingKeyboardView::drawnScrollX() const
{
    return m_scroll->value();
}

double OnboardingKeyboardView::chosenAmount(const KKey& key) const
{
    return drawnLook(key).chosen;
}

double OnboardingKeyboardView::heldAmount(const KKey& key) const
{
    return drawnLook(key).held;
}

OnboardingKeyboardView::CapLook OnboardingKeyboardView::targetLook(const KKey& key) const
{
    return {carriesAnyOf(key, m_monitor.selected()) ? 1.0 : 0.0,
            carriesAnyOf(key, m_monitor.pressed()) ? 1.0 : 0.0};
}

OnboardingKeyboardView::CapLook OnboardingKeyboardView::drawnLook(const KKey& key) const
{
    const CapLook to = m_fadeTo.value(key.id);
    if (m_fade.state() != QAbstractAnimation::Running) {
        return to;
    }
    const CapLook from = m_fadeFrom.value(key.id);
    const double progress = m_fade.currentValue().toDouble();
    return {from.chosen + (to.chosen - from.chosen) * progress, from.held + (to.held - from.held) * progress};
}

// Every cap fades from what is drawn now; a change of a chosen cap takes the longer fade. Events
// that change no cap (a key's auto-repeat) leave a running fade alone.
void OnboardingKeyboardView::followKeys()
{
    QHash<QString, CapLook> drawn;
    QHash<QString, CapLook> targets;
    bool chosenChanged = false;
    for (const QList<KKey>& row : OnboardingKeyboardLayout::rows()) {
        for (const KKey& key : row) {
            const CapLook now = drawnLook(key);
            const CapLook target = targetLook(key);
            drawn.insert(key.id, now);
            targets.insert(key.id, target);
            chosenChanged = chosenChanged || now.chosen != target.chosen;
        }
    }
    if (targets == m_fadeTo) {
        return;
    }
    m_fade.stop();
    m_fadeFrom = drawn;
    m_fadeTo = targets;
    m_fade.setDuration(chosenChanged ? kChosenFadeMs : kHeldFadeMs);
    m_fade.start();
    update();
}

void OnboardingKeyboardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    painter.translate(m_scroll->value(), 0);
    paintKeyboard(painter);
}

void OnboardingKeyboardView::paintKeyboard(QPainter& painter) const
{
    const QRectF bounds(0, 0, OnboardingKeyboardLayout::totalWidth(),
                        OnboardingKeyboardLayout::totalHeight());
    QPainterPath outline;
    outline.addRoundedRect(bounds, kKeyboardRadius, kKeyboardRadius);
    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.fillPath(outline, Qt::white);
    double y = OnboardingKeyboardLayout::kPad;
    for (const QList<KKey>& row : OnboardingKeyboardLayout::rows()) {
        double x = OnboardingKeyboardLayout::kPad;
        for (const KKey& key : row) {
            paintCap(painter, key, QRectF(x, y, key.width, OnboardingKeyboardLayout::kKeyH));
            x += key.width + OnboardingKeyboardLayout::kGap;
        }
        y += OnboardingKeyboardLayout::kKeyH + OnboardingKeyboardLayout::kGap;
    }
    painter.restore();
    painter.setPen(QPen(Color::withOpacity(Color::hex(0x281E5A), 0.06), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kKeyboardRadius - 0.5,
                            kKeyboardRadius - 0.5);
}

void OnboardingKeyboardView::paintCap(QPainter& painter, const KKey& key, const QRectF& frame) const
{
    const CapLook look = drawnLook(key);
    if (look.held > 0) {
        DSShadowCache::paint(painter, frame, kCapRadius,
                             DSShadow{Color::withOpacity(Onb::accent(), 0.5 * look.held), 10, 4});
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::interpolate(capRestFill(), Onb::accent(), look.chosen));
    painter.drawRoundedRect(frame, kCapRadius, kCapRadius);
    if (key.label.isEmpty()) {
        return;
    }
    painter.setFont(KSFont::ksSystem(key.fontSize, QFont::Medium));
    painter.setPen(Color::interpolate(capRestLabel(), Qt::white, look.chosen));
    painter.drawText(frame, Qt::AlignCenter, key.label);
}
