/*
 * Checks the mock meeting provider, the sample meetings behind it, the scripted live transcript
 * and the store that shows them. The helpers turn coroutine calls into plain values: settled()
 * waits for a task, while meetingIDs() and ask() also unwrap its result. sample() builds the
 * sample data anew, so expectations can be taken from meetings that a provider's deletions and
 * edits don't reach. Tests of plain results run with zero pauses. Tests of overlapping calls set
 * short pauses, start a task, change or destroy something while it waits, and then collect its
 * answer.
 */
#include "PreviewSupport/Main/MockSecretaryProvider.h"
#include "Models/Meetings/LiveTranscriptLine.h"
#include "PreviewSupport/Main/MockSecretarySamples.h"
#include "PreviewSupport/Main/SecretaryPreviewStore.h"
#include "Services/MeetingStore/SecretaryStore.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const MockSecretaryProvider::Pauses kNoPauses{0ms, 0ms, 0ms};

// Takes the task as an rvalue because a QCoro task can be moved but not copied. waitFor() runs an
// event loop until the task ends, so timers and other suspended coroutines make progress in the
// meantime.
template <typename T>
auto settled(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

// Keeps the order the provider lists the meetings in, since a test compares positions. The result
// is dereferenced without a check, so the listing has to succeed.
QStringList meetingIDs(MockSecretaryProvider& provider)
{
    QStringList ids;
    const auto listed = settled(provider.meetings());
    for (const Meeting& meeting : *listed) {
        ids.append(meeting.id);
    }
    return ids;
}

// Looks the meeting up in a newly built sample list, with its dates computed from now. An unknown
// id gives a default Meeting, which has no report, so callers that dereference the report must
// pass the id of a sample that has one.
Meeting sample(const QString& id, const QDateTime& now = QDateTime::currentDateTime())
{
    for (const Meeting& meeting : MockSecretarySamples::meetings(now)) {
        if (meeting.id == id) {
            return meeting;
        }
    }
    return {};
}

// Sends no history and no value for the last argument. The dereference holds even when there is no
// meeting to talk about, because the provider then answers with a sentence and not with an error.
QString ask(MockSecretaryProvider& provider, std::optional<QString> meetingID, const QString& question)
{
    return *settled(provider.ask(std::move(meetingID), question, {}, std::nullopt));
}

// Expected shape of one meeting's segments: the total count, the leading entries and the final
// one. An empty quote in an expected segment means that the quote is not compared.
struct SegmentFacts
{
    QString id;
    qsizetype count;
    QList<SpeakerSegment> first;
    SpeakerSegment last;
};

} // namespace

// Passing a fixed moment makes the expected dates exact. The samples move with that moment, so
// they look recent on whatever day they are built.
TEST(MockSecretarySamplesTest, DatesFollowTheMomentOfCreation)
{
    const QDate today(2026, 9, 21);
    const QDateTime afternoon(today, QTime(15, 0));
    // At 15:00 the meeting can stand at 11:00 the same day. At 9:30 that hour is still ahead, so
    // the start becomes five hours before now, 4:30, and never lies in the future.
    EXPECT_EQ(sample("sync", afternoon).startedAt, QDateTime(today, QTime(11, 0)));
    EXPECT_EQ(sample("sync", QDateTime(today, QTime(9, 30))).startedAt, QDateTime(today, QTime(4, 30)));
    // 52 minutes before 15:00 is 14:08, which makes this meeting newer than "sync" at that moment.
    EXPECT_EQ(sample("pending", afternoon).startedAt, afternoon.addSecs(-52 * 60));
    EXPECT_EQ(sample("weights", afternoon).startedAt, QDateTime(today.addDays(-12), QTime(12, 4)));
    EXPECT_EQ(sample("onboarding", afternoon).startedAt, QDateTime(today.addDays(-12), QTime(10, 30)));
    EXPECT_EQ(sample("q4", afternoon).startedAt, QDateTime(today.addDays(-6), QTime(16, 0)));

    // Exactly two numeric parts are read as minutes and seconds: "11:02" is 11 * 60 + 2 = 662.
    // Empty parts are skipped, so "::07:09" still gives 7 * 60 + 9 = 429, while three real parts,
    // letters or an empty text give 0.
    const std::pair<const char*, qint64> times[] = {{"00:03", 3}, {"11:02", 662}, {"1:2:3", 0},
                                                    {"ab:10", 0}, {"", 0},        {"::07:09", 429}};
    for (const auto& [time, seconds] : times) {
        EXPECT_EQ(MockSecretarySamples::seconds(QString::fromUtf8(time)), seconds) << time;
    }
    const Meeting sync = sample("sync");
    // Stops here when the size differs, because first() and last() below need a non-empty list.
    ASSERT_EQ(sync.transcript.size(), 21);
    EXPECT_EQ(sync.transcript.first().id, 0);
    // 662 is the "11:02" of the table above, so the line times pass through the same conversion.
    EXPECT_EQ(sync.transcript.last().at, 662);
    EXPECT_EQ(sync.report->tasks.size(), 7);
    EXPECT_TRUE(sync.report->isDetailed());
    EXPECT_FALSE(sample("weights").report->isDetailed());
    EXPECT_EQ(sample("q4").sharedBy, MockSecretarySamples::person(QStringLiteral("МВ")).name);
}

