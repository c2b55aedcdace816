#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <variant>

// The scripts KDE's compositor runs for the window list: their texts are the application's own,
// with only validated values in them (the receiver's unique bus name, a window's X id or UUID, a
// number). They call the receiver's object back on the bus (`callDBus`), and feature-test the
// scripting interface, which Plasma 6 renamed (windowList and windowAdded where Plasma 5 has
// clientList and clientAdded).
namespace KWinWindowScripts {

inline constexpr const char* kReceiverPath = "/io/kestro/KWinWindows";
inline constexpr const char* kReceiverInterface = "io.kestro.KWinWindows";

// Whether the text is a unique bus name (":1.42"), the only receiver the scripts are given.
bool isUniqueName(const QString& name);

// The long-lived script: reports the listed windows (normal windows and dialogs) front to back
// with the active one's index, as JSON to the receiver's `Report`, at once and after every change,
// at most every 50 ms. Empty when the receiver is no unique name.
QByteArray report(const QString& receiver);

// An X window by its id, a native one by KWin's UUID.
using Target = std::variant<quint32, QUuid>;

enum class Command
{
    Activate,
    Close,
};

// A one-shot script: activates or closes the target window, then calls the receiver's `Done` with
// the number. Empty when the receiver is no unique name or the target is none (id 0, a null UUID).
QByteArray command(const QString& receiver, Command command, const Target& target, int number);

} // namespace KWinWindowScripts
