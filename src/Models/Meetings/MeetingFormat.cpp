#include "Models/Meetings/MeetingFormat.h"

#include "Platform/Clipboard.h"
#include "Platform/LocaleDateText.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace {

const QString kMeetingMetaSeparator = QStringLiteral(" · ");
const QString kMeetingBullet = QStringLiteral("• ");

QString meetingText(const char* text)
{
    return QCoreApplication::translate("MeetingFormat", text);
}

QString weekdayDate(const QDateTime& date, const MeetingCalendar& calendar)
{
    return LocaleDateText::format(date, QStringLiteral("EEEdMMM"), calendar.locale, calendar.zone);
}

QString speakerName(const Meeting& meeting, const QString& key)
{
    const std::optional<MeetingPerson> person = meeting.person(key);
    return person ? person->name : key;
}

QString withStart(const QString& text, const std::optional<qint64>& start)
{
    return start ? text + QLatin1Char(' ') + MeetingFormat::clock(*start) : text;
}

void appendBullets(QStringList& lines, const char* heading, const QStringList& items)
{
    if (items.isEmpty()) {
        return;
    }
    lines << QString() << meetingText(heading);
    for (const QString& item : items) {
        lines << kMeetingBullet + item;
    }
}

void appendDetailedReport(QStringList& lines, const MeetingReport& report)
{
    if (!report.keywords.isEmpty()) {
        lines << QString()
              << meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "Ключевые слова:")) + QLatin1Char(' ') +
                     report.keywords.join(QStringLiteral(", "));
    }
    if (!report.summaryPoints.isEmpty()) {
        lines << QString() << meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "Краткое содержание:"));
        for (const MeetingSummaryPoint& point : report.summaryPoints) {
            lines << withStart(kMeetingBullet + point.text, point.start);
        }
    }
    if (report.protocolItems.isEmpty()) {
        return;
    }
    lines << QString() << meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "Протокол:"));
    for (const MeetingProtocolItem& item : report.protocolItems) {
        lines << QString() << withStart(item.title, item.start);
        for (const auto& [label, value] : MeetingFormat::protocolFields(item)) {
            lines << label + QStringLiteral(": ") + value;
        }
    }
}

} // namespace

QString MeetingFormat::clock(qint64 seconds)
{
    const qint64 total = std::max<qint64>(seconds, 0);
    const qint64 hours = total / 3600;
    const qint64 minutes = total % 3600 / 60;
    const qint64 rest = total % 60;
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

QString MeetingFormat::duration(qint64 seconds)
{
    const qint64 minutes = std::max<qint64>(1, std::llround(double(seconds) / 60.0));
    if (minutes < 60) {
        return meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "%1 мин")).arg(minutes);
    }
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0) {
        return meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "%1 ч")).arg(hours);
    }
    return meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "%1 ч %2 мин")).arg(hours).arg(rest);
}

QString MeetingFormat::participantsLabel(qint64 count)
{
    const qint64 r10 = count % 10;
    const qint64 r100 = count % 100;
    if (r10 == 1 && r100 != 11) {
        return meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "%1 участник")).arg(count);
    }
    if (r10 >= 2 && r10 <= 4 && (r100 < 12 || r100 > 14)) {
        return meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "%1 участника")).arg(count);
    }
    return meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "%1 участников")).arg(count);
}

QString MeetingFormat::dayWord(const QDateTime& date, const MeetingCalendar& calendar)
{
    const QDate day = calendar.dayOf(date);
    if (day == calendar.today()) {
        return meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "Сегодня"));
    }
    if (day == calendar.today().addDays(-1)) {
        return meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "Вчера"));
    }
    return weekdayDate(date, calendar);
}

QString MeetingFormat::dayWord(const QDateTime& date)
{
    return dayWord(date, MeetingCalendar::system());
}

QString MeetingFormat::dayLabel(const QDateTime& date, const MeetingCalendar& calendar)
{
    const QDate day = calendar.dayOf(date);
    const QString dayMonth =
        LocaleDateText::format(date, QStringLiteral("dMMM"), calendar.locale, calendar.zone);
    if (day == calendar.today()) {
        return meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "Сегодня, %1")).arg(dayMonth);
    }
    if (day == calendar.today().addDays(-1)) {
        return meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "Вчера, %1")).arg(dayMonth);
    }
    return weekdayDate(date, calendar);
}

QString MeetingFormat::dayLabel(const QDateTime& date)
{
    return dayLabel(date, MeetingCalendar::system());
}

