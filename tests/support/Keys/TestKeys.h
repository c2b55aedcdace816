#pragma once

#include "KeySender.h"
#include "Platform/ModifierKeyMapping.h"

#include <QStringList>

// The keys the tests press, each with the native code Qt reports for it.
namespace TestKeys {

constexpr quint16 kSpaceCode = 57;
constexpr quint16 kACode = 30;

inline const KeySender::Key kSpace{Qt::Key_Space, kSpaceCode, QStringLiteral(" ")};
inline const KeySender::Key kA{Qt::Key_A, kACode, QStringLiteral("a")};
inline const KeySender::Key kEscape{Qt::Key_Escape, 1, QString()};
inline const KeySender::Key kCapsLock{Qt::Key_CapsLock, 58, QString()};
inline const KeySender::Key kLeftShift{Qt::Key_Shift, ModifierKeyMapping::kLeftShift, QString()};
inline const KeySender::Key kRightAlt{Qt::Key_Alt, ModifierKeyMapping::kRightAlt, QString()};

// What a key monitor reports for one press and release.
inline const QStringList kDownUp{QStringLiteral("down"), QStringLiteral("up")};

} // namespace TestKeys
