/*
 * Filters the key events of the whole application through an event filter on qApp and turns those
 * of the watched key into queued callbacks. The constructor and update() both end in install(),
 * which may decline; m_filtering records whether the filter is in place and lets remove() run at
 * any time.
 */
#include "Shared/Components/System/KeyboardMonitorView.h"

#include "Platform/ModifierKeyMapping.h"
#include "Platform/NativeKeyCode.h"

#include <QApplication>
#include <QKeyEvent>

KeyboardMonitorView::KeyboardMonitorView(quint16 keyCode, bool usesFlagsChanged, Callback onKeyDown,
                                         Callback onKeyUp, QWidget* parent)
    : QWidget(parent), m_keyCode(keyCode), m_usesFlagsChanged(usesFlagsChanged),
      m_onKeyDown(std::move(onKeyDown)), m_onKeyUp(std::move(onKeyUp))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(0, 0);
    install();
}

KeyboardMonitorView::~KeyboardMonitorView()
{
    remove();
}

void KeyboardMonitorView::update(quint16 keyCode, bool usesFlagsChanged)
{
    if (keyCode == m_keyCode && usesFlagsChanged == m_usesFlagsChanged) {
        return;
    }
    // The old filter goes first: install() may decline the new key, and the old filter would then
    // stay in place with isWatching() still true.
    remove();
    m_keyCode = keyCode;
    m_usesFlagsChanged = usesFlagsChanged;
    install();
}

void KeyboardMonitorView::install()
{
    if (m_usesFlagsChanged && !ModifierKeyMapping::modifierFlag(m_keyCode)) {
        return;
    }
    qApp->installEventFilter(this);
    m_filtering = true;
}

void KeyboardMonitorView::remove()
{
    if (!m_filtering) {
        return;
    }
    qApp->removeEventFilter(this);
    m_filtering = false;
}

bool KeyboardMonitorView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    // False lets other keys travel on to their widgets; the true at the end stops the watched one.
    if (NativeKeyCode::of(*key) != m_keyCode) {
        return false;
    }
    // Holding a key sends repeats; they are swallowed below without a callback, so one hold gives
    // one down and one up.
    if (!key->isAutoRepeat()) {
        queue(event->type() == QEvent::KeyPress ? m_onKeyDown : m_onKeyUp);
    }
    return true;
}

void KeyboardMonitorView::queue(const Callback& callback)
{
    if (!callback) {
        return;
    }
    // The view may be gone when the call runs: then nothing is called.
    QMetaObject::invokeMethod(this, callback, Qt::QueuedConnection);
}
