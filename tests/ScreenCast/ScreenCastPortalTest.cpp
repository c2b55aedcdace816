/*
 * Opens screen-cast sessions over the D-Bus session bus against a fake desktop portal, and checks
 * what the client asks for, what it hands back and what remains after a refusal, a close or a
 * loss. Answers come asynchronously, so the tests spin the event loop until a callback or signal
 * arrives. The restore token goes from the portal into the preferences and from there into the
 * next request. Some tests go through the picker, which turns the client's outcome into a capture
 * target or a sentence for the user.
 */
#include "Platform/ScreenCast/ScreenCastPortal.h"
#include "FakeDesktopPortal.h"
#include "Platform/ScreenCast/PortalScreenContentPicker.h"
#include "Platform/UserDefaults.h"

#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The longest a wait may take; it ends earlier once its condition holds.
constexpr int kPortalCeilingMs = 30000;

// The portal, a PipeWire socket for its remote (nobody speaks on it: these tests stop at the
// session) and the preferences a start of the application reads the restore token from.
struct PortalFixture
{
    PortalFixture()
    {
        // The socket listens before the portal is given its path, and it lies in the fixture's own
        // temporary directory, so fixtures do not share one.
        socket.listen(dir.filePath(QStringLiteral("pipewire-0")));
        portal.setPipeWireSocket(socket.fullServerName());
        portal.setStream({57, QSize(1280, 720), 1});
    }

    // Turns the callback into a return value by running the event loop. When no answer comes in
    // time, the failure is recorded and the result is empty, which is why callers check it or go
    // straight to its kind.
    std::optional<ScreenCastPortal::Outcome> open(ScreenCastPortal& client)
    {
        std::optional<ScreenCastPortal::Outcome> outcome;
        client.open([&outcome](const ScreenCastPortal::Outcome& answer) { outcome = answer; });
        EXPECT_TRUE(QTest::qWaitFor([&outcome] { return outcome.has_value(); }, kPortalCeilingMs));
        return outcome;
    }

    // Declared first and so destroyed last: the socket and the preferences file both live in it.
    QTemporaryDir dir;
    QLocalServer socket;
    FakeDesktopPortal portal{{{QStringLiteral("org.freedesktop.portal.ScreenCast"), 5}}};
    UserDefaults defaults{dir.filePath(QStringLiteral("Kestro.conf"))};
};

} // namespace

TEST(ScreenCastPortal, StartedSessionGivesItsStreamAndRemote)
{
    PortalFixture f;
    ASSERT_TRUE(f.portal.isRegistered());
    ScreenCastPortal client(QDBusConnection::sessionBus(), f.defaults);

    const auto outcome = f.open(client);
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->kind, ScreenCastPortal::Outcome::Kind::Started);
    EXPECT_EQ(outcome->stream.nodeId, 57u);
    EXPECT_EQ(outcome->stream.size, QSize(1280, 720));
    EXPECT_TRUE(client.hasSession());
    // The caller owns the duplicated descriptor and has to close it; the client keeps its own.
    const int remote = client.duplicateRemote();
    EXPECT_GE(remote, 0);
    ::close(remote);

    // The portal's types are bit flags, so 3 offers both monitors (1) and windows (2). Persist
    // mode 2 asks for a permission that lasts until it is revoked, and cursor mode 2 for the
    // pointer drawn into the pictures.
    const QVariantMap options = f.portal.selectSourcesCalls().value(0);
    EXPECT_EQ(options.value(QStringLiteral("persist_mode")).toUInt(), 2u);
    EXPECT_EQ(options.value(QStringLiteral("types")).toUInt(), 3u);
    EXPECT_FALSE(options.value(QStringLiteral("multiple")).toBool());
    // With nothing saved yet the key is left out altogether, not sent empty.
    EXPECT_FALSE(options.contains(QStringLiteral("restore_token")));
    EXPECT_EQ(options.value(QStringLiteral("cursor_mode")).toUInt(), 2u);

    // Noted before close(), so that the closed list can be searched for this very session.
    const QString session = f.portal.currentSession();
    client.close();
    EXPECT_TRUE(QTest::qWaitFor([&f, &session] { return f.portal.closedSessions().contains(session); },
                                kPortalCeilingMs));
    EXPECT_TRUE(f.portal.closedSessions().contains(session));
    EXPECT_FALSE(client.hasSession());
}

// A desktop that cannot draw the pointer into the pictures is not asked to.
TEST(ScreenCastPortal, PointerIsAskedForOnlyWhereTheDesktopDrawsIt)
{
    PortalFixture f;
    // Cursor modes are bit flags too: 1 offers only a hidden pointer and lacks the bit 2 that the
    // client would ask for, so the option is omitted.
    f.portal.setCursorModes(1);
    ScreenCastPortal client(QDBusConnection::sessionBus(), f.defaults);
    ASSERT_EQ(f.open(client)->kind, ScreenCastPortal::Outcome::Kind::Started);
    EXPECT_FALSE(f.portal.selectSourcesCalls().value(0).contains(QStringLiteral("cursor_mode")));
}

