/*
 * Builds key events that carry a native scan code and hands them straight to the widget, so its
 * handlers have run when press() or release() returns.
 */
#include "KeySender.h"

#include "Platform/NativeKeyCode.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

void send(QWidget& target, QEvent::Type type, const KeySender::Key& key, bool autoRepeat,
          Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(type, key.qtKey, modifiers, NativeKeyCode::toNativeScanCode(key.code), 0, 0, key.text,
                    autoRepeat);
    QCoreApplication::sendEvent(&target, &event);
}

} // namespace

void KeySender::press(QWidget& target, const Key& key, bool autoRepeat, Qt::KeyboardModifiers modifiers)
{
    send(target, QEvent::KeyPress, key, autoRepeat, modifiers);
}

void KeySender::release(QWidget& target, const Key& key, Qt::KeyboardModifiers modifiers)
{
    send(target, QEvent::KeyRelease, key, false, modifiers);
}

void KeySender::flushQueuedCalls()
{
    // Delivers just the queued slot and method calls, for all receivers; other kinds of posted
    // events stay in the queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}
