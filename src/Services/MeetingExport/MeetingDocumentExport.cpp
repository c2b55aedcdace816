/*
 * Makes a PDF of a meeting's report or transcript. exportDocument() refuses when the chosen text
 * does not exist, has reportDocument() or transcriptDocument() fill a MeetingDocumentBuilder,
 * prints the result to the temporary path of an ExportDestination and then commits it. Callers
 * learn only whether there was nothing to save or saving failed; the details go to the log. The
 * helpers above the printing step only add runs, in the order they are read.
 */
#include "Services/MeetingExport/MeetingDocumentExport.h"

#include "Core/Base/LogCategory.h"
#include "Models/Meetings/Meeting.h"
#include "Models/Meetings/MeetingCalendar.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Platform/LocaleDateText.h"
#include "Services/MeetingExport/ExportDestination.h"
#include "Services/MeetingExport/MeetingDocumentBuilder.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

KESTRO_LOGGING_CATEGORY(lcMeetingDocumentExport, "MeetingDocumentExport")

namespace {

using DocumentParagraph = MeetingDocumentBuilder::Paragraph;

// In points, like the font sizes, since the page is laid out at 72 dots per inch.
constexpr double kDocumentTopMargin = 48;
constexpr double kDocumentSideMargin = 54;

QString meetingMetaLine(const Meeting& meeting, const MeetingCalendar& calendar)
{
    QStringList parts{LocaleDateText::format(meeting.startedAt, QStringLiteral("yMMMMdjmm"), calendar.locale,
                                             calendar.zone),
                      MeetingFormat::duration(meeting.durationSeconds)};
    // Without participants the line ends after the duration, with no separator left over.
    if (!meeting.participants.isEmpty()) {
        QStringList names;
        for (const MeetingPerson& person : meeting.participants) {
            names.append(person.name);
        }
        parts.append(names.join(QStringLiteral(", ")));
    }
    return parts.join(QStringLiteral(" · "));
}

QString timeSuffix(const std::optional<qint64>& start)
{
    // Tests whether a start is present, not its value, so a start of 0 is still printed.
    return start ? QStringLiteral("  ") + MeetingFormat::clock(*start) : QString();
}

// A participant key resolved to the participant's name; the key itself when nobody has it.
QString personName(const Meeting& meeting, const QString& key)
{
    const std::optional<MeetingPerson> person = meeting.person(key);
    return person ? person->name : key;
}

QString documentTaskText(const Meeting& meeting, const MeetingTask& task)
{
    QStringList details;
    const QString name = personName(meeting, task.assignee);
    // The name is empty when the task has no assignee key that resolves to anything; the detail is
    // then left out rather than printed blank.
    if (!name.isEmpty()) {
        details.append(MeetingDocumentExport::tr("Исполнитель: %1").arg(name));
    }
    if (task.due && !task.due->isEmpty()) {
        details.append(MeetingDocumentExport::tr("Срок: %1").arg(*task.due));
    }
    // With both details the result is the task's text followed by "(assignee, due)" in one pair of
    // brackets; with none, no brackets appear.
    return details.isEmpty()
               ? task.text
               : task.text + QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void addTasks(MeetingDocumentBuilder& out, const Meeting& meeting, const MeetingReport& report)
{
    // No heading is written for an empty list; addBullets() keeps to the same rule.
    if (report.tasks.isEmpty()) {
        return;
    }
    out.section(MeetingDocumentExport::tr("Задачи"));
    for (const MeetingTask& task : report.tasks) {
        // A finished task gets a ticked box, and the last argument makes bullet() strike it
        // through and grey it.
        out.bullet(documentTaskText(meeting, task), task.isDone ? QStringLiteral("☑") : QStringLiteral("☐"),
                   task.isDone);
    }
}

void addBullets(MeetingDocumentBuilder& out, const QString& heading, const QStringList& items,
                const QString& mark = QStringLiteral("•"))
{
    if (items.isEmpty()) {
        return;
    }
    out.section(heading);
    for (const QString& item : items) {
        out.bullet(item, mark);
    }
}

void addDetailedReport(MeetingDocumentBuilder& out, const Meeting& meeting, const MeetingReport& report)
{
    const QColor ink = MeetingDocumentBuilder::ink();
    const QColor muted = MeetingDocumentBuilder::muted();
    if (!report.keywords.isEmpty()) {
        const DocumentParagraph keywords{0, 4};
        // This run has no line feed, so the keywords that follow continue the same paragraph in
        // another weight and colour.
        out.add(MeetingDocumentExport::tr("Ключевые слова:") + QLatin1Char(' '), 11, QFont::DemiBold, muted,
                keywords);
        out.add(report.keywords.join(QStringLiteral(", ")) + QLatin1Char('\n'), 11, QFont::Normal, ink,
                keywords);
    }
    if (!report.summaryPoints.isEmpty()) {
        out.section(MeetingDocumentExport::tr("Краткое содержание"));
        for (const MeetingSummaryPoint& point : report.summaryPoints) {
            out.bullet(point.text + timeSuffix(point.start));
        }
    }
    if (!report.protocolItems.isEmpty()) {
        out.section(MeetingDocumentExport::tr("Протокол"));
        for (const MeetingProtocolItem& item : report.protocolItems) {
            // The braces give 8 points before the title and 3 after, which sets each item apart
            // from the fields of the one above.
            out.add(item.title + timeSuffix(item.start) + QLatin1Char('\n'), 12, QFont::DemiBold, ink,
                    {8, 3});
            for (const auto& [label, value] : MeetingFormat::protocolFields(item)) {
                // The four values are before, after, indent and line spacing: fields stand closer
                // together than the default spacing of 2.5. Label and value share one paragraph,
                // because only the value ends with a line feed.
                const DocumentParagraph field{0, 2, 0, 2};
                out.add(label + QStringLiteral(": "), 10.5, QFont::DemiBold, muted, field);
                out.add(value + QLatin1Char('\n'), 10.5, QFont::Normal, ink, field);
            }
        }
    }
    addTasks(out, meeting, report);
    addBullets(out, MeetingDocumentExport::tr("Осталось без ответа"), report.openQuestions,
               QStringLiteral("?"));
}

void addLegacyReport(MeetingDocumentBuilder& out, const Meeting& meeting, const MeetingReport& report)
{
    // Each part of this layout is optional, so a report with none of them still gives a document
    // with just the header.
    if (!report.overview.isEmpty()) {
        out.section(MeetingDocumentExport::tr("Обзор"));
        out.add(report.overview + QLatin1Char('\n'), 11, QFont::Normal, MeetingDocumentBuilder::ink(),
                {0, 4, 0, 3});
    }
    addBullets(out, MeetingDocumentExport::tr("Решения"), report.decisions);
    addTasks(out, meeting, report);
    addBullets(out, MeetingDocumentExport::tr("Осталось без ответа"), report.openQuestions,
               QStringLiteral("?"));
    addBullets(out, MeetingDocumentExport::tr("Ключевые пункты"), report.keyPoints);
}

std::unique_ptr<QTextDocument> reportDocument(const Meeting& meeting, const MeetingReport& report,
                                              const MeetingCalendar& calendar)
{
    MeetingDocumentBuilder out;
    out.header(meeting.title, meetingMetaLine(meeting, calendar),
               MeetingDocumentExport::tr("Протокол встречи"));
    // The report itself decides its layout; tasks and open questions are printed by the same
    // helpers in both.
    if (report.isDetailed()) {
        addDetailedReport(out, meeting, report);
    } else {
        addLegacyReport(out, meeting, report);
    }
    return out.take();
}

// Before each line, the last chapter that has begun by its second (the first chapter always
// stands before the first line); chapters passed over between two lines are not printed.
std::unique_ptr<QTextDocument> transcriptDocument(const Meeting& meeting, const MeetingCalendar& calendar)
{
    MeetingDocumentBuilder out;
    out.header(meeting.title, meetingMetaLine(meeting, calendar),
               MeetingDocumentExport::tr("Расшифровка встречи"));
    const QColor ink = MeetingDocumentBuilder::ink();
    const QColor muted = MeetingDocumentBuilder::muted();
    // Moves forward only, across all lines, so no chapter is printed twice. This relies on
    // chapters being in order of start: the loop below stops at the first one that begins later
    // than the line.
    qsizetype cursor = 0;
    for (const TranscriptLine& line : meeting.transcript) {
        const MeetingChapter* chapter = nullptr;
        // With chapters at 0, 60 and 90 and lines at 5 and 100, the first line prints chapter 0;
        // the second passes 60 and prints only 90. The test for cursor 0 lets a first chapter at
        // 10 still stand before a line at 5.
        while (cursor < meeting.chapters.size() &&
               (meeting.chapters[cursor].start <= line.at || cursor == 0)) {
            chapter = &meeting.chapters[cursor];
            ++cursor;
        }
        if (chapter) {
            out.add(MeetingFormat::clock(chapter->start) + QStringLiteral("  ") + chapter->title +
                        QLatin1Char('\n'),
                    12.5, QFont::DemiBold, ink, {14, 6});
        }
        const DocumentParagraph speaker{6, 1};
        // Time and speaker form one paragraph, so this run has no line feed; the spoken text then
        // starts its own.
        out.add(MeetingFormat::clock(line.at) + QStringLiteral("  "), 9.5, QFont::Normal, muted, speaker);
        out.add(personName(meeting, line.speaker) + QLatin1Char('\n'), 10.5, QFont::DemiBold, ink, speaker);
        out.add(line.text + QLatin1Char('\n'), 11, QFont::Normal, MeetingDocumentBuilder::soft(), {0, 4});
    }
    return out.take();
}

// Prints the document on A4 pages at 72 dots per inch, so one unit is one point.
bool writeDocumentPdf(QTextDocument& document, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcMeetingDocumentExport) << "cannot write the PDF:" << file.errorString();
        return false;
    }
    {
        // The writer lives only inside this block, so it is done with the file before the size is
        // checked below.
        QPdfWriter writer(&file);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(
            QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(kDocumentSideMargin, kDocumentTopMargin, kDocumentSideMargin, kDocumentTopMargin),
            QPageLayout::Point));
        // Text is measured with the PDF's own metrics, so line breaks match what is printed.
        document.documentLayout()->setPaintDevice(&writer);
        // The writer's width and height exclude the margins: A4 is 595 x 842 points, which leaves
        // 487 x 746. With a page size set, print() keeps this pagination instead of making its own
        // with extra margins.
        document.setPageSize(QSizeF(writer.width(), writer.height()));
        document.print(&writer);
        // The document outlives the writer, so the layout must let go of it before the block ends.
        document.documentLayout()->setPaintDevice(nullptr);
    }
    // Flushing brings out write errors still held in the buffer, and an empty file counts as a
    // failure even when no error was reported.
    if (!file.flush() || file.size() == 0) {
        qCWarning(lcMeetingDocumentExport) << "the PDF was not written:" << file.errorString();
        return false;
    }
    return true;
}

} // namespace

