/*
 * Turns the service's JSON for one meeting, or for a list of meetings, into plain structs. Each
 * nested kind of object has its own small function, which wraps the object in a JsonReader, takes
 * the members by name and leaves the choice between value and error to JsonReader::judged at the
 * end. SecretaryMeetingRecord::decode hands these functions to the reader's list calls as element
 * decoders. The summary is the one nested object it decodes and checks by hand.
 */
#include "Services/Secretary/SecretaryMeetingRecord.h"

#include "Services/Network/JsonReader.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using Record = SecretaryMeetingRecord;

Result<Record::SummaryPoint, RestError> summaryPoint(const QJsonObject& object)
{
    JsonReader r(object);
    // Braces evaluate from left to right and fill the struct by position, so the reads must stand
    // in the order of the struct's fields. The same holds for the other brace-built values below.
    Record::SummaryPoint point{r.string(QStringLiteral("text")), r.optionalInt64(QStringLiteral("start_s"))};
    return JsonReader::judged(r, std::move(point));
}

Result<Record::ProtocolItem, RestError> protocolItem(const QJsonObject& object)
{
    JsonReader r(object);
    // The last four fields share one type: swapping two of these reads would still compile and
    // would, for instance, put a deadline under responsible.
    Record::ProtocolItem item{r.string(QStringLiteral("title")),
                              r.optionalInt64(QStringLiteral("start_s")),
                              r.optionalString(QStringLiteral("context")),
                              r.optionalString(QStringLiteral("actions")),
                              r.optionalString(QStringLiteral("responsible")),
                              r.optionalString(QStringLiteral("deadline"))};
    return JsonReader::judged(r, std::move(item));
}

Result<Record::Chapter, RestError> chapter(const QJsonObject& object)
{
    JsonReader r(object);
    Record::Chapter read{r.int64(QStringLiteral("start_s")), r.string(QStringLiteral("title"))};
    return JsonReader::judged(r, std::move(read));
}

Result<Record::Summary, RestError> readSummary(const QJsonObject& object)
{
    JsonReader r(object);
    // Only summary_text is required. The other members stay optional, so an absent list can still
    // be told from an empty one.
    Record::Summary read;
    read.summaryText = r.string(QStringLiteral("summary_text"));
    read.decisions = r.optionalStringList(QStringLiteral("decisions"));
    read.openQuestions = r.optionalStringList(QStringLiteral("open_questions"));
    read.keyPoints = r.optionalStringList(QStringLiteral("key_points"));
    read.chapters = r.optionalList<Record::Chapter>(QStringLiteral("chapters"), chapter);
    read.keywords = r.optionalStringList(QStringLiteral("keywords"));
    read.summaryPoints = r.optionalList<Record::SummaryPoint>(QStringLiteral("summary_points"), summaryPoint);
    read.protocolItems = r.optionalList<Record::ProtocolItem>(QStringLiteral("protocol_items"), protocolItem);
    return JsonReader::judged(r, std::move(read));
}

Result<Record::Task, RestError> task(const QJsonObject& object)
{
    JsonReader r(object);
    Record::Task read{r.string(QStringLiteral("id")), r.string(QStringLiteral("title")),
                      r.optionalString(QStringLiteral("assignee_hint")),
                      r.optionalString(QStringLiteral("due_hint")), r.boolean(QStringLiteral("is_done"))};
    return JsonReader::judged(r, std::move(read));
}

Result<Record::Speaker, RestError> speaker(const QJsonObject& object)
{
    JsonReader r(object);
    Record::Speaker read{r.string(QStringLiteral("id")), r.string(QStringLiteral("label")),
                         r.optionalString(QStringLiteral("display_name")),
                         r.int64(QStringLiteral("sort_order"))};
    return JsonReader::judged(r, std::move(read));
}

Result<Record::Segment, RestError> segment(const QJsonObject& object)
{
    JsonReader r(object);
    // A segment without a speaker is accepted, but its times are not. The two times share a type,
    // so their order here matters, and they are not compared with each other.
    Record::Segment read{r.optionalString(QStringLiteral("speaker_id")), r.int64(QStringLiteral("start_ms")),
                         r.int64(QStringLiteral("end_ms")), r.string(QStringLiteral("text"))};
    return JsonReader::judged(r, std::move(read));
}

} // namespace

Result<SecretaryMeetingRecord, RestError> SecretaryMeetingRecord::decode(const QJsonValue& value)
{
    // Checked first because toObject() gives an empty object for any other type, and the error
    // would then speak of a missing member instead of the wrong type.
    if (!value.isObject()) {
        return makeError(JsonReader::mismatch(QStringLiteral("data"), QStringLiteral("an object")));
    }
    JsonReader r(value.toObject());
    Record read;
    read.publicRef = r.string(QStringLiteral("public_ref"));
    read.title = r.optionalString(QStringLiteral("title"));
    read.status = r.string(QStringLiteral("status"));
    read.durationSeconds = r.optionalInt64(QStringLiteral("duration_seconds"));
    read.errorMessage = r.optionalString(QStringLiteral("error_message"));
    read.reportStale = r.optionalBoolean(QStringLiteral("report_stale"));
    read.shareUrl = r.optionalString(QStringLiteral("share_url"));
    read.readOnly = r.optionalBoolean(QStringLiteral("read_only"));
    read.sharedBy = r.optionalString(QStringLiteral("shared_by"));
    read.startedAt = r.optionalString(QStringLiteral("started_at"));
    read.createdAt = r.string(QStringLiteral("created_at"));
    // The summary is judged by a reader of its own, so r does not learn of a failure inside it.
    // The error has to be returned here, or the meeting would pass with its summary silently left
    // out.
    if (const auto object = r.optionalObject(QStringLiteral("summary"))) {
        auto decoded = readSummary(*object);
        if (!decoded) {
            return makeError(decoded.error());
        }
        read.summary = std::move(*decoded);
    }
    // Read with list, not optionalList: a meeting without tasks has to send an empty array. The
    // same goes for speakers and segments.
    read.actionItems = r.list<Task>(QStringLiteral("action_items"), task);
    read.notes = r.optionalString(QStringLiteral("notes"));
    read.liveTranscript = r.optionalString(QStringLiteral("live_transcript"));
    read.speakers = r.list<Speaker>(QStringLiteral("speakers"), speaker);
    read.segments = r.list<Segment>(QStringLiteral("segments"), segment);
    return JsonReader::judged(r, std::move(read));
}

Result<QList<QString>, RestError> SecretaryMeetingRecord::decodeList(const QJsonValue& value)
{
    if (!value.isArray()) {
        return makeError(JsonReader::mismatch(QStringLiteral("data"), QStringLiteral("an array")));
    }
    // JsonReader works on the members of an object, so the bare array is put under a key and read
    // back as a list. An array of two rows with the references "a" and "b" gives the list "a", "b"
    // in that order.
    const QJsonObject wrapped{{QStringLiteral("data"), value}};
    JsonReader r(wrapped);
    const QList<QString> refs = r.list<QString>(QStringLiteral("data"), [](const QJsonObject& row) {
        JsonReader fields(row);
        const QString ref = fields.string(QStringLiteral("public_ref"));
        return JsonReader::judged(fields, ref);
    });
    return JsonReader::judged(r, refs);
}
