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

} // namespace

GlobalHotkeyMonitor::GlobalHotkeyMonitor(KeyEventSource& source, QObject* parent)
    : QObject(parent), m_source(source)
{}

GlobalHotkeyMonitor::~GlobalHotkeyMonitor()
{
    stop();
}

void GlobalHotkeyMonitor::start(quint16 keyCode, bool usesFlagsChanged, Callback onDownPrologue,
                                Callback onDown, Callback onUp)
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
    m_sourceListening = m_source.acquire();
    if (!m_sourceListening) {
        qCWarning(lcHotkey) << "This session lets no application watch keys: the push-to-talk key works only"
                               " inside Kestro's windows";
    }
    m_connection = connect(&m_source, &KeyEventSource::keyEvent, this, &GlobalHotkeyMonitor::handle);
    if (!usesFlagsChanged || !m_sourceListening) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    m_watching = true;
    // Said on every start, the resume after each paste included: a press before it is not seen.
    qCInfo(lcHotkey) << "Watching the push-to-talk key" << keyCode;
}

void GlobalHotkeyMonitor::stop()
{
    if (m_watching) {
        QCoreApplication::instance()->removeEventFilter(this);
        disconnect(m_connection);
        m_source.release();
    }
    m_watching = false;
    m_sourceListening = false;
    m_installedKeyCode.reset();
    m_installedUsesFlags.reset();
    m_onDownPrologue = {};
    m_onDown = {};
    m_onUp = {};
    m_pressReported = false;
    m_pressConsumed = false;
}

void GlobalHotkeyMonitor::handle(const KeyEvent& event)
{
    if (!m_watching || event.keyCode != m_installedKeyCode) {
        return;
    }
    if (*m_installedUsesFlags) {
        handleFlagsMode(event);
    } else {
        handleKeyMode(event);
    }
}

void GlobalHotkeyMonitor::handleKeyMode(const KeyEvent& event)
{
    if (!event.pressed) {
        // A reported press is always ended, whatever is held by now. A release whose press went
        // unseen (the key went down while the monitor was paused around a paste) is reported too,
        // unless Super is held: a press with Super was no push-to-talk press.
        const bool paired = std::exchange(m_pressReported, false);
        if (paired || !(event.heldModifiers & ModifierKeyMapping::kSuperFlag)) {
            queue(m_onUp);
        }
        return;
    }
    if (event.autoRepeat || m_pressReported || (event.heldModifiers & ModifierKeyMapping::kSuperFlag)) {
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
    if (event.pressed && !event.autoRepeat && !m_pressReported) {
        m_pressReported = true;
        queue(m_onDown);
        return;
    }
    if (!event.pressed) {
        m_pressReported = false;
        queue(m_onUp);
    }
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
    if (!m_watching || NativeKeyCode::of(*key) != m_installedKeyCode || key->isAutoRepeat()) {
        return false;
    }
    const bool pressed = event->type() == QEvent::KeyPress;
    // The same event passes this filter once per object it travels through: only a press and the
    // release that ends it are reported, each once.
    if (!m_sourceListening && (pressed || m_pressReported)) {
        handle(KeyEvent{*m_installedKeyCode, pressed, false, modifierFlags(key->modifiers())});
    }
    return !*m_installedUsesFlags && keepsFromWidgets(pressed, key->modifiers());
}

bool GlobalHotkeyMonitor::keepsFromWidgets(bool pressed, Qt::KeyboardModifiers modifiers)
{
    if (pressed) {
        m_pressConsumed = !modifiers.testFlag(Qt::MetaModifier);
        return m_pressConsumed;
    }
    const bool consume = m_pressConsumed;
    m_pressConsumed = false;
    return consume;
}
