#pragma once

#include "Platform/AccessibleTree.h"

#include <QString>

#include <initializer_list>
#include <optional>

// The actuator's words for what the accessibility bus says of an element: the role pair
// ("AXButton", subrole), the cleaned label and the shown value. Reads never fail loudly: whatever
// is missing reads as absent.
namespace UIAttributes {

inline constexpr QStringView kSecretValue = u"\u2022\u2022\u2022\u2022";

struct Role
{
    QString role;
    QString subrole;
};

// The role pair of an AT-SPI role name ("push button" → AXButton); AXUnknown when unmapped.
Role roleOf(const QString& atspiRoleName);
// The role pair of an element: a single-line text is a text field, whatever its toolkit calls it.
Role roleOf(const AccessibleTree::ElementFacts& facts);
// Password fields: their text is never read, shown or sent.
bool isSecret(const QString& atspiRoleName);
// Whether the element's text contents are its value (text fields and documents).
bool hasTextValue(const QString& atspiRoleName);
// Drops private-use characters (U+E000–U+F8FF), trims; empty reads as absent.
std::optional<QString> clean(const QString& text);
// The value shown for an element; `text` is its text contents when it has a text value.
std::optional<QString> valueText(const AccessibleTree::ElementFacts& facts,
                                 const std::optional<QString>& text);
// A number as an integer when whole, else with three significant digits; "nan" when not finite.
QString number(double value);
// The role sets of the tree: what can be acted on, the structural containers (landmarks), what
// carries text, and rows ("AXRow", "AXCell", or the subrole "AXOutlineRow").
bool isInteractive(const QString& role);
bool isLandmark(const QString& role);
bool isTextual(const QString& role);
bool isRow(const QString& role, const QString& subrole);
// Whether the role is one of the names.
bool isOneOf(const QString& role, std::initializer_list<const char*> names);
// The role word shown in the tree: the subrole for the kept subroles, else the role, without "AX".
QString roleName(const Role& role);
// Cuts to `limit` graphemes with "…", line feeds shown as " ⏎ ", trimmed.
QString clip(const QString& text, int limit);

} // namespace UIAttributes