// The exact seconds are pinned because the sequence must be repeatable: the same title, length,
// speakers and quotes have to give the same segments in each run. A change to the generator's
// arithmetic shows up here as shifted bounds.
TEST(MockSecretarySamplesTest, SpeakerSegmentsAreTheFixedSequenceOfEachTitle)
{
    const QStringList pendingQuotes{QStringLiteral("заметка для себя"),
                                    QStringLiteral("переключение микрофона"),
                                    QStringLiteral("проверить запись")};
    const QList<SpeakerSegment> note = MockSecretarySamples::segments(QStringLiteral("Без названия"), 720,
                                                                      {QStringLiteral("P1")}, pendingQuotes);
    ASSERT_EQ(note.size(), 17);
    // Quotes are handed out in turn and start over: segment 3 takes quote 0 again, and the last
    // one, index 16, takes quote 16 % 3 = 1. Short silences may separate segments, such as 56 to
    // 59, and the last one ends exactly at the length of 720.
    EXPECT_EQ(note[0], (SpeakerSegment{"P1", 0, 56, pendingQuotes[0]}));
    EXPECT_EQ(note[1], (SpeakerSegment{"P1", 59, 99, pendingQuotes[1]}));
    EXPECT_EQ(note[2], (SpeakerSegment{"P1", 102, 139, pendingQuotes[2]}));
    EXPECT_EQ(note[3], (SpeakerSegment{"P1", 140, 186, pendingQuotes[0]}));
    EXPECT_EQ(note.last(), (SpeakerSegment{"P1", 710, 720, pendingQuotes[1]}));

    // Segments name their speaker by initials, so the expected keys are read from the participant
    // list by position and not spelled out.
    const auto key = [](const Meeting& meeting, int index) { return meeting.participants[index].initials; };
    const Meeting sync = sample("sync");
    const Meeting weights = sample("weights");
    const Meeting onboarding = sample("onboarding");
    const Meeting q4 = sample("q4");
    const SegmentFacts cases[] = {
        {"sync",
         19,
         {{key(sync, 1), 0, 181, "Telegram не вставляет"},
          {key(sync, 3), 186, 259, "транслит терминов"},
          {key(sync, 2), 260, 390, "два обращения уже"},
          {key(sync, 0), 393, 446, "переносим на четверг"}},
         {key(sync, 0), 2002, 2040, "бету обсудим отдельно"}},
        {"weights",
         17,
         {{key(weights, 2), 0, 221, {}}, {key(weights, 0), 222, 467, {}}, {key(weights, 2), 481, 656, {}}},
         {key(weights, 2), 2837, 2880, {}}},
        {"onboarding",
         18,
         {{key(onboarding, 0), 0, 46, {}}, {key(onboarding, 1), 49, 165, {}}},
         {key(onboarding, 1), 1492, 1500, {}}},
        {"q4", 17, {{key(q4, 4), 0, 217, {}}, {key(q4, 0), 226, 377, {}}}, {key(q4, 2), 3960, 4200, {}}},
    };
    for (const SegmentFacts& c : cases) {
        const QList<SpeakerSegment> segments = sample(c.id).segments;
        // Guards the indexing below, which reads as many segments as the case lists in first.
        ASSERT_EQ(segments.size(), c.count) << c.id.toStdString();
        // Uses EXPECT and not ASSERT, so one wrong field doesn't hide the others. The quote is
        // skipped when the case leaves it empty.
        const auto same = [&](const SpeakerSegment& actual, const SpeakerSegment& expected) {
            EXPECT_EQ(actual.speaker, expected.speaker) << c.id.toStdString();
            EXPECT_EQ(actual.start, expected.start) << c.id.toStdString();
            EXPECT_EQ(actual.end, expected.end) << c.id.toStdString();
            if (!expected.quote.isEmpty()) {
                EXPECT_EQ(actual.quote, expected.quote) << c.id.toStdString();
            }
        };
        for (qsizetype i = 0; i < c.first.size(); ++i) {
            same(segments[i], c.first[i]);
        }
        same(segments.last(), c.last);
        // Starts at 1 because each segment is compared with the one before it. This holds for
        // these meetings with several speakers; the one-speaker note above has to repeat its
        // speaker.
        for (qsizetype i = 1; i < segments.size(); ++i) {
            EXPECT_NE(segments[i].speaker, segments[i - 1].speaker) << c.id.toStdString() << " " << i;
        }
    }

    // Without speakers or without a length there is nothing to divide, so the result is empty.
    // Missing quotes don't empty it: the segments are still made, with an ellipsis as the quote.
    EXPECT_TRUE(
        MockSecretarySamples::segments(QStringLiteral("x"), 600, {}, {QStringLiteral("q")}).isEmpty());
    EXPECT_TRUE(MockSecretarySamples::segments(QStringLiteral("x"), 0, {QStringLiteral("A")}, {}).isEmpty());
    for (const SpeakerSegment& segment : MockSecretarySamples::segments(
             QStringLiteral("x"), 600, {QStringLiteral("A"), QStringLiteral("B")}, {})) {
        EXPECT_EQ(segment.quote, QStringLiteral("…"));
    }
}