QString MeetingDocumentExport::errorDescription(ExportError error)
{
    return error == ExportError::empty ? tr("Нечего сохранять: у встречи ещё нет этого текста")
                                       : tr("Не удалось сохранить PDF");
}

Result<void, MeetingDocumentExport::ExportError>
MeetingDocumentExport::exportDocument(const Meeting& meeting, Kind kind, const QString& destination,
                                      const MeetingCalendar& calendar)
{
    std::unique_ptr<QTextDocument> document;
    if (kind == Kind::report) {
        // Checked before any destination is set up, so an empty export touches nothing on disk.
        if (!meeting.report) {
            return makeError(ExportError::empty);
        }
        document = reportDocument(meeting, *meeting.report, calendar);
    } else {
        if (meeting.transcript.isEmpty()) {
            return makeError(ExportError::empty);
        }
        document = transcriptDocument(meeting, calendar);
    }
    // From here on every early return leaves the removal of the temporary file to this object, and
    // the old file at the destination stays.
    ExportDestination target(destination);
    // The file is closed when this call returns, so commit() renames a finished file.
    if (!writeDocumentPdf(*document, target.temporaryPath())) {
        return makeError(ExportError::failed);
    }
    if (auto placed = target.commit(); !placed) {
        qCWarning(lcMeetingDocumentExport).noquote() << "cannot replace the destination:" << placed.error();
        return makeError(ExportError::failed);
    }
    return {};
}
