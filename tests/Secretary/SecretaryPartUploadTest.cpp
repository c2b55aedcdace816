/*
 * Sends single files through SecretaryPartUpload::upload and checks the order of the exchange:
 * register the part with the API, PUT the bytes to the storage address it names, then complete the
 * part. The fixture's upload() starts from an empty State and collects in m_steps the states
 * handed to the step callback, while the request log and the peer's stored bytes show what really
 * travelled. The peer's single limit and piece size decide whether a file goes whole or in pieces,
 * so they must be set before the upload.
 */
#include "Services/Secretary/SecretaryPartUpload.h"

#include "ApiTestServer.h"
#include "SecretaryPeer.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = SecretaryError::Kind;
using State = SecretaryPartUpload::State;

const QString kPartToken = QStringLiteral("part-token");

QCoro::Task<std::optional<QString>> partTokenOf(std::optional<QString> token)
{
    co_return token;
}

QJsonObject jsonBody(const RecordedRequest& request)
{
    return request.jsonObject().value_or(QJsonObject());
}

class SecretaryPartUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server().clearRequests();
        server().acceptToken(kPartToken);
        m_peer = SecretaryPeer::install(server());
        // The uploads of these tests all go to m-1, so the peer has to know that meeting first.
        m_peer->addMeeting(QJsonObject{{"public_ref", "m-1"}});
    }

    static TestServer& server() { return ApiTestServer::instance(); }

    QString file(const QString& name, const QByteArray& bytes)
    {
        QFile out(m_dir.filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return out.fileName();
    }

    // Builds a new client per call and passes a blank State, so nothing is resumed from an earlier
    // upload. waitFor blocks until the task ends, which keeps the locals and the captured fixture
    // alive for as long as the callback can run.
    Result<State, SecretaryError> upload(const QString& kind, const QString& path,
                                         std::optional<qint64> partIndex = std::nullopt,
                                         std::optional<double> startOffset = std::nullopt)
    {
        SecretaryAPIClient client(ApiTestServer::restClient(), [] { return partTokenOf(kPartToken); });
        SecretaryPartUpload::File part{kind, path, partIndex, startOffset};
        // m_steps is not cleared between calls: a test that uploads several times finds the states
        // of all of them in it.
        SecretaryPartUpload::Step onStep = [this](const State& state) { m_steps.append(state); };
        return QCoro::waitFor(
            SecretaryPartUpload::upload(client, QStringLiteral("m-1"), part, State(), onStep, {}));
    }

    QList<RecordedRequest> requests(const QByteArray& method) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : server().requests()) {
            if (request.method == method) {
                found.append(request);
            }
        }
        return found;
    }

    std::shared_ptr<SecretaryPeer> m_peer;
    QTemporaryDir m_dir;
    QList<State> m_steps;
};

} // namespace

TEST_F(SecretaryPartUploadTest, ASmallFileGoesUpInOnePutAndIsCompletedWithAnEmptyObject)
{
    // The name has no dot, so the extension sent is a dot with nothing behind it, as the
    // registration below shows.
    const QString path = file("noext", QByteArray(300, 'a'));
    const auto state = upload("audio", path);
    ASSERT_TRUE(state) << state.error().description().toStdString();
    const QList<RecordedRequest> requests = server().requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(
        jsonBody(requests.at(0)),
        (QJsonObject{
            {"kind", "audio"}, {"content_type", "audio/mp4"}, {"size_bytes", 300}, {"extension", "."}}));
    EXPECT_EQ(requests.at(1).method, "PUT");
    EXPECT_EQ(requests.at(1).header("content-type"), "audio/mp4");
    // The storage address is not part of the API, so the access token must not be sent there.
    EXPECT_TRUE(requests.at(1).header("authorization").isEmpty());
    EXPECT_EQ(jsonBody(requests.at(2)), QJsonObject());
    EXPECT_EQ(m_peer->storedBytes("p-1").size(), 300);
    EXPECT_EQ(state->partID, "p-1");
    // The registration was handed over before the bytes went.
    ASSERT_EQ(m_steps.size(), 1);
    EXPECT_EQ(m_steps.first().partID, "p-1");
}

