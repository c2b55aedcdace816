#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A command line as bash takes it in, before the reader of shell lines looks at its words. Bash
// reads bytes: no character of a multi-byte one is special to it, so the line is read one code
// point at a time, never by user-perceived characters (a carriage return before a line feed, or a
// combining mark after a quote, are two things to bash). Pure; any thread.
namespace ShellLineText {

// The line's code points in order; none for a line bash could read otherwise than shown: one with
// a control character other than tab and line feed (a carriage return among them), or with a
// UTF-16 surrogate that pairs with nothing and so stands for no bytes at all.
std::optional<QStringList> characters(const QString& line);

// The line with every backslash-newline removed, as bash removes them before it reads the words
// (an escaped backslash before a line feed stays, with the line feed).
QString withoutContinuations(const QString& line);

} // namespace ShellLineText
