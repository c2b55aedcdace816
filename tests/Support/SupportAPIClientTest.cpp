/*
 * Runs the support ticket client against a local HTTP server, with SupportPeer playing the service
 * and the file storage behind it. A test seeds tickets or scripts a failure on the peer, waits for
 * one client call to finish, then checks both the returned value and the requests that the server
 * recorded. The server is shared by the tests, so its record is cleared before each one, and again
 * wherever a check depends on a request not having been sent. Replies and new tickets go through
 * several steps (register the file, upload it, send the message), and the tests cover what a
 * failure in one step does to the rest.
 */
#include "Services/Support/SupportTicketsAPIClient.h"

#include "ApiTestServer.h"
#include "Core/Base/PauseFor.h"
#include "Core/Base/UtcZone.h"
#include "Services/Network/StorageTransfer.h"
#include "SupportPeer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kToken = QStringLiteral("support-token");

// The text is a by-value parameter, so the coroutine keeps its own copy for as long as it runs.
QCoro::Task<std::optional<QString>> textTask(std::optional<QString> text)
{
    co_return text;
}

// The lambda is not a coroutine itself. It passes a copy of the token to textTask(), so the task
// does not depend on the lambda's captures still being alive. A nullopt stands for a user who is
// signed out.
AccessTokenProvider tokenSource(std::optional<QString> token)
{
    return [token]() -> QCoro::Task<std::optional<QString>> { return textTask(token); };
}

// A ticket in the form the server sends it, with one message from an agent. The creation and last
// message dates differ, and the latter has a fraction of a second, so a swapped or rounded date
// shows in the result.
QJsonObject wireTicket(qint64 number, const QString& status, bool unread = false)
{
    return QJsonObject{{"number", number},
                       {"category", "billing"},
                       {"subject", QStringLiteral("Ticket %1").arg(number)},
                       {"status", status},
                       {"has_unread", unread},
                       {"created_at", "2026-12-01T10:00:00Z"},
                       {"last_message_at", "2026-12-02T10:00:00.250Z"},
                       {"messages", QJsonArray{QJsonObject{{"id", "m1"},
                                                           {"author_type", "agent"},
                                                           {"author_name", "Служба качества"},
                                                           {"text", "Здравствуйте"},
                                                           {"created_at", "2026-12-02T10:00:00.250Z"},
                                                           {"attachments", QJsonArray{}}}}}};
}

class SupportAPIClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The server outlives the single test, so requests left by an earlier one would otherwise
        // be found by requests().
        server().clearRequests();
        server().acceptToken(kToken);
        m_peer = SupportPeer::install(server());
        m_logs = m_dir.filePath(QStringLiteral("logs"));
        QDir().mkpath(m_logs);
        m_output = m_dir.filePath(QStringLiteral("private"));
    }

    static TestServer& server() { return ApiTestServer::instance(); }

    // The client works with the fixture's network manager and storage transfer, so it must not
    // outlive the test. The third argument supplies the user's name, which appears as the author
    // of the user's own messages.
    SupportTicketsAPIClient client(std::optional<QString> token = kToken)
    {
        return SupportTicketsAPIClient(
            RestClient(m_network, ApiTestServer::baseUrl(), &m_storage), tokenSource(std::move(token)),
            [] { return textTask(QStringLiteral("тестовый пользователь")); },
            SupportDiagnostics(m_logs, m_output, QDateTime::currentDateTimeUtc()));
    }

    // The file is closed when the function returns, so the bytes are on disk before a client reads
    // them. The check is an EXPECT because a fatal ASSERT can't be used in a function that returns
    // a value.
    QString file(const QString& name, const QByteArray& bytes)
    {
        QFile out(m_dir.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }

    // Matches by the start of the path and keeps the recorded order. "/api/support/tickets"
    // therefore also finds "/api/support/tickets/7/messages", and a test that wants one request
    // must pick the right end of the list. Taking first() or last() needs at least one match.
    QList<RecordedRequest> requests(const QByteArray& method, const QString& path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : server().requests()) {
            if (request.method == method && request.path.startsWith(path)) {
                found.append(request);
            }
        }
        return found;
    }

    QTemporaryDir m_dir;
    QString m_logs;
    QString m_output;
    QNetworkAccessManager m_network;
    StorageTransfer m_storage;
    std::shared_ptr<SupportPeer> m_peer;
};

} // namespace

