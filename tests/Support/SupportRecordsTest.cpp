#include "Services/Support/SupportDiagnostics.h"
#include "Services/Support/SupportWireTicket.h"

#include "Core/Base/UtcZone.h"
#include "Core/LogFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

SupportWireTicket::Message message(const QString& authorType, std::optional<QString> authorName)
{
    SupportWireTicket::Message message;
    message.id = QStringLiteral("m1");
    message.authorType = authorType;
    message.authorName = std::move(authorName);
    return message;
}

QDateTime fixedFallback(const QString&)
{
    return QDateTime(QDate(2026, 1, 1), QTime(0, 0), utcZone());
}

} // namespace

TEST(SupportWireTicketTest, StatusesCategoriesAndAuthors)
{
    const std::pair<const char*, SupportTicket::Status> statuses[] = {
        {"answered", SupportTicket::Status::waitingForYou},
        {"resolved", SupportTicket::Status::resolved},
        {"closed", SupportTicket::Status::inProgress},
        {"", SupportTicket::Status::inProgress},
        {"Resolved", SupportTicket::Status::inProgress}};
    for (const auto& [status, expected] : statuses) {
        SupportWireTicket wire;
        wire.status = QString::fromLatin1(status);
        const SupportTicket ticket = wire.model({}, fixedFallback);
        EXPECT_EQ(ticket.status, expected) << status;
        EXPECT_EQ(ticket.isClosed, expected == SupportTicket::Status::resolved) << status;
    }
    EXPECT_EQ(SupportWireTicket::titleFor(QStringLiteral("idea")), QStringLiteral("Идея"));
    EXPECT_EQ(SupportWireTicket::titleFor(QStringLiteral("feature")), QStringLiteral("Вопрос"));
    EXPECT_EQ(SupportWireTicket::codeFor(QStringLiteral("Оплата")), QStringLiteral("billing"));

    struct Author
    {
        SupportWireTicket::Message message;
        QString myName;
        QString author;
        QString initials;
    };
    const Author authors[] = {
        {message("agent", QStringLiteral("Служба качества")),
         {},
         QStringLiteral("Служба качества"),
         QStringLiteral("СК")},
        {message("agent", std::nullopt), {}, QStringLiteral("Поддержка"), QStringLiteral("П")},
        {message("agent", QString()), {}, QString(), QStringLiteral("?")},
        {message("user", QStringLiteral("ignored")), QStringLiteral("тестовый пользователь мака"),
         QStringLiteral("тестовый пользователь мака"), QStringLiteral("ТП")},
        {message("client", std::nullopt), QString(), QStringLiteral("Вы"), QStringLiteral("В")},
        {message("", std::nullopt), QStringLiteral("   "), QStringLiteral("   "), QStringLiteral("?")},
    };
    for (const Author& a : authors) {
        SupportWireTicket wire;
        wire.messages = {a.message};
        const TicketMessage mapped = wire.model(a.myName, fixedFallback).messages.first();
        EXPECT_EQ(mapped.author, a.author);
        EXPECT_EQ(mapped.initials, a.initials) << qPrintable(a.author);
    }
    EXPECT_EQ(SupportWireTicket::initials(QStringLiteral("  альфа   бета  гамма ")), QStringLiteral("АБ"));
    EXPECT_EQ(SupportWireTicket::initials(QStringLiteral("alpha-beta gamma")), QStringLiteral("AG"));
}

TEST(SupportWireTicketTest, DatesAndAttachmentAddresses)
{
    EXPECT_EQ(SupportWireTicket::parseDate(QStringLiteral("2024-05-01T13:00:00+03:00")),
              QDateTime(QDate(2024, 5, 1), QTime(10, 0), utcZone()));
    EXPECT_TRUE(SupportWireTicket::parseDate(QStringLiteral("2024-05-01T10:00:00.250Z")));
    EXPECT_FALSE(SupportWireTicket::parseDate(QStringLiteral("01.05.2024 10:00")));
    EXPECT_FALSE(SupportWireTicket::parseDate(QStringLiteral("2024-05-01")));

    const std::pair<const char*, bool> addresses[] = {{"https://files.example.org/a.png?sig=1", true},
                                                      {"http://127.0.0.1:8080/files/a", true},
                                                      {"http://localhost/files/a", true},
                                                      {"http://files.example.org/a.png", false},
                                                      {"file:///etc/passwd", false},
                                                      {"kestro://open", false},
                                                      {"", false},
                                                      {"/tmp/a.png", false}};
    for (const auto& [text, usable] : addresses) {
        EXPECT_EQ(SupportWireTicket::attachmentURL(QString::fromLatin1(text)).has_value(), usable) << text;
    }
}

