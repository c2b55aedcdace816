/*
 * Splits one request into command, task number, project and text, and yields none when no command
 * word is left. The strict number reader serves the "@" suffix here and the server's process ids
 * and wait times.
 */
#include "Services/CodingAgents/TerminalTool/TerminalToolRequest.h"

#include "Core/Base/Blanks.h"

#include <QStringList>

// Checks the characters before toInt, which would let surrounding blanks through; toInt then only
// guards the range. "+7" gives 7, while " 7", "-" and "2147483648" give none.
std::optional<int> TerminalToolRequest::decimal(const QString& text)
{
    qsizetype digits = 0;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        digits = 1;
    }
    if (digits == text.size()) {
        return std::nullopt;
    }
    for (qsizetype i = digits; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<TerminalToolRequest> TerminalToolRequest::parse(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only closing lines go, so an "END" inside the text stays.
    while (!lines.isEmpty() && (lines.back().isEmpty() || lines.back() == QLatin1String("END"))) {
        lines.removeLast();
    }
    if (lines.isEmpty()) {
        return std::nullopt;
    }
    // "Send@3", "web", "hello" gives command "send", task 3, project "web" and text "hello".
    // Leading "@" signs are skipped, and "send@x" keeps its command but has no task number.
    QString first = Blanks::trimmed(lines.front());
    qsizetype lead = 0;
    while (lead < first.size() && first.at(lead) == QLatin1Char('@')) {
        ++lead;
    }
    first = first.mid(lead);
    if (first.isEmpty()) {
        return std::nullopt;
    }
    TerminalToolRequest request;
    const qsizetype at = first.indexOf(QLatin1Char('@'));
    request.command = (at < 0 ? first : first.left(at)).toLower();
    if (at >= 0) {
        request.taskID = decimal(first.mid(at + 1));
    }
    if (lines.size() > 1) {
        const QString project = Blanks::trimmed(lines.at(1));
        if (!project.isEmpty()) {
            request.project = project;
        }
    }
    if (lines.size() > 2) {
        // The text starts at the third line even when the project line is blank.
        request.text = lines.mid(2).join(QLatin1Char('\n')).trimmed();
    }
    return request;
}

QString TerminalToolRequest::usage()
{
    return QStringLiteral(
        "kestro-terminal list | send <проект> <текст> | last <проект> | wait <проект> [секунд] | "
        "watch <проект> | unwatch <проект>\n"
        "kestro-terminal paste \"<текст>\" — вставить в поле в фокусе переднего окна (без Enter) | "
        "screen — что в переднем окне\n"
        "kestro-terminal task start \"<задача>\" | task add <номер> \"<текст>\" | task status | "
        "task result <номер> | task stop <номер>");
}
