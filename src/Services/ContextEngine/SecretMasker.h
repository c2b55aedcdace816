#pragma once

#include <QString>

// Hides passwords, PINs, tokens, keys and card numbers in a text before it leaves the machine or
// is shown: eight ordered rules, each replacing what it matches with four bullets; the keyword
// rule keeps the keyword and its separator. Pure and thread-safe.
namespace SecretMasker {

inline constexpr QStringView kMask = u"\u2022\u2022\u2022\u2022";

QString mask(const QString& text);

} // namespace SecretMasker
