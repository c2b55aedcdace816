#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Texts of the meeting records compare as the user reads them: equal when they hold the same
// characters under Unicode canonical equivalence, whatever their normalisation form; letter case
// counts and nothing is trimmed. Hashes agree with that equality.
class MeetingText
{
public:
    static bool equal(const QString& a, const QString& b);
    static bool equal(const std::optional<QString>& a, const std::optional<QString>& b);
    static bool equal(const QStringList& a, const QStringList& b);
    static size_t hash(const QString& text, size_t seed = 0);
    static size_t hash(const std::optional<QString>& text, size_t seed = 0);
};
