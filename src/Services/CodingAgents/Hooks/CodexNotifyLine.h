#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Codex's top-level `notify` line in its config.toml: an array of double-quoted strings, the program
// Codex runs at the end of a turn and its arguments. The hook installer changes this one line and
// nothing else of the file, and keeps the user's own strings exactly as they were written (their
// escapes included), so that taking the hook out again gives back the line the user had.
namespace CodexNotifyLine {

struct Found
{
    qsizetype start = 0; // where the line begins in the text
    QString text;        // the line, without its line feed
};

// The first `notify = …` line before any table header; none when there is none.
std::optional<Found> find(const QString& toml);

// The array's strings as written, quotes and escapes kept; none for a line that is not one array
// of double-quoted strings (a trailing comment is allowed).
std::optional<QStringList> tokens(const QString& line);
// The same strings decoded.
std::optional<QStringList> items(const QString& line);
// One string written as a TOML basic string.
QString quoted(const QString& item);

// "notify = [ <tokens> ]", with the old line's trailing comment.
QString written(const QStringList& tokens, const QString& oldLine);
// The text with the found line replaced by `line`; an empty `line` removes it with its line feed.
QString replaced(const QString& toml, const Found& found, const QString& line);

} // namespace CodexNotifyLine
