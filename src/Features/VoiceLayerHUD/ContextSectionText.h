#pragma once

#include "Services/ContextEngine/ContextRecords.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The texts of the context inspector, made from a snapshot and the event log. Row values are
// nothing where the row is left out.
namespace ContextSectionText {

inline constexpr qsizetype kSelectionCharacters = 300;
inline constexpr qsizetype kFocusedTextCharacters = 300;
inline constexpr qsizetype kProcessLines = 12;
inline constexpr qsizetype kChangedPaths = 6;
inline constexpr qsizetype kRecentFiles = 5;
inline constexpr qsizetype kScreenLines = 12;

// The path with the user's home folder at its start written "~"; any other path unchanged.
QString abbreviated(const QString& path, const QString& home);
// The text with its %XX escapes decoded, or nothing when an escape is malformed or the bytes are
// not UTF-8.
std::optional<QString> percentDecoded(const QString& text);
// The time of day, hours to seconds, in local time.
QString timeOfDay(const QDateTime& at);

// "Приложение": the name and the identity in parentheses, whichever are present.
std::optional<QString> application(const ContextSnapshot& snapshot);
// "Документ": percent-decoded where that works, else as it is.
std::optional<QString> document(const ContextSnapshot& snapshot);
// "Выделено": the first 300 characters; "Текст": the last 300.
std::optional<QString> selection(const ContextSnapshot& snapshot);
std::optional<QString> focusedText(const ContextSnapshot& snapshot);
// "AX за 0.123 с · 14:03:27".
QString accessibilityTiming(const ContextSnapshot& snapshot);
// The first 12 processes, indented two spaces per level; shells followed by their folder.
QStringList processLines(const ContextSnapshot& snapshot, const QString& home);
// "Git": "main · изменено 3"; "Изменены": the first 6 paths, one per line.
std::optional<QString> git(const ContextSnapshot& snapshot);
std::optional<QString> changed(const ContextSnapshot& snapshot);
// "Недавно": the first 5 files, "name — N с назад" with whole seconds before `now`.
std::optional<QString> recent(const ContextSnapshot& snapshot, const QDateTime& now);
// "12 строк за 0.84 с · последние:" and the last 12 lines.
std::optional<QString> screenTiming(const ContextSnapshot& snapshot);
std::optional<QString> screenText(const ContextSnapshot& snapshot);
// The values of one event line: time of day, application, kind, detail.
QStringList eventParts(const ContextEvent& event);

} // namespace ContextSectionText
