#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Reading the parameters of a UI action as the assistant sends them: numbers may arrive as
// numeric strings, element numbers as "[12]", key combinations as "cmd+shift+t".
namespace UIActionParams {

// A JSON number, or a string that is one whole float with no blanks around it; nothing otherwise.
std::optional<double> number(const QJsonObject& params, const QString& key);
// A JSON number truncated towards zero, or a string that is a decimal integer with an optional
// sign once "[", "]" and spaces are stripped from its ends. Nothing when absent, not finite or out
// of the int range.
std::optional<int> integer(const QJsonObject& params, const QString& key);
// The element number: "el" when present (a null "el" means none), else "element".
std::optional<int> element(const QJsonObject& params);
// A finite double converted to int when it fits; nothing otherwise.
std::optional<int> checkedInt(double value);

// One parsed key combination: X keysyms of the modifiers and of the key.
struct KeyCombination
{
    QList<unsigned long> modifiers;
    unsigned long key = 0;
};

// "cmd+shift+t" → Control, Shift, t. Lower-cased, split on "+" (empty pieces dropped), each
// piece trimmed of spaces and tabs; cmd/command/⌘ and ctrl/control/⌃ mean Control (the shortcut
// key of this desktop), shift/⇧ Shift, alt/option/opt/⌥ Alt, fn is accepted and adds nothing;
// every other token is the key, the last one winning. Nothing without a key or with a key name
// outside the table.
std::optional<KeyCombination> parseKeys(const QString& text);
// The keysym of a key name ("return", "f5", "a", "-"); nothing when unknown.
std::optional<unsigned long> keysym(const QString& name);

} // namespace UIActionParams