TEST_F(SupportAPIClientTest, TicketsAreReadAndMapped)
{
    m_peer->addTicket(wireTicket(7, QStringLiteral("answered"), true));
    auto api = client();
    const auto tickets = QCoro::waitFor(api.tickets());
    ASSERT_TRUE(tickets) << qPrintable(tickets.error().text());
    ASSERT_EQ(tickets->size(), 1);
    const SupportTicket& ticket = tickets->first();
    EXPECT_EQ(ticket.id, 7);
    // The wire value "billing" becomes the label shown to the user, and "answered" becomes a
    // status seen from the user's side.
    EXPECT_EQ(ticket.category, QStringLiteral("Оплата"));
    EXPECT_EQ(ticket.status, SupportTicket::Status::waitingForYou);
    EXPECT_FALSE(ticket.isClosed);
    EXPECT_TRUE(ticket.hasUnread);
    // Comes from last_message_at, not created_at, and keeps the 250 milliseconds.
    EXPECT_EQ(ticket.updatedAt, QDateTime(QDate(2026, 12, 2), QTime(10, 0, 0, 250), utcZone()));
    ASSERT_EQ(ticket.messages.size(), 1);
    EXPECT_TRUE(ticket.messages.first().fromSupport);
    // The first letters of the two words in the agent's name.
    EXPECT_EQ(ticket.messages.first().initials, QStringLiteral("СК"));
    const RecordedRequest request = requests("GET", QStringLiteral("/api/support/tickets")).first();
    EXPECT_EQ(request.header("authorization"), "Bearer " + kToken.toUtf8());
}

TEST_F(SupportAPIClientTest, RefusalsAndFailuresKeepTheirKinds)
{
    auto api = client();
    m_peer->failNext("GET", QStringLiteral("/api/support/tickets"),
                     SupportPeer::refusal(QStringLiteral("TOO_MANY"), QStringLiteral("limit")));
    auto refused = QCoro::waitFor(api.tickets());
    ASSERT_FALSE(refused);
    // For a code the client knows, its own text wins over the server's message "limit".
    EXPECT_EQ(refused.error().description(),
              QStringLiteral("Слишком много обращений за сутки — попробуйте завтра"));

    // The same code as above, but under HTTP status 429. The status decides here, so the code is
    // not turned into a text.
    m_peer->failNext("GET", QStringLiteral("/api/support/tickets"),
                     ScriptedResponse::json(
                         429, QJsonObject{{"error", QJsonObject{{"code", "TOO_MANY"}, {"message", ""}}}}));
    auto status = QCoro::waitFor(api.tickets());
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().rest.kind, RestError::Kind::badServerResponse)
        << "only a success answer's code counts";
    EXPECT_EQ(status.error().description(), std::nullopt);

    m_peer->failNext("GET", QStringLiteral("/api/support/tickets"),
                     SupportPeer::refusal(QStringLiteral("ODD"), QString()));
    auto odd = QCoro::waitFor(api.tickets());
    ASSERT_FALSE(odd);
    // An empty string differs from the nullopt of the case before: there is a description, and it
    // is blank.
    EXPECT_EQ(odd.error().description(), QString())
        << "an unknown code shows the server's message, even empty";

    QJsonObject bad = wireTicket(8, QStringLiteral("open"));
    // The number is sent as a string. The client does not convert it, and the list fails as a
    // whole instead of leaving this ticket out.
    bad.insert(QStringLiteral("number"), QStringLiteral("8"));
    m_peer->addTicket(bad);
    auto undecodable = QCoro::waitFor(api.tickets());
    ASSERT_FALSE(undecodable);
    EXPECT_EQ(undecodable.error().rest.kind, RestError::Kind::decodingError)
        << "one bad record fails the list";

    // Clears the requests of the cases above, so the emptiness check at the end speaks only for
    // the signed-out client.
    server().clearRequests();
    auto signedOut = client(std::nullopt);
    auto none = QCoro::waitFor(signedOut.tickets());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().rest.kind, RestError::Kind::userAuthenticationRequired);
    EXPECT_TRUE(server().requests().isEmpty()) << "without a token nothing is sent";
}

TEST_F(SupportAPIClientTest, AReplyUploadsItsFileThroughThePresignedAddressWithoutTheToken)
{
    m_peer->addTicket(wireTicket(7, QStringLiteral("open")));
    const QByteArray bytes(300 * 1024, 'x');
    const QString path = file(QStringLiteral("screen.png"), bytes);
    auto api = client();
    const auto replied = QCoro::waitFor(api.reply(7, QStringLiteral("Вот снимок"), path));
    ASSERT_TRUE(replied) << qPrintable(replied.error().text());
    // The agent's message that came with the ticket, and the reply just sent.
    ASSERT_EQ(replied->messages.size(), 2);
    const TicketMessage& sent = replied->messages.last();
    EXPECT_FALSE(sent.fromSupport);
    EXPECT_EQ(sent.author, QStringLiteral("тестовый пользователь"));
    ASSERT_EQ(sent.attachments.size(), 1);
    EXPECT_EQ(sent.attachments.first().name, QStringLiteral("screen.png"));

    const QString id = sent.attachments.first().id;
    const SupportPeer::Attachment stored = m_peer->attachment(id);
    ASSERT_TRUE(stored.bytes);
    EXPECT_EQ(*stored.bytes, bytes);
    // The type follows from the .png name. It has to be the same in the registration and in the
    // upload itself, and both are checked.
    EXPECT_EQ(stored.contentType, "image/png");
    EXPECT_EQ(stored.registration.value("content_type").toString(), QStringLiteral("image/png"));
    // The size is declared at registration, before the upload, and must equal the number of bytes
    // that arrive.
    EXPECT_EQ(stored.registration.value("size_bytes").toInteger(), bytes.size());
    EXPECT_EQ(stored.registration.value("kind").toString(), QStringLiteral("file"));
    EXPECT_TRUE(stored.authorization.isEmpty()) << "the storage never sees the token";
    const QJsonObject reply =
        *requests("POST", QStringLiteral("/api/support/tickets/7/messages")).first().jsonObject();
    // The message carries only the id of the attachment; the bytes went to the storage separately.
    EXPECT_EQ(reply.value("attachment_ids").toArray(), QJsonArray{id});
}