TEST(SupportWireTicketTest, DecodingIsStrict)
{
    QJsonObject ticket{{"number", 1},      {"category", "bug"},   {"subject", "s"},
                       {"status", "open"}, {"has_unread", false}, {"messages", QJsonArray{}}};
    EXPECT_TRUE(SupportWireTicket::decode(ticket));
    QJsonObject textNumber = ticket;
    textNumber.insert(QStringLiteral("number"), QStringLiteral("1"));
    EXPECT_FALSE(SupportWireTicket::decode(textNumber));
    QJsonObject noMessages = ticket;
    noMessages.remove(QStringLiteral("messages"));
    EXPECT_FALSE(SupportWireTicket::decode(noMessages));
    QJsonObject numericMessageID = ticket;
    numericMessageID.insert(
        QStringLiteral("messages"),
        QJsonArray{
            QJsonObject{{"id", 5}, {"author_type", "agent"}, {"text", ""}, {"attachments", QJsonArray{}}}});
    EXPECT_FALSE(SupportWireTicket::decode(numericMessageID));
}

TEST(SupportDiagnosticsTest, TheFileHoldsTheLogWithoutSecretsPrivatelyAndUniquely)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString logs = dir.filePath(QStringLiteral("logs"));
    QDir().mkpath(logs);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 pid = QCoreApplication::applicationPid();
    QFile log(QDir(logs).filePath(LogFile::fileNameFor(now.date())));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    const QString lines[] = {
        LogFile::formatLine(now.addSecs(-60), pid, QtInfoMsg, "kestro.Auth",
                            QStringLiteral("refresh with Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.secret")),
        LogFile::formatLine(
            now.addSecs(-50), pid, QtInfoMsg, "kestro.Upload",
            QStringLiteral("PUT https://storage.example.org/a/b?X-Amz-Signature=abc123 → 200")),
        LogFile::formatLine(now.addSecs(-40), pid + 1, QtInfoMsg, "kestro.Paste",
                            QStringLiteral("earlier launch")),
        LogFile::formatLine(now.addSecs(-90000), pid + 1, QtInfoMsg, "kestro.Paste",
                            QStringLiteral("two days ago")),
    };
    for (const QString& line : lines) {
        log.write(line.toUtf8() + '\n');
    }
    log.close();

    const QString output = dir.filePath(QStringLiteral("private"));
    const SupportDiagnostics diagnostics(logs, output, now.addSecs(-70));
    const auto first = diagnostics.collect(now);
    const auto second = diagnostics.collect(now);
    ASSERT_TRUE(first) << qPrintable(first.error());
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second) << "every collection has a file of its own";
    EXPECT_TRUE(QFileInfo(*first).fileName().startsWith(QStringLiteral("kestro-diagnostics-") +
                                                        now.toString(QStringLiteral("yyyyMMdd"))));

    struct stat fileStat
    {};
    struct stat folderStat
    {};
    ASSERT_EQ(stat(QFile::encodeName(*first).constData(), &fileStat), 0);
    ASSERT_EQ(stat(QFile::encodeName(output).constData(), &folderStat), 0);
    EXPECT_EQ(fileStat.st_mode & 0777, 0600u);
    EXPECT_EQ(folderStat.st_mode & 0777, 0700u);

    QFile written(*first);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    const QStringList header = text.split(QLatin1Char('\n')).mid(0, 7);
    EXPECT_EQ(header[0], QStringLiteral("Kestro diagnostics"));
    EXPECT_TRUE(header[1].startsWith(QStringLiteral("Created: ")) && header[1].endsWith(QLatin1Char('Z')));
    EXPECT_TRUE(header[2].startsWith(QStringLiteral("App: ")));
    EXPECT_TRUE(header[3].startsWith(QStringLiteral("System: ")));
    EXPECT_TRUE(header[5].startsWith(QStringLiteral("Uptime: ")) && header[5].endsWith(QStringLiteral(" h")));
    EXPECT_TRUE(header[6].isEmpty());
    EXPECT_FALSE(text.contains(QStringLiteral("eyJhbGciOiJIUzI1NiJ9"))) << "no token";
    EXPECT_FALSE(text.contains(QStringLiteral("X-Amz-Signature"))) << "no signature";
    EXPECT_TRUE(text.contains(QStringLiteral("PUT https://storage.example.org/a/b → 200")));
    EXPECT_TRUE(text.contains(QStringLiteral("earlier launch")));
    EXPECT_FALSE(text.contains(QStringLiteral("two days ago")));
    const QString launch = text.section(QStringLiteral("=== Saved log"), 0, 0);
    EXPECT_TRUE(launch.contains(QStringLiteral("kestro.Upload")));
    EXPECT_FALSE(launch.contains(QStringLiteral("earlier launch")))
        << "this launch's section holds this process only";
}

TEST(SupportDiagnosticsTest, ALongLogKeepsItsNewestBytes)
{
    const QString body = QStringLiteral("old ") + QString(100, QChar(0x0436)) + QStringLiteral(" newest");
    EXPECT_EQ(SupportDiagnostics::limited(body, 1000), body);
    const QString cut = SupportDiagnostics::limited(body, 21);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("…\n")));
    EXPECT_TRUE(cut.endsWith(QStringLiteral(" newest")));
    EXPECT_LE(cut.mid(2).toUtf8().size(), 24) << "a character cut in two becomes one replacement character";
}
