/*
 * Watches the key events of the whole application through an event filter that is installed only
 * while capturing. A key goes from eventFilter to handleKey, and to handleModifier if it is a
 * modifier or lock key; the result is then posted to capture(), which stores it and removes the
 * filter. The posted calls are bound to this object, so Qt drops them if it is destroyed first.
 */
#include "Shared/Components/System/KeyCaptureView.h"

#include "Core/Base/AssignAndEmit.h"
#include "Platform/ModifierKeyMapping.h"
#include "Platform/NativeKeyCode.h"
#include "Shared/Components/System/KeyClassifier.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

QString word(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

KeyCaptureView::KeyCaptureView(QWidget* parent) : QWidget(parent)
{
    // Keys arrive through the filter, so the widget needs no focus, mouse input or size.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(0, 0);
}

KeyCaptureView::~KeyCaptureView()
{
    if (m_filtering) {
        qApp->removeEventFilter(this);
    }
}

void KeyCaptureView::setCapturing(bool capturing)
{
    if (capturing == m_capturing) {
        return;
    }
    m_capturing = capturing;
    if (capturing && !m_filtering) {
        // Posted before the filter goes in, so the clearing runs ahead of the text of any key
        // pressed afterwards.
        QMetaObject::invokeMethod(
            this, [this] { setLastEventInfo(QString()); }, Qt::QueuedConnection);
        qApp->installEventFilter(this);
        m_filtering = true;
    } else if (!capturing && m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    // Sent once the flags and the filter are settled, so a slot may call setCapturing again.
    Q_EMIT capturingChanged(capturing);
}

void KeyCaptureView::setKeyCode(quint16 keyCode)
{
    if (keyCode == m_keyCode) {
        return;
    }
    assignAndEmit(this, m_keyCode, keyCode, &KeyCaptureView::keyCodeChanged);
}

void KeyCaptureView::setUsesFlagsChanged(bool usesFlagsChanged)
{
    if (usesFlagsChanged == m_usesFlagsChanged) {
        return;
    }
    assignAndEmit(this, m_usesFlagsChanged, usesFlagsChanged, &KeyCaptureView::usesFlagsChangedChanged);
}

void KeyCaptureView::setLastEventInfo(const QString& info)
{
    assignAndEmit(this, m_lastEventInfo, info, &KeyCaptureView::lastEventInfoChanged);
}

bool KeyCaptureView::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_capturing) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claim every key so that no shortcut of the window fires while a key is being chosen.
        event->accept();
        // Once the override is accepted, Qt sends the key on as an ordinary KeyPress, which the
        // next case picks up.
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return handleKey(*static_cast<QKeyEvent*>(event));
    default:
        return QWidget::eventFilter(watched, event);
    }
}

bool KeyCaptureView::handleKey(const QKeyEvent& event)
{
    const auto code = NativeKeyCode::of(event);
    if (!code) {
        return false;
    }
    // Tested before the press check below, because releases of these keys are reported and
    // swallowed too.
    if (KeyClassifier::isModifierOrLock(event)) {
        return handleModifier(event, *code);
    }
    // A key already held down when capture starts sends only repeats and a release, so it is not
    // taken as the choice.
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) {
        return false;
    }
    const quint16 captured = *code;
    QMetaObject::invokeMethod(
        this,
        [this, captured] {
            setLastEventInfo(QStringLiteral("keyDown keyCode=%1").arg(captured));
            capture(captured, false);
        },
        Qt::QueuedConnection);
    return true;
}

bool KeyCaptureView::handleModifier(const QKeyEvent& event, quint16 code)
{
    const bool isModifier = ModifierKeyMapping::modifierFlag(code).has_value();
    // A key without a modifier flag counts as not pressed even on its KeyPress, so it is reported
    // but not captured.
    const bool pressed = isModifier && event.type() == QEvent::KeyPress;
    QMetaObject::invokeMethod(
        this,
        [this, code, isModifier, pressed] {
            setLastEventInfo(QStringLiteral("flagsChanged keyCode=%1 modifier=%2 pressed=%3")
                                 .arg(code)
                                 .arg(word(isModifier), word(pressed)));
        },
        Qt::QueuedConnection);
    if (pressed) {
        // Posted after the text above, so lastEventInfo is up to date before capturing ends.
        QMetaObject::invokeMethod(
            this, [this, code] { capture(code, true); }, Qt::QueuedConnection);
    }
    return true;
}

void KeyCaptureView::capture(quint16 code, bool usesFlags)
{
    // The order matters to listeners: a keyCodeChanged slot already reads the matching
    // usesFlagsChanged, and capturingChanged comes last, with both in place. Choosing the same key
    // again emits only capturingChanged, since the two setters return early.
    setUsesFlagsChanged(usesFlags);
    setKeyCode(code);
    setCapturing(false);
}
