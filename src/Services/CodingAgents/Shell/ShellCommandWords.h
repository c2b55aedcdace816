#pragma once

#include "Services/CodingAgents/Shell/ShellCommandParser.h"

#include <QList>
#include <QString>

// What the reader of shell lines asks of single words, as bash reads them.
namespace ShellCommandParser {

// Only "0" to "9", at least one.
bool isAsciiDigits(const QString& text);
// What a ">&" or "<&" takes when its word is a descriptor ("2"), "-" or a descriptor moved ("3-"):
// no file. Any other word names the file ">&" writes (bash; dash refuses it).
bool duplicatesDescriptor(const Word& word);
// Whether the words the reading passes over before the program word (keywords, assignments) are
// what bash takes them for: a quoted or escaped keyword is a program to bash ("\time ls" runs
// time), and so is an assignment whose name or "=" is quoted or expanded.
bool prefixIsLiteral(const QList<Word>& words);
// What may stand in "${…}" without evaluating anything: a name, a positional or special parameter.
bool isParameterName(const QString& name);

} // namespace ShellCommandParser