TEST(MockSecretaryProviderTest, ListsDeletesAndFindsMeetings)
{
    MockSecretaryProvider provider(kNoPauses);
    const QStringList ids = meetingIDs(provider);
    ASSERT_EQ(ids.size(), 5);
    // Newest first: "q4" is 6 days old, and the other two are both 12 days old, at 12:04 and
    // 10:30, so the time of day decides between them.
    EXPECT_LT(ids.indexOf("q4"), ids.indexOf("weights"));
    EXPECT_LT(ids.indexOf("weights"), ids.indexOf("onboarding"));

    // Deleting is idempotent: the second call finds nothing and still succeeds, and the list
    // shrinks by one only, from 5 to 4.
    EXPECT_TRUE(settled(provider.deleteMeeting(QStringLiteral("sync"))));
    EXPECT_TRUE(settled(provider.deleteMeeting(QStringLiteral("sync"))));
    EXPECT_EQ(meetingIDs(provider).size(), 4);

    EXPECT_EQ(settled(provider.meeting(QStringLiteral("weights")))->title,
              QStringLiteral("Веса для разделённых батчей"));
    // The deletion above makes this id unknown. Unlike a delete, a lookup of an unknown id is an
    // error.
    const auto missing = settled(provider.meeting(QStringLiteral("sync")));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code(), QStringLiteral("NOT_FOUND"));
    EXPECT_EQ(missing.error().description(), QStringLiteral("Встреча не найдена"));

    // The link's text plays no part: any text, even an empty one, is accepted. The answer is "q4"
    // as long as that meeting exists and falls back to "pending" once it is deleted.
    EXPECT_EQ(*settled(provider.addShared(QStringLiteral("any"))), QStringLiteral("q4"));
    settled(provider.deleteMeeting(QStringLiteral("q4")));
    EXPECT_EQ(*settled(provider.addShared(QString())), QStringLiteral("pending"));
    // Playback succeeds with empty audio, so a caller must accept a recording without sound.
    EXPECT_TRUE(settled(provider.playback(QStringLiteral("pending")))->audio.isEmpty());
}

