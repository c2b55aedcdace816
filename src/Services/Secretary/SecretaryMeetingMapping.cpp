/*
 * Turns a decoded server record into the Meeting the application works with. The speakers are
 * mapped first, which fills a table from speaker id to person; report, transcript and segments
 * then look people up in it and refer to them by their initials. Missing optional fields become
 * defaults or empty values, so a sparse record still gives a complete Meeting. Text shortening,
 * initials and date parsing are separate helpers without state.
 */
#include "Services/Secretary/SecretaryMeetingMapping.h"

#include "Core/Base/GraphemeCount.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

namespace {

using Record = SecretaryMeetingRecord;

// Runs of spaces yield no empty words, so a blank text gives an empty list; callers must check
// before taking an element.
QStringList words(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool isTrimmed(char32_t codePoint)
{
    return QChar::isPunct(codePoint) || QChar::category(codePoint) == QChar::Separator_Space ||
           codePoint == U'\t';
}

QString trimPunctuationAndBlanks(const QString& text)
{
    // Works on whole code points, so a character stored as a surrogate pair is classified and kept
    // or dropped as one. A text of nothing but punctuation and blanks ends with first equal to
    // last and gives an empty string.
    const QList<uint> codePoints = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = codePoints.size();
    while (first < last && isTrimmed(codePoints.at(first))) {
        ++first;
    }
    while (last > first && isTrimmed(codePoints.at(last - 1))) {
        --last;
    }
    const QList<uint> kept = codePoints.mid(first, last - first);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

// Besides returning the list in the record's order, fills people, which the later steps depend on.
// The initials stored here double as the key that ties lines, segments and tasks to a participant.
QList<MeetingPerson> participants(const QList<Record::Speaker>& speakers,
                                  QHash<QString, MeetingPerson>& people)
{
    QList<MeetingPerson> result;
    for (qsizetype i = 0; i < speakers.size(); ++i) {
        const Record::Speaker& speaker = speakers.at(i);
        MeetingPerson person;
        if (speaker.label == QLatin1String("Me")) {
            person = {SecretaryMeetingMapping::meKey(),
                      speaker.displayName.value_or(QCoreApplication::translate("SecretaryAPIClient", "Вы")),
                      SecretaryMeetingMapping::kPalette[0]};
        } else {
            const QStringList labelWords = words(speaker.label);
            // The last word of the label serves as the number, so "Speaker 2" gives "2"; a blank
            // label falls back to the position counted from 1.
            const QString number = labelWords.isEmpty() ? QString::number(i + 1) : labelWords.last();
            const QString initials =
                speaker.displayName
                    ? SecretaryMeetingMapping::initials(*speaker.displayName)
                    : QCoreApplication::translate("SecretaryMeetingMapping", "С%1").arg(number);
            // The colour follows the position, shifted by one so that the first speaker does not
            // take kPalette[0], the colour of "Me"; the remainder wraps round when speakers
            // outnumber colours.
            person = {initials,
                      speaker.displayName.value_or(
                          QCoreApplication::translate("SecretaryAPIClient", "Спикер %1").arg(number)),
                      SecretaryMeetingMapping::kPalette[(i + 1) % SecretaryMeetingMapping::kPalette.size()]};
        }
        result.append(person);
        // With a repeated id the later speaker replaces the earlier one in the table, though both
        // stay in the list.
        people.insert(speaker.id, person);
    }
    return result;
}

QString speakerKey(const std::optional<QString>& speakerId, const QHash<QString, MeetingPerson>& people)
{
    // An absent or unknown speaker gives an empty key, so the line is kept without an owner.
    if (!speakerId || !people.contains(*speakerId)) {
        return QString();
    }
    return people.value(*speakerId).initials;
}

QList<TranscriptLine> transcript(const Record& record, const QHash<QString, MeetingPerson>& people)
{
    QList<TranscriptLine> lines;
    for (qsizetype j = 0; j < record.segments.size(); ++j) {
        const Record::Segment& segment = record.segments.at(j);
        lines.append({j, segment.startMs / 1000, speakerKey(segment.speakerId, people), segment.text});
    }
    // The live text is only a fallback for a record without segments; the two are never mixed.
    if (!lines.isEmpty() || !record.liveTranscript || record.liveTranscript->isEmpty()) {
        return lines;
    }
    const QStringList pieces = record.liveTranscript->split(QStringLiteral("\n\n"));
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        // The live text carries no times or speakers, so each piece between blank lines starts at
        // 0 with an empty key.
        lines.append({k, 0, QString(), pieces.at(k)});
    }
    return lines;
}

QList<SpeakerSegment> speakerSegments(const Record& record, const QHash<QString, MeetingPerson>& people)
{
    QList<SpeakerSegment> segments;
    for (const Record::Segment& segment : record.segments) {
        // Unlike the transcript, segments without a known speaker are left out.
        if (!segment.speakerId || !people.contains(*segment.speakerId)) {
            continue;
        }
        const qint64 start = segment.startMs / 1000;
        // Division drops the fraction, so a short segment could end where it starts. From 1500 to
        // 1900 ms both ends become 1, and the end is raised to 2, keeping every segment at least
        // one second long.
        segments.append({people.value(*segment.speakerId).initials, start,
                         std::max(start + 1, segment.endMs / 1000),
                         SecretaryMeetingMapping::shortQuote(segment.text)});
    }
    return segments;
}

MeetingReport report(const Record& record, const QHash<QString, MeetingPerson>& people)
{
    // Precondition: record.summary is set; meeting() checks it before calling.
    const Record::Summary& summary = *record.summary;
    MeetingReport built;
    built.overview = summary.summaryText;
    built.decisions = summary.decisions.value_or(QStringList());
    for (const Record::Task& task : record.actionItems) {
        built.tasks.append({task.id, task.title,
                            SecretaryMeetingMapping::assignee(task.assigneeHint, record.speakers, people),
                            task.isDone, task.dueHint});
    }
    built.openQuestions = summary.openQuestions.value_or(QStringList());
    built.keyPoints = summary.keyPoints.value_or(QStringList());
    built.keywords = summary.keywords.value_or(QStringList());
    for (const Record::SummaryPoint& point : summary.summaryPoints.value_or(QList<Record::SummaryPoint>())) {
        built.summaryPoints.append({point.text, point.startS});
    }
    for (const Record::ProtocolItem& item : summary.protocolItems.value_or(QList<Record::ProtocolItem>())) {
        built.protocolItems.append({item.title, item.startS, item.context.value_or(QString()),
                                    item.actions.value_or(QString()), item.responsible.value_or(QString()),
                                    item.deadline.value_or(QString())});
    }
    return built;
}

QList<MeetingChapter> chapters(const Record& record)
{
    QList<MeetingChapter> result;
    // Both levels are optional and are dereferenced below, so either one missing ends here with an
    // empty list.
    if (!record.summary || !record.summary->chapters) {
        return result;
    }
    for (const Record::Chapter& chapter : *record.summary->chapters) {
        result.append({chapter.startS, chapter.title});
    }
    return result;
}

} // namespace

const QString& SecretaryMeetingMapping::meKey()
{
    // Not passed through translate(), unlike the display name, so the key stays the same in every
    // interface language and can be compared.
    static const QString key = QStringLiteral("Вы");
    return key;
}

Meeting SecretaryMeetingMapping::meeting(const SecretaryMeetingRecord& record, const QDateTime& now)
{
    QHash<QString, MeetingPerson> people;
    Meeting built;
    built.id = record.publicRef;
    built.title = record.title.value_or(QCoreApplication::translate("SecretaryAPIClient", "Без названия"));
    // The creation time stands in only for an absent start time. A start time that is present but
    // cannot be parsed goes straight to now.
    built.startedAt = parseDate(record.startedAt.value_or(record.createdAt)).value_or(now);
    built.durationSeconds = record.durationSeconds.value_or(0);
    // Must come before report, transcript and segments, which would otherwise find an empty table
    // and lose their speakers.
    built.participants = participants(record.speakers, people);
    // The sharer is set for read-only records alone; a sharedBy in any other record is ignored.
    if (record.readOnly.value_or(false)) {
        built.sharedBy =
            record.sharedBy.value_or(QCoreApplication::translate("SecretaryAPIClient", "Автор записи"));
    }
    if (record.summary) {
        built.report = report(record, people);
    }
    built.transcript = transcript(record, people);
    built.segments = speakerSegments(record, people);
    built.chapters = chapters(record);
    built.myNotes = record.notes.value_or(QString());
    const QString& status = record.status;
    built.isProcessing = status == QLatin1String("queued") || status == QLatin1String("processing");
    // Reads built.report, so it must follow the report step. A "processing" record that already
    // has a report is processing but not transcribing; a "recording" one without a report is the
    // reverse.
    built.isTranscribing = (built.isProcessing || status == QLatin1String("recording") ||
                            status == QLatin1String("awaiting_upload")) &&
                           !built.report;
    built.reportStale = record.reportStale.value_or(false);
    built.shareURL = record.shareUrl;
    return built;
}

QString SecretaryMeetingMapping::initials(const QString& name)
{
    // Two words at most count: "speaker number two" gives "SN".
    const QStringList parts = words(name).mid(0, 2);
    if (parts.isEmpty()) {
        return QStringLiteral("?");
    }
    QString result;
    for (const QString& word : parts) {
        result += leftGraphemes(word, 1).toUpper();
    }
    return result;
}

QString SecretaryMeetingMapping::shortQuote(const QString& text)
{
    constexpr qsizetype kLimit = 60;
    // The limit counts graphemes, while the sizes compared next are UTF-16 units; equal sizes mean
    // that nothing was cut, and the text is returned untouched.
    QString cut = leftGraphemes(text, kLimit);
    if (cut.size() == text.size()) {
        return text;
    }
    // Goes back to the last space so that no word is left in half; a cut without a space is kept
    // whole. Trimming then keeps a comma or blank from standing before the ellipsis.
    const qsizetype space = cut.lastIndexOf(QLatin1Char(' '));
    if (space >= 0) {
        cut.truncate(space);
    }
    return trimPunctuationAndBlanks(cut) + QStringLiteral("…");
}

QString SecretaryMeetingMapping::assignee(const std::optional<QString>& hint,
                                          const QList<SecretaryMeetingRecord::Speaker>& speakers,
                                          const QHash<QString, MeetingPerson>& people)
{
    if (!hint || hint->isEmpty()) {
        return QString();
    }
    const bool hasMe = std::any_of(speakers.begin(), speakers.end(),
                                   [](const Record::Speaker& s) { return s.label == QLatin1String("Me"); });
    // Needed before the search: a "Вы" hint need not equal the speaker's label "Me" or a display
    // name, so the loop could miss it.
    if (hasMe && (*hint == QStringLiteral("Вы") || *hint == QLatin1String("Me"))) {
        return meKey();
    }
    for (const Record::Speaker& speaker : speakers) {
        // The first speaker matching by label or name wins; an absent name matches no hint. If
        // nobody matches, the hint itself is returned, so the task still shows whom the server
        // named.
        if (speaker.label == *hint || speaker.displayName == *hint) {
            return people.contains(speaker.id) ? people.value(speaker.id).initials : *hint;
        }
    }
    return *hint;
}

std::optional<QDateTime> SecretaryMeetingMapping::parseDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(?:(Z)|([+-])(\d{2}):(\d{2}))$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // Padding and cutting to three digits reads the fraction as milliseconds: "5" becomes 500,
    // "123456" becomes 123, and no fraction becomes 0.
    const int milliseconds = (match.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(number(4), number(5), number(6), milliseconds);
    const int offsetHours = match.captured(8).isEmpty() ? number(10) : 0;
    const int offsetMinutes = match.captured(8).isEmpty() ? number(11) : 0;
    // The pattern checks only digit counts, so month 13 or minute 75 gets as far as this and is
    // refused here.
    if (!date.isValid() || !time.isValid() || offsetHours > 23 || offsetMinutes > 59) {
        return std::nullopt;
    }
    // With "Z" the sign group is empty and both offsets are 0, so the sign has no effect. For
    // "12:00:00+03:00" the offset is 10800 seconds and the result is 09:00:00 UTC.
    const int sign = match.captured(9) == QLatin1String("-") ? -1 : 1;
    const QDateTime local(date, time, QTimeZone(sign * (offsetHours * 3600 + offsetMinutes * 60)));
    return local.toUTC();
}