QString MeetingFormat::shortTime(const QDateTime& date, const MeetingCalendar& calendar)
{
    return LocaleDateText::format(date, QStringLiteral("jm"), calendar.locale, calendar.zone);
}

QString MeetingFormat::rowMeta(const Meeting& meeting, const MeetingCalendar& calendar)
{
    QStringList parts{shortTime(meeting.startedAt, calendar), duration(meeting.durationSeconds)};
    if (meeting.sharedBy) {
        parts << meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "поделилась %1")).arg(*meeting.sharedBy);
    } else if (meeting.participants.size() > 1) {
        parts << participantsLabel(meeting.participants.size());
    }
    return parts.join(kMeetingMetaSeparator);
}

QString MeetingFormat::rowMeta(const Meeting& meeting)
{
    return rowMeta(meeting, MeetingCalendar::system());
}

QString MeetingFormat::fullMeta(const Meeting& meeting, const MeetingCalendar& calendar)
{
    QStringList parts{dayWord(meeting.startedAt, calendar), shortTime(meeting.startedAt, calendar),
                      duration(meeting.durationSeconds)};
    if (meeting.participants.size() > 1) {
        parts << participantsLabel(meeting.participants.size());
    }
    return parts.join(kMeetingMetaSeparator);
}

QString MeetingFormat::fullMeta(const Meeting& meeting)
{
    return fullMeta(meeting, MeetingCalendar::system());
}

std::optional<QString> MeetingFormat::reportText(const Meeting& meeting, const MeetingCalendar& calendar)
{
    if (!meeting.report) {
        return std::nullopt;
    }
    const MeetingReport& report = *meeting.report;
    QStringList lines{meeting.title, fullMeta(meeting, calendar)};
    if (report.isDetailed()) {
        appendDetailedReport(lines, report);
    } else {
        lines << QString() << report.overview;
        appendBullets(lines, QT_TRANSLATE_NOOP("MeetingFormat", "Решения:"), report.decisions);
    }
    if (!report.tasks.isEmpty()) {
        lines << QString() << meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "Задачи:"));
        for (const MeetingTask& task : report.tasks) {
            lines << taskLine(task, meeting);
        }
    }
    appendBullets(lines, QT_TRANSLATE_NOOP("MeetingFormat", "Без ответа:"), report.openQuestions);
    if (!report.isDetailed()) {
        appendBullets(lines, QT_TRANSLATE_NOOP("MeetingFormat", "Ключевые пункты:"), report.keyPoints);
    }
    return lines.join(QLatin1Char('\n'));
}

QString MeetingFormat::transcriptText(const Meeting& meeting, const MeetingCalendar& calendar)
{
    QStringList lines{meeting.title, fullMeta(meeting, calendar), QString()};
    for (const TranscriptLine& line : meeting.transcript) {
        lines << clock(line.at) + QLatin1Char(' ') + speakerName(meeting, line.speaker) +
                     QStringLiteral(": ") + line.text;
    }
    return lines.join(QLatin1Char('\n'));
}

QString MeetingFormat::taskLine(const MeetingTask& task, const Meeting& meeting)
{
    const QString who = speakerName(meeting, task.assignee);
    QString line = kMeetingBullet + task.text;
    if (!who.isEmpty()) {
        line += QStringLiteral(" — ") + who;
    }
    if (task.due && !task.due->isEmpty()) {
        line +=
            QStringLiteral(", ") + meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "срок: %1")).arg(*task.due);
    }
    return line;
}

QList<std::pair<QString, QString>> MeetingFormat::protocolFields(const MeetingProtocolItem& item)
{
    const QList<std::pair<QString, QString>> all{
        {meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "Контекст")), item.context},
        {meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "Действия")), item.actions},
        {meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "Ответственные")), item.responsible},
        {meetingText(QT_TRANSLATE_NOOP("MeetingFormat", "Сроки")), item.deadline}};
    QList<std::pair<QString, QString>> filled;
    for (const auto& field : all) {
        if (!field.second.isEmpty()) {
            filled << field;
        }
    }
    return filled;
}

void MeetingFormat::copy(const QString& text, Clipboard& clipboard)
{
    clipboard.setText(text);
}

void MeetingFormat::copyReport(const Meeting& meeting, Clipboard& clipboard)
{
    if (const std::optional<QString> text = reportText(meeting, MeetingCalendar::system())) {
        copy(*text, clipboard);
    }
}

void MeetingFormat::copyTranscript(const Meeting& meeting, Clipboard& clipboard)
{
    copy(transcriptText(meeting, MeetingCalendar::system()), clipboard);
}