// Uses two providers because generating a report for "sync" replaces its detailed sample report.
// The second one starts from the untouched samples, whose tasks the later steps need.
TEST(MockSecretaryProviderTest, ReportsTasksNotesRecordingsAndShareLinks)
{
    MockSecretaryProvider provider(kNoPauses);
    const Meeting pending = *settled(provider.generateReport(QStringLiteral("pending")));
    EXPECT_EQ(pending.report->overview, pending.transcript.first().text);
    EXPECT_TRUE(pending.report->tasks.isEmpty());
    const Meeting sync = *settled(provider.generateReport(QStringLiteral("sync")));
    EXPECT_FALSE(sync.report->isDetailed());
    // Counts words as spaces plus one. Joining n lines with single spaces adds n - 1 spaces, so
    // the words of the joined text equal the sum of the words of its lines. A lost line or a
    // doubled separator breaks the equality.
    EXPECT_EQ(sync.report->overview.count(QLatin1Char(' ')) + 1, [&] {
        qsizetype words = 0;
        for (const TranscriptLine& line : sync.transcript) {
            words += line.text.count(QLatin1Char(' ')) + 1;
        }
        return words;
    }()) << "the 21 lines joined with single spaces";
    EXPECT_TRUE(sync.report->decisions.isEmpty());

    MockSecretaryProvider fresh(kNoPauses);
    settled(fresh.setTask(QStringLiteral("sync"), QStringLiteral("sync-t3"), true));
    // A task id counts only within its own meeting, so naming a task of "sync" under "pending"
    // changes nothing, and neither does an unknown task id. The loop below proves that exactly one
    // task was marked.
    settled(fresh.setTask(QStringLiteral("pending"), QStringLiteral("sync-t3"), true));
    settled(fresh.setTask(QStringLiteral("sync"), QStringLiteral("nothing"), true));
    settled(fresh.saveNotes(QStringLiteral("weights"), QStringLiteral("заметки")));
    const Meeting marked = *settled(fresh.meeting(QStringLiteral("sync")));
    for (const MeetingTask& task : marked.report->tasks) {
        EXPECT_EQ(task.isDone, task.id == QStringLiteral("sync-t3")) << task.id.toStdString();
    }
    EXPECT_EQ(settled(fresh.meeting(QStringLiteral("weights")))->myNotes, QStringLiteral("заметки"));

    RecordingDraft draft;
    draft.durationSeconds = 600;
    draft.notes = QStringLiteral("мои заметки");
    // The start is computed as the time of the call minus the length of 600 seconds. The clock
    // moves during the call, so the result is held between bounds taken before and after it.
    const QDateTime before = QDateTime::currentDateTime();
    const Meeting recorded = *settled(fresh.finishRecording(draft));
    EXPECT_EQ(recorded.title, QStringLiteral("Без названия"));
    EXPECT_GE(recorded.startedAt, before.addSecs(-600));
    EXPECT_LE(recorded.startedAt, QDateTime::currentDateTime().addSecs(-600));
    EXPECT_EQ(recorded.participants, QList<MeetingPerson>{MockSecretarySamples::user()});
    EXPECT_EQ(recorded.myNotes, QStringLiteral("мои заметки"));
    EXPECT_EQ(meetingIDs(fresh).size(), 6);
    // A recording made here has no transcript to summarise, so the report's overview is a fixed
    // explanation and the call still succeeds.
    EXPECT_EQ(settled(fresh.generateReport(recorded.id))->report->overview,
              QStringLiteral("Расшифровка пустая: в Dev-сборке на моках звук не записывается."));

    // The link takes at most the first eight characters of the id: "onboarding" is cut to
    // "onboardi", while "sync" is shorter and stays whole.
    const std::pair<const char*, const char*> links[] = {{"onboarding", "/m/mock-onboardi-link"},
                                                         {"sync", "/m/mock-sync-link"}};
    for (const auto& [id, path] : links) {
        const std::optional<QString> link = *settled(fresh.setShareLink(QString::fromUtf8(id), true));
        ASSERT_TRUE(link);
        EXPECT_EQ(QUrl(*link).scheme(), QStringLiteral("https"));
        EXPECT_EQ(QUrl(*link).path(), QString::fromUtf8(path));
    }
    // An id with a "/", a "?" and a space stays inside the link's one path segment.
    const std::optional<QString> odd = *settled(fresh.setShareLink(QStringLiteral("a/b? c#d"), true));
    ASSERT_TRUE(odd);
    EXPECT_EQ(*odd, QStringLiteral("https://meetings.example.invalid/m/mock-a%2Fb%3F%20c%23d-link"));
    EXPECT_TRUE(QUrl(*odd).isValid());
    EXPECT_FALSE(QUrl(*odd).hasQuery());
    EXPECT_FALSE(QUrl(*odd).hasFragment());
    // Switching sharing off succeeds with an empty optional, and the stored meeting loses its link
    // too.
    EXPECT_EQ(*settled(fresh.setShareLink(QStringLiteral("sync"), false)), std::nullopt);
    EXPECT_EQ(settled(fresh.meeting(QStringLiteral("sync")))->shareURL, std::nullopt);
}

