#include "Models/Meetings/MeetingText.h"

#include <QHash>

#include <algorithm>

bool MeetingText::equal(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool MeetingText::equal(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a || equal(*a, *b);
}

bool MeetingText::equal(const QStringList& a, const QStringList& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](const QString& x, const QString& y) { return equal(x, y); });
}

size_t MeetingText::hash(const QString& text, size_t seed)
{
    return qHash(text.normalized(QString::NormalizationForm_C), seed);
}

size_t MeetingText::hash(const std::optional<QString>& text, size_t seed)
{
    return text ? hash(*text, seed) : qHash(-1, seed);
}