TEST_F(SupportAPIClientTest, AFailedUploadFailsTheReplyAndSendsNoMessage)
{
    m_peer->addTicket(wireTicket(7, QStringLiteral("open")));
    const QString path = file(QStringLiteral("notes.txt"), "notes");
    auto api = client();
    // Each case breaks the upload in its own way, and the loop expects the same result from all of
    // them: one error text and no message sent.
    struct Case
    {
        const char* what;
        std::function<void()> script;
    };
    const Case cases[] = {
        {"storage refuses",
         [&] {
             m_peer->failNext("PUT", QStringLiteral("/support-storage/.*"), ScriptedResponse::raw(403, {}));
         }},
        {"storage fails",
         [&] {
             m_peer->failNext("PUT", QStringLiteral("/support-storage/.*"), ScriptedResponse::raw(500, {}));
         }},
        // Qt sends an idempotent PUT once more on a cut connection.
        {"connection cut",
         [&] {
             // The 2 makes the repeated attempt fail as well. With a single failure the second PUT
             // would get through and the reply would succeed.
             m_peer->failNext("PUT", QStringLiteral("/support-storage/.*"), ScriptedResponse::dropped(), 2);
         }},
        {"a local file address", [&] { m_peer->setUploadURL(QStringLiteral("file:///tmp/stolen")); }},
        {"not an address", [&] { m_peer->setUploadURL(QStringLiteral("::not a url::")); }},
    };
    for (const Case& c : cases) {
        c.script();
        // Cleared for each case, so a message sent in one can't be blamed on another.
        server().clearRequests();
        const auto replied = QCoro::waitFor(api.reply(7, QStringLiteral("текст"), path));
        ASSERT_FALSE(replied) << c.what;
        EXPECT_EQ(replied.error().description(), QStringLiteral("Не удалось загрузить файл")) << c.what;
        EXPECT_TRUE(requests("POST", QStringLiteral("/api/support/tickets/7/messages")).isEmpty()) << c.what;
        // The replaced upload address stays in force until it is reset, so it would otherwise
        // carry over into the next case and into the check after the loop.
        m_peer->setUploadURL(std::nullopt);
    }
    const auto missing =
        QCoro::waitFor(api.reply(7, QStringLiteral("текст"), m_dir.filePath(QStringLiteral("gone"))));
    ASSERT_FALSE(missing);
    // A file that can't be read has its own kind of error, apart from an upload that failed.
    EXPECT_EQ(missing.error().kind, SupportError::Kind::file);
}