// The task starts running when it is called, not when it is awaited, so the report is already
// waiting its 40 ms when the deletion begins. The deletion has no pause and ends first. The report
// must look the meeting up again after its wait instead of using what it saw before.
TEST(MockSecretaryProviderTest, AReportFailsWhenItsMeetingIsDeletedWhileItWaits)
{
    MockSecretaryProvider provider({0ms, 40ms, 0ms});
    auto report = provider.generateReport(QStringLiteral("sync"));
    EXPECT_TRUE(settled(provider.deleteMeeting(QStringLiteral("sync"))));
    const auto answer = settled(std::move(report));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code(), QStringLiteral("NOT_FOUND"));
}

TEST(MockSecretaryProviderTest, AnswersAreChosenByTheFirstMatchingWords)
{
    MockSecretaryProvider provider(kNoPauses);
    const QString maria = MockSecretarySamples::person(QStringLiteral("МВ")).name;
    const QString prefix = QStringLiteral("По последней встрече «Синк по релизу 1.4.2»:\n");
    // Upper case is used on purpose, since the words are matched without regard to case. With no
    // meeting id the answer is about the latest suitable meeting and opens with a prefix naming
    // it.
    const QString tasks = ask(provider, std::nullopt, QStringLiteral("Какие ЗАДАЧИ?"));
    EXPECT_TRUE(
        tasks.startsWith(prefix +
                         QStringLiteral("Задачи по итогам встречи:\n• Проверить вставку в Telegram на "
                                        "macOS 15 — ") +
                         MockSecretarySamples::user().name + QLatin1Char('\n')))
        << tasks.toStdString();
    // One bullet for each of the seven tasks in the sample report.
    EXPECT_EQ(tasks.count(QStringLiteral("• ")), 7);

    const QString sync = QStringLiteral("sync");
    struct Case
    {
        QString question;
        QString begins;
    };
    // The order of the checks matters: "кто" alone asks for the participants, yet "кто что
    // делает?" must list the tasks, so tasks are tried first. A question without a known word,
    // such as "расскажи", gets the overview. With a meeting id given, the answers carry no prefix.
    const Case cases[] = {
        {QStringLiteral("что не решили?"), QStringLiteral("Без ответа осталось:\n• ")},
        {QStringLiteral("кто что делает?"), QStringLiteral("Задачи по итогам встречи:\n")},
        {QStringLiteral("о чём договорились"), QStringLiteral("Договорились о следующем:\n• Релиз 1.4.2")},
        {QStringLiteral("открытые темы"), QStringLiteral("Без ответа осталось:\n")},
        {QStringLiteral("кто был"), QStringLiteral("На встрече были: ")},
        {QStringLiteral("расскажи"), QStringLiteral("Обсудили готовность релиза 1.4.2.")},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ask(provider, sync, c.question).startsWith(c.begins)) << c.question.toStdString();
    }
    EXPECT_TRUE(ask(provider, sync, QStringLiteral("вопросы?"))
                    .endsWith(QStringLiteral("\n\nИх стоит вынести на следующую встречу.")));
    EXPECT_TRUE(ask(provider, sync, QStringLiteral("задачи"))
                    .contains(QStringLiteral("Подготовить заметки к релизу — ") + maria));

    const Meeting weights = sample("weights");
    QStringList names;
    for (const MeetingPerson& person : weights.participants) {
        names.append(person.name);
    }
    // The whole sentence is compared here, and it names the first participant as the one who spoke
    // most.
    EXPECT_EQ(ask(provider, QStringLiteral("weights"), QStringLiteral("кто")),
              QStringLiteral("На встрече были: ") + names.join(QStringLiteral(", ")) +
                  QStringLiteral(". Больше всех говорил ") + names.first() + QLatin1Char('.'));
    // Without a report the answer says so and quotes the first transcript line. An unknown id,
    // checked next, gives the same sentence as an empty list.
    EXPECT_EQ(ask(provider, QStringLiteral("pending"), QStringLiteral("что там")),
              QStringLiteral("Протокол по этой записи ещё не создан, но по расшифровке: ") +
                  sample("pending").transcript.first().text);
    EXPECT_EQ(ask(provider, QStringLiteral("nothing"), QStringLiteral("кто")),
              QStringLiteral("Встреч пока нет."));

    for (const char* id : {"sync", "weights", "onboarding"}) {
        settled(provider.deleteMeeting(QString::fromUtf8(id)));
    }
    EXPECT_EQ(ask(provider, std::nullopt, QStringLiteral("кто")), QStringLiteral("Встреч пока нет."))
        << "\"pending\" has no report and \"q4\" is shared";
}