TEST_F(SecretaryPartUploadTest, ALargeFileGoesUpInOrderedPiecesWhoseTagsAreKeptVerbatim)
{
    // The 301 bytes exceed the limit and are cut into pieces of 100, 100, 100 and 1, which gives
    // the four pieces expected below.
    m_peer->setSingleLimit(100);
    m_peer->setPieceSize(100);
    QByteArray bytes;
    for (int i = 0; i < 301; ++i) {
        // The pattern repeats after 26 bytes, which does not divide 100. The pieces start with a,
        // w, s and o, so swapped pieces would change the stored bytes.
        bytes.append(char('a' + i % 26));
    }
    const QString path = file("video.mp4", bytes);
    const auto state = upload("video", path, 7, 1.5);
    ASSERT_TRUE(state) << state.error().description().toStdString();
    EXPECT_EQ(state->serverIndex, 7);
    const SecretaryPeer::Part part = m_peer->parts().first();
    EXPECT_TRUE(part.complete);
    EXPECT_EQ(m_peer->storedBytes("p-1"), bytes);
    const RecordedRequest registration = server().requests().first();
    EXPECT_EQ(jsonBody(registration)["start_offset_seconds"], 1.5);
    EXPECT_EQ(jsonBody(registration)["extension"], ".mp4");
    const QJsonArray pieces = jsonBody(server().requests().last())["pieces"].toArray();
    ASSERT_EQ(pieces.size(), 4);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces.at(i)["part_number"], i + 1);
        // The tag keeps the quotation marks it came with; storage compares it literally. The state
        // files it under the piece number as text, counted from 1.
        EXPECT_TRUE(pieces.at(i)["etag"].toString().startsWith('"'));
        EXPECT_EQ(state->etags.value(QString::number(i + 1)), pieces.at(i)["etag"].toString());
    }
    const QList<RecordedRequest> puts = requests("PUT");
    ASSERT_EQ(puts.size(), 4);
    for (const RecordedRequest& put : puts) {
        // Pieces go without a content type, unlike the single PUT of a small file.
        EXPECT_TRUE(put.header("content-type").isEmpty());
    }
    // The registration, then every piece, each handed over before the next request.
    EXPECT_EQ(m_steps.size(), 5);
}

TEST_F(SecretaryPartUploadTest, StorageRefusalsAndIncompletePieceListsFailTheUpload)
{
    const QString small = file("a.m4a", QByteArray(10, 'x'));
    // Both are success statuses in HTTP, but the upload does not accept either as proof that the
    // file was stored.
    for (const ScriptedResponse& refusal :
         {ScriptedResponse::raw(201, {}, {}), ScriptedResponse::raw(204, {}, {})}) {
        m_peer->failNext("PUT", "/storage/.*", refusal);
        const auto result = upload("audio", small);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().failure(),
                  SecretaryFailure::http(refusal.status, "хранилище не приняло файл"));
    }
    m_peer->setSingleLimit(4);
    m_peer->setPieceSize(4);
    // The ten bytes now go in pieces of 4, 4 and 2. A bare 200 has no ETag, and without the tag
    // the piece cannot be listed on completion, so it is refused despite its status.
    m_peer->failNext("PUT", "/storage/.*", ScriptedResponse::raw(200, {}, {}));
    server().clearRequests();
    EXPECT_EQ(upload("audio", small).error().failure(),
              SecretaryFailure::http(200, "хранилище не приняло кусок видео"));
    // The refused PUT is the last request, so the part was not completed after it.
    EXPECT_TRUE(server().requests().last().method == "PUT");

    // No piece is ever offered: nothing is completed.
    const QJsonObject noPieces{{"urls", QJsonArray()}};
    // Scripted ten times, so that asking again for addresses also gets an empty list. The upload
    // has to give up instead of completing a part whose pieces were not sent.
    m_peer->failNext("POST", ".*/urls", ScriptedResponse::json(200, QJsonObject{{"data", noPieces}}), 10);
    server().clearRequests();
    const auto incomplete = upload("audio", small);
    ASSERT_FALSE(incomplete);
    EXPECT_EQ(incomplete.error().kind(), Kind::badServerResponse)
        << incomplete.error().description().toStdString();
    for (const RecordedRequest& request : server().requests()) {
        EXPECT_FALSE(request.path.endsWith("/complete")) << request.path.toStdString();
    }
    m_peer->clearFailures();

    // Qt's network access also handles file addresses, and a PUT to one writes to the local disk.
    // The address is therefore refused before any transfer.
    const QJsonObject fileUrl{
        {"part_id", "p-x"},
        {"part_index", 1},
        {"upload", QJsonObject{{"mode", "single"}, {"url", "file:///tmp/overwritten"}}}};
    m_peer->failNext("POST", ".*/parts", ScriptedResponse::json(200, QJsonObject{{"data", fileUrl}}));
    EXPECT_EQ(upload("audio", small).error().kind(), Kind::badURL);
    EXPECT_FALSE(QFile::exists("/tmp/overwritten"));
}

TEST_F(SecretaryPartUploadTest, AFailedStorageTransferNamesTheAddressWithoutItsSignature)
{
    const QString path = file("a.m4a", QByteArray(10, 'x'));
    // Two drops, because Qt may repeat the request once and the repeat would otherwise succeed.
    m_peer->failNext("PUT", "/storage/.*", ScriptedResponse::dropped(), 2);
    const auto result = upload("audio", path);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), Kind::network);
    // The text keeps the path, here part p-1 and piece 1, so the failed transfer can be
    // identified. The query with the signature is left out, since it grants access to the storage.
    EXPECT_TRUE(result.error().description().contains("/storage/p-1/1"))
        << result.error().description().toStdString();
    EXPECT_FALSE(result.error().description().contains("sig")) << result.error().description().toStdString();
}