TEST(ScreenCastPortal, RestoreTokenIsKeptAndOfferedAtTheNextStart)
{
    PortalFixture f;
    {
        // The inner scope destroys the first client, so the token can reach the second one only
        // through the preferences.
        ScreenCastPortal first(QDBusConnection::sessionBus(), f.defaults);
        ASSERT_EQ(f.open(first)->kind, ScreenCastPortal::Outcome::Kind::Started);
    }
    EXPECT_EQ(f.defaults.stringValue(QString::fromLatin1(ScreenCastPortal::kRestoreTokenKey)),
              QStringLiteral("restore-1"));

    // The next start of the application reads the preferences anew.
    f.defaults.sync();
    // A second object on the same file shows that the token was really written out, not just held
    // in the first object's memory.
    UserDefaults reread(f.dir.filePath(QStringLiteral("Kestro.conf")));
    ScreenCastPortal next(QDBusConnection::sessionBus(), reread);
    ASSERT_EQ(f.open(next)->kind, ScreenCastPortal::Outcome::Kind::Started);
    // The portal's list runs on across clients: entry 0 is the first start, entry 1 the second.
    ASSERT_EQ(f.portal.selectSourcesCalls().size(), 2);
    EXPECT_EQ(f.portal.selectSourcesCalls()[1].value(QStringLiteral("restore_token")).toString(),
              QStringLiteral("restore-1"));
    EXPECT_EQ(f.portal.selectSourcesCalls()[1].value(QStringLiteral("persist_mode")).toUInt(), 2u);
    // Each start brings a new token, and it must replace the one just used: restore-1 is offered
    // and restore-2 is stored.
    EXPECT_EQ(reread.stringValue(QString::fromLatin1(ScreenCastPortal::kRestoreTokenKey)),
              QStringLiteral("restore-2"));
}

TEST(ScreenCastPortal, RefusalAndCancelledPickerAnswerWithASentence)
{
    const struct
    {
        // The portal's response code: 1 means the user cancelled, 2 that the request ended in some
        // other way.
        uint response;
        ScreenCastPortal::Outcome::Kind kind;
        QString message;
    } cases[] = {
        {1, ScreenCastPortal::Outcome::Kind::Cancelled,
         QStringLiteral("Запись экрана не началась: выбор экрана или окна отменён")},
        {2, ScreenCastPortal::Outcome::Kind::Refused,
         QStringLiteral("Рабочий стол не разрешил записать экран")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.response);
        // A new fixture for each row starts with empty preferences and an empty session list, so
        // the first session found below belongs to this row.
        PortalFixture f;
        // Only the Start step is refused. The session has been created by then, which is why there
        // is one left to close.
        f.portal.answer(QStringLiteral("Start"), c.response);
        ScreenCastPortal client(QDBusConnection::sessionBus(), f.defaults);
        PortalScreenContentPicker picker(client);
        std::optional<ScreenContentPicker::Answer> answer;
        picker.present([&answer](const ScreenContentPicker::Answer& given) { answer = given; });
        EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, kPortalCeilingMs));
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->chosen);
        EXPECT_EQ(answer->error, c.message);
        EXPECT_FALSE(client.hasSession());
        const QString session = f.portal.sessions().value(0);
        // The half-made session is closed, so the desktop keeps nothing of it.
        EXPECT_TRUE(QTest::qWaitFor([&f, &session] { return f.portal.closedSessions().contains(session); },
                                    kPortalCeilingMs));
        EXPECT_TRUE(f.portal.closedSessions().contains(session));
        // A failed start must leave no token behind for the next one to offer.
        EXPECT_FALSE(f.defaults.contains(QString::fromLatin1(ScreenCastPortal::kRestoreTokenKey)));
    }
}

TEST(ScreenCastPortal, SessionThatTheDesktopEndsIsReportedWithASentence)
{
    const struct
    {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*end)(FakeDesktopPortal&);
        QString message;
    } cases[] = {
        {"closed by the desktop", [](FakeDesktopPortal& portal) { portal.closeSession(); },
         QStringLiteral("Запись экрана прервана: рабочий стол закрыл доступ к экрану")},
        {"portal gone", [](FakeDesktopPortal& portal) { portal.vanish(); },
         QStringLiteral("Запись экрана прервана: служба порталов рабочего стола завершилась")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PortalFixture f;
        ScreenCastPortal client(QDBusConnection::sessionBus(), f.defaults);
        ASSERT_EQ(f.open(client)->kind, ScreenCastPortal::Outcome::Kind::Started);
        // Attached once the session has started and before it is ended, so the first recorded
        // signal is the one this row causes.
        QSignalSpy ended(&client, &ScreenCastPortal::sessionEnded);
        c.end(f.portal);
        ASSERT_TRUE(ended.wait(kPortalCeilingMs));
        EXPECT_EQ(ended.at(0).at(0).toString(), c.message);
        EXPECT_FALSE(client.hasSession());
        // Once the session is gone there is no remote to duplicate, and -1 comes back in place of
        // a descriptor.
        EXPECT_EQ(client.duplicateRemote(), -1);
    }
}

TEST(ScreenCastPortal, PickerAnswersWithTheStreamAsTarget)
{
    PortalFixture f;
    // The last value is the portal's source type: 2 is a window, where the fixture's default of 1
    // is a monitor.
    f.portal.setStream({91, QSize(800, 600), 2});
    ScreenCastPortal client(QDBusConnection::sessionBus(), f.defaults);
    PortalScreenContentPicker picker(client);
    std::optional<ScreenContentPicker::Answer> answer;
    picker.present([&answer](const ScreenContentPicker::Answer& given) { answer = given; });
    EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, kPortalCeilingMs));
    ASSERT_TRUE(answer && answer->chosen);
    EXPECT_EQ(answer->chosen->kind, ScreenCaptureTarget::Kind::Window);
    // The target carries the stream's node in windowId. Its rectangle starts at 0,0 and takes only
    // the size from the stream.
    EXPECT_EQ(answer->chosen->windowId, 91u);
    EXPECT_EQ(answer->chosen->geometry, QRect(0, 0, 800, 600));
    // Dismissing the picker also ends the session it opened, without a separate close() on the
    // client.
    picker.dismiss();
    EXPECT_FALSE(client.hasSession());
}