// Line i stands at 4 * i + 3 seconds, so the seven lines run from 3 to 27. Three distinct colours
// stand for the three speakers.
TEST(MockLiveTranscriptScriptTest, SevenLinesFourSecondsApartOfThreeSpeakers)
{
    const QList<LiveTranscriptLine> script = LiveTranscriptLine::mockScript();
    ASSERT_EQ(script.size(), 7);
    const quint32 colours[] = {0x7C70C0, 0xE07A5F, 0x7C70C0, 0xE07A5F, 0x3D8A9A, 0x7C70C0, 0x7C70C0};
    for (qsizetype i = 0; i < script.size(); ++i) {
        EXPECT_EQ(script[i].id, i);
        EXPECT_EQ(script[i].at, 4 * i + 3);
        EXPECT_EQ(script[i].colorHex, colours[i]) << i;
        EXPECT_TRUE(script[i].speaker.startsWith(QStringLiteral("Спикер "))) << i;
    }
    EXPECT_EQ(script.last().text, QStringLiteral("Давай в конце, если останется время."));
    EXPECT_EQ(LiveTranscriptLine::mockScript(), script) << "one shared list";
}

TEST(SecretaryPreviewStoreTest, TheStoreShowsTheSampleMeetingsAndReportsARefusedReport)
{
    const std::unique_ptr<SecretaryStore> store = SecretaryPreviewStore::make({0ms, 40ms, 0ms});
    EXPECT_TRUE(store->isMock());
    EXPECT_FALSE(store->hasUploadQueue());
    QCoro::waitFor(store->load());
    ASSERT_EQ(store->meetings().size(), 5);
    EXPECT_EQ(store->errorMessage(), std::nullopt);

    // Copies the meeting out of the store's list, because the deletion below removes it from there
    // while the copy is still needed.
    const Meeting sync = *std::find_if(store->meetings().begin(), store->meetings().end(),
                                       [](const Meeting& m) { return m.id == QStringLiteral("sync"); });
    // The report is started but not awaited, so it waits 40 ms while the deletion completes.
    // Awaiting it first would let it succeed and leave no error to show.
    auto report = store->generateReport(sync.id);
    QCoro::waitFor(store->deleteMeeting(sync));
    QCoro::waitFor(std::move(report));
    EXPECT_EQ(store->errorMessage(), QStringLiteral("Не удалось создать протокол"))
        << "a meeting that is gone is reported, not dropped";
    EXPECT_EQ(store->meetings().size(), 4);
}

// Both calls are suspended in their 20 ms pause when the provider is destroyed. They must still
// deliver full results, so after the wait a call may use only state that it keeps alive itself,
// not members of the provider.
TEST(MockSecretaryProviderTest, ACallStillEndsWhenTheProviderGoesWhileItWaits)
{
    auto provider = std::make_unique<MockSecretaryProvider>(MockSecretaryProvider::Pauses{20ms, 20ms, 20ms});
    auto listing = provider->meetings();
    auto answer = provider->ask(std::nullopt, QStringLiteral("кто"), {}, std::nullopt);
    provider.reset();
    EXPECT_EQ(settled(std::move(listing))->size(), 5);
    EXPECT_TRUE(settled(std::move(answer))->startsWith(QStringLiteral("По последней встрече")));
}
