#pragma once

#include <QString>
#include <QWidget>

// Sends a key event to a widget the way Qt delivers a physical key: with the key's native code.
class KeySender
{
public:
    struct Key
    {
        int qtKey;
        quint16 code;
        QString text;
    };

    static void press(QWidget& target, const Key& key, bool autoRepeat = false,
                      Qt::KeyboardModifiers modifiers = {});
    static void release(QWidget& target, const Key& key, Qt::KeyboardModifiers modifiers = {});
    static void flushQueuedCalls();
};