TEST_F(SupportAPIClientTest, ANewTicketCarriesTheDiagnosticsAndRemovesTheFileAfterwards)
{
    auto api = client();
    NewTicketDraft draft;
    draft.category = QStringLiteral("Распознавание");
    draft.subject = QStringLiteral("Не вставляется текст");
    draft.details = QStringLiteral("Подробности");
    // The draft leaves attachDiagnostics at its default, which is on, so this call also builds,
    // registers and uploads the diagnostics file.
    const auto created = QCoro::waitFor(api.create(draft));
    ASSERT_TRUE(created) << qPrintable(created.error().text());
    EXPECT_EQ(created->category, QStringLiteral("Распознавание"));

    const QJsonObject body = *requests("POST", QStringLiteral("/api/support/tickets")).last().jsonObject();
    // The label chosen by the user is turned back into the wire value, the reverse of what reading
    // a ticket does.
    EXPECT_EQ(body.value("category").toString(), QStringLiteral("recognition"));
    EXPECT_EQ(body.value("source").toString(), QStringLiteral("linux"));
    EXPECT_TRUE(body.value("client_info").toObject().contains(QStringLiteral("os_version")));
    const QJsonArray ids = body.value("attachment_ids").toArray();
    // The draft names no file of its own, so the single id belongs to the diagnostics.
    ASSERT_EQ(ids.size(), 1);
    const SupportPeer::Attachment diagnostics = m_peer->attachment(ids.first().toString());
    EXPECT_EQ(diagnostics.registration.value("kind").toString(), QStringLiteral("diagnostics"));
    ASSERT_TRUE(diagnostics.bytes);
    EXPECT_TRUE(diagnostics.bytes->startsWith("Kestro diagnostics\n"));
    EXPECT_TRUE(QDir(m_output).entryList(QDir::Files).isEmpty()) << "the uploaded file is removed";

    // A diagnostics upload that fails never fails the ticket, and the file stays for the user.
    m_peer->failNext("PUT", QStringLiteral("/support-storage/.*"), ScriptedResponse::raw(500, {}));
    const auto second = QCoro::waitFor(api.create(draft));
    ASSERT_TRUE(second);
    // The ticket lists no id at all, rather than one whose bytes never reached the storage.
    EXPECT_TRUE(requests("POST", QStringLiteral("/api/support/tickets"))
                    .last()
                    .jsonObject()
                    ->value("attachment_ids")
                    .toArray()
                    .isEmpty());

    draft.attachDiagnostics = false;
    draft.category = QStringLiteral("Другое");
    // The two earlier tickets registered attachments, so the record must be empty before checking
    // that this one registers none.
    server().clearRequests();
    ASSERT_TRUE(QCoro::waitFor(api.create(draft)));
    EXPECT_TRUE(requests("POST", QStringLiteral("/api/support/attachments")).isEmpty());
    // The category "Другое" travels as "question".
    EXPECT_EQ(requests("POST", QStringLiteral("/api/support/tickets"))
                  .last()
                  .jsonObject()
                  ->value("category")
                  .toString(),
              QStringLiteral("question"));
}

TEST_F(SupportAPIClientTest, StatusChangesAndTheReadMark)
{
    m_peer->addTicket(wireTicket(7, QStringLiteral("answered"), true));
    auto api = client();
    const auto closed = QCoro::waitFor(api.setClosed(7, true));
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->isClosed);
    EXPECT_EQ(closed->status, SupportTicket::Status::resolved);
    // A closed ticket takes no reply. The error must be the specific text that tells the user to
    // reopen it, so the ticket has to be closed before this call and reopened after it.
    const auto refused = QCoro::waitFor(api.reply(7, QStringLiteral("ещё"), std::nullopt));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(), QStringLiteral("Обращение закрыто — откройте его снова"));
    const auto reopened = QCoro::waitFor(api.setClosed(7, false));
    ASSERT_TRUE(reopened);
    // Reopening does not bring back the "answered" state in which the ticket started.
    EXPECT_EQ(reopened->status, SupportTicket::Status::inProgress);
    EXPECT_TRUE(QCoro::waitFor(api.markRead(7)));
    // Looks at the ticket held by the peer, so the mark is known to have reached the server.
    EXPECT_FALSE(m_peer->ticket(7).value("has_unread").toBool());
    const RecordedRequest resolve =
        requests("POST", QStringLiteral("/api/support/tickets/7/resolve")).first();
    EXPECT_TRUE(resolve.header("content-type").isEmpty()) << "no body, no content type";
}

TEST_F(SupportAPIClientTest, ARecordWithoutADateKeepsOneAcrossPolls)
{
    // Both ticket dates and the message date are removed, which leaves the client nothing to read
    // a time from.
    QJsonObject ticket = wireTicket(9, QStringLiteral("open"));
    ticket.remove(QStringLiteral("created_at"));
    ticket.remove(QStringLiteral("last_message_at"));
    QJsonArray messages = ticket.value("messages").toArray();
    QJsonObject message = messages.first().toObject();
    message.remove(QStringLiteral("created_at"));
    // QJsonArray and QJsonObject hold values, so the changed message has to be put back into the
    // array, and the array into the ticket.
    messages[0] = message;
    ticket.insert(QStringLiteral("messages"), messages);
    m_peer->addTicket(ticket);
    auto api = client();
    const auto first = QCoro::waitFor(api.tickets());
    ASSERT_TRUE(first);
    // The pause moves the clock on between the two polls. If each poll filled the missing dates
    // with its own current time, the two results would differ and the comparison below would fail.
    QCoro::waitFor(pauseFor(std::chrono::milliseconds(20)));
    const auto second = QCoro::waitFor(api.tickets());
    ASSERT_TRUE(second);
    EXPECT_EQ(*first, *second) << "the same record gives the same ticket";
    // The substitute date is one for the whole record: creation, update and message all share it,
    // so none appears to come before another.
    EXPECT_EQ(first->first().updatedAt, first->first().createdAt);
    EXPECT_EQ(first->first().messages.first().date, first->first().createdAt);
}
