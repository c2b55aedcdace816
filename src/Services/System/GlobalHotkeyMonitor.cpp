#include "Services/System/GlobalHotkeyMonitor.h"

#include "Platform/KeyEventSource.h"
#include "Platform/ModifierKeyMapping.h"
#include "Platform/NativeKeyCode.h"

#include "Core/Base/LogCategory.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <utility>

KESTRO_LOGGING_CATEGORY(lcHotkey, "Hotkey")

namespace {

quint32 modifierFlags(Qt::KeyboardModifiers modifiers)
{
    quint32 flags = 0;
    flags |= modifiers.testFlag(Qt::ShiftModifier) ? ModifierKeyMapping::kShiftFlag : 0;
    flags |= modifiers.testFlag(Qt::ControlModifier) ? ModifierKeyMapping::kControlFlag : 0;
    flags |= modifiers.testFlag(Qt::AltModifier) ? ModifierKeyMapping::kAltFlag : 0;
    flags |= modifiers.testFlag(Qt::MetaModifier) ? ModifierKeyMapping::kSuperFlag : 0;
    return flags;
}

// A chord the desktop or the companion owns: the key pressed with it is not a push-to-talk press.
bool isShortcutChord(quint32 held)
{
    constexpr quint32 controlAlt = ModifierKeyMapping::kControlFlag | ModifierKeyMapping::kAltFlag;
    return (held & ModifierKeyMapping::kSuperFlag) || (held & controlAlt) == controlAlt;
}

} // namespace

GlobalHotkeyMonitor::GlobalHotkeyMonitor(KeyEventSource& source, QObject* parent)
    : QObject(parent), m_source(source), m_holdTimer(new QTimer(this))
{
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(kModifierHoldMs);
    connect(m_holdTimer, &QTimer::timeout, this, &GlobalHotkeyMonitor::holdCounted);
}

GlobalHotkeyMonitor::~GlobalHotkeyMonitor()
{
    stop();
}

void GlobalHotkeyMonitor::start(quint16 keyCode, bool usesFlagsChanged, Callback onDownPrologue,
                                Callback onDown, Callback onUp, Callback onPressDropped)
{
    if (m_watching && m_installedKeyCode == keyCode && m_installedUsesFlags == usesFlagsChanged) {
        return;
    }
    stop();
    m_installedKeyCode = keyCode;
    m_installedUsesFlags = usesFlagsChanged;
    if (usesFlagsChanged && !ModifierKeyMapping::modifierFlag(keyCode)) {
        return;
    }
    m_onDownPrologue = std::move(onDownPrologue);
    m_onDown = std::move(onDown);
    m_onUp = std::move(onUp);
    m_onPressDropped = std::move(onPressDropped);
    const bool sourceListening = m_source.acquire();
    if (!sourceListening) {
        qCWarning(lcHotkey) << "This session lets no application watch keys: the push-to-talk key works only"
                               " inside Kestro's windows";
    }
    m_connection = connect(&m_source, &KeyEventSource::keyEvent, this, &GlobalHotkeyMonitor::handle);
    if (!usesFlagsChanged || !sourceListening) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    m_watching = true;
    // Said on every start, the resume after each paste included: a press before it is not seen.
    qCInfo(lcHotkey) << "Watching the push-to-talk key" << keyCode;
}

void GlobalHotkeyMonitor::stop()
{
    if (m_modifierPress == ModifierPress::Pending && m_onPressDropped) {
        m_onPressDropped();
    }
    if (m_watching) {
        QCoreApplication::instance()->removeEventFilter(this);
        disconnect(m_connection);
        m_source.release();
    }
    m_watching = false;
    m_installedKeyCode.reset();
    m_installedUsesFlags.reset();
    m_onDownPrologue = {};
    m_onDown = {};
    m_onUp = {};
    m_onPressDropped = {};
    m_pressReported = false;
    m_pressRefused = false;
    m_pressConsumed = false;
    m_modifierPress = ModifierPress::None;
    m_holdTimer->stop();
}

void GlobalHotkeyMonitor::handle(const KeyEvent& event)
{
    if (!m_watching) {
        return;
    }
    if (*m_installedUsesFlags) {
        handleFlagsMode(event);
    } else if (event.keyCode == m_installedKeyCode) {
        handleKeyMode(event);
    }
}

