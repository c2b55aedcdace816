/*
 * Decides by the event's Qt key code alone, so a press and its release get the same answer and a
 * key outside the list counts as ordinary.
 */
#include "Shared/Components/System/KeyClassifier.h"

#include <QKeyEvent>

bool KeyClassifier::isModifierOrLock(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}