void GlobalHotkeyMonitor::handleKeyMode(const KeyEvent& event)
{
    if (!event.pressed) {
        // A reported press is always ended, whatever is held by now. A release whose press went
        // unseen (the key went down while the monitor was paused around a paste) is reported too,
        // unless a shortcut's modifiers are held: such a press was no push-to-talk press.
        const bool paired = std::exchange(m_pressReported, false);
        const bool refused = std::exchange(m_pressRefused, false);
        if (paired || (!refused && !isShortcutChord(event.heldModifiers))) {
            queue(m_onUp);
        }
        return;
    }
    if (event.autoRepeat || m_pressReported) {
        return;
    }
    if (isShortcutChord(event.heldModifiers)) {
        m_pressRefused = true;
        return;
    }
    m_pressReported = true;
    if (m_onDownPrologue) {
        m_onDownPrologue();
    }
    queue(m_onDown);
}

void GlobalHotkeyMonitor::handleFlagsMode(const KeyEvent& event)
{
    if (event.keyCode != m_installedKeyCode) {
        if (event.pressed && !event.autoRepeat && m_modifierPress == ModifierPress::Pending) {
            m_holdTimer->stop();
            m_modifierPress = ModifierPress::Shortcut;
            qCInfo(lcHotkey) << "The push-to-talk key is part of a shortcut: no dictation";
            if (m_onPressDropped) {
                m_onPressDropped();
            }
        }
        return;
    }
    if (event.pressed) {
        if (!event.autoRepeat && m_modifierPress == ModifierPress::None) {
            m_modifierPress = ModifierPress::Pending;
            m_holdTimer->start();
            if (m_onDownPrologue) {
                m_onDownPrologue();
            }
        }
        return;
    }
    // A release whose press went unseen (held across a pause) ends the press it may have started.
    const ModifierPress press = std::exchange(m_modifierPress, ModifierPress::None);
    m_holdTimer->stop();
    if (press == ModifierPress::Shortcut) {
        return;
    }
    if (press == ModifierPress::Pending) {
        queue(m_onDown);
    }
    queue(m_onUp);
}

void GlobalHotkeyMonitor::holdCounted()
{
    if (m_modifierPress != ModifierPress::Pending) {
        return;
    }
    m_modifierPress = ModifierPress::Reported;
    queue(m_onDown);
}

void GlobalHotkeyMonitor::queue(const Callback& callback)
{
    if (!callback) {
        return;
    }
    QMetaObject::invokeMethod(this, callback, Qt::QueuedConnection);
}

bool GlobalHotkeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!m_watching || key->isAutoRepeat()) {
        return false;
    }
    const std::optional<quint16> keyCode = NativeKeyCode::of(*key);
    const bool pressed = event->type() == QEvent::KeyPress;
    if (keyCode != m_installedKeyCode) {
        // Without the desktop source, the keys of own windows tell a modifier's shortcuts apart.
        if (keyCode && !m_source.isListening() && pressed && *m_installedUsesFlags) {
            handle(KeyEvent{*keyCode, true, false, modifierFlags(key->modifiers())});
        }
        return false;
    }
    // The same event passes this filter once per object it travels through: only a press and the
    // release that ends it are reported, each once.
    const bool pressOpen =
        *m_installedUsesFlags ? m_modifierPress != ModifierPress::None : m_pressReported || m_pressRefused;
    if (!m_source.isListening() && (pressed ? !pressOpen : pressOpen)) {
        handle(KeyEvent{*m_installedKeyCode, pressed, false, modifierFlags(key->modifiers())});
    }
    return !*m_installedUsesFlags && keepsFromWidgets(pressed, key->modifiers());
}

bool GlobalHotkeyMonitor::keepsFromWidgets(bool pressed, Qt::KeyboardModifiers modifiers)
{
    if (pressed) {
        m_pressConsumed = !isShortcutChord(modifierFlags(modifiers));
        return m_pressConsumed;
    }
    const bool consume = m_pressConsumed;
    m_pressConsumed = false;
    return consume;
}
