/*
 * Checks that text set by the application reaches both the X clipboard and the compositor's, using
 * wl-clipboard programs and a GTK window as outside clients of a headless Sway. The fixture
 * connects a data-control selection, wraps it together with a fake X clipboard, and runs each
 * reading client while the event loop serves the text from this thread. Other tests use the
 * selection directly to follow ownership as one text replaces another or a foreign client copies.
 * The rest cover the cases where no selection may be made: an unsuitable session, an unreachable
 * socket and a compositor without the protocol.
 */
#include "Platform/Wayland/DataControlClipboard.h"

#include "../Platform/ScopedEnvironment.h"
#include "BuildTreePath.h"
#include "HeadlessSway.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/SessionCapabilities.h"
#include "Platform/Wayland/DataControlSelection.h"
#include "SeatOnlyCompositor.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Bounds each wait so that a stuck client or compositor ends in a failure, not a hang.
constexpr int kCeilingMs = 30000;

// Needs several bytes per character in places, so a wrong encoding or a cut shows up: the waving
// hand with its skin tone alone is two code points, four UTF-16 units and eight UTF-8 bytes.
const QString kText = QStringLiteral("Привет, мир 👋🏽 — done");

// A headless Sway (wlroots: it offers the data-control protocol) with wl-clipboard's programs as
// the native clients that read and set its clipboard.
class DataControlClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked before Sway is started, so a machine without these programs skips the tests
        // instead of failing them.
        if (!HeadlessSway::installed() ||
            QStandardPaths::findExecutable(QStringLiteral("wl-paste")).isEmpty()) {
            GTEST_SKIP() << "sway or wl-clipboard is not installed (scripts/setup-deps installs them)";
        }
        const std::optional<QString> failed = m_sway.start();
        ASSERT_FALSE(failed) << failed->toStdString();
        m_display = m_sway.clientEnvironment().value(QStringLiteral("WAYLAND_DISPLAY"));
    }

    // Returns null when the connection fails; the fake is then already destroyed, so callers
    // assert the result before they use *x. A second call replaces m_selection, on which the
    // earlier clipboard was built, so a test makes one clipboard at a time.
    std::unique_ptr<DataControlClipboard> makeClipboard(FakeClipboard** x = nullptr)
    {
        auto fake = std::make_unique<FakeClipboard>();
        if (x) {
            *x = fake.get();
        }
        m_selection = DataControlSelection::connect(m_display);
        if (!m_selection) {
            return nullptr;
        }
        return std::make_unique<DataControlClipboard>(std::move(fake), *m_selection);
    }

    // Runs a native client to its end while this thread's event loop runs (the clipboard answers
    // the compositor's requests for its text there); its standard output.
    QByteArray run(const QString& program, const QStringList& arguments)
    {
        QProcess client;
        QProcessEnvironment environment = m_sway.clientEnvironment();
        // Makes GTK open a native Wayland window; through XWayland it would read an X clipboard
        // instead of the compositor's.
        environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
        client.setProcessEnvironment(environment);
        QEventLoop loop;
        // waitForFinished would deadlock here: the client waits for the text while this thread
        // waits for the client.
        QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kCeilingMs, &loop, &QEventLoop::quit);
        client.start(program, arguments);
        if (!client.waitForStarted(kCeilingMs)) {
            ADD_FAILURE() << program.toStdString() << " did not start";
            return {};
        }
        loop.exec();
        // The loop also ends at the ceiling, so a client still running is reported apart from one
        // that ended with an error. Both checks are non-fatal, and the output is returned either
        // way.
        EXPECT_EQ(client.state(), QProcess::NotRunning) << program.toStdString() << " did not end";
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
        return client.readAllStandardOutput();
    }

    HeadlessSway m_sway;
    QString m_display;
    // Held by the fixture so that it outlives the clipboard in the test body, and declared after
    // m_sway so that it disconnects before the compositor goes.
    std::unique_ptr<DataControlSelection> m_selection;
};

TEST_F(DataControlClipboardTest, ANativeClientReadsTheTextInEveryTextTypeAndTheXClipboardHasItToo)
{
    FakeClipboard* x = nullptr;
    std::unique_ptr<DataControlClipboard> clipboard = makeClipboard(&x);
    ASSERT_TRUE(clipboard) << "no data-control clipboard on Sway";

    clipboard->setText(kText);

    EXPECT_EQ(x->text(), kText);
    const QByteArray listed = run(QStringLiteral("wl-paste"), {QStringLiteral("--list-types")});
    // The lists are compared whole and in order, so a missing, extra or reordered type fails.
    // Skipping empty parts drops the one left by the newline at the end of the listing.
    EXPECT_EQ(QString::fromUtf8(listed).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              DataControlClipboard::textTypes());
    for (const QString& type : DataControlClipboard::textTypes()) {
        SCOPED_TRACE(type.toStdString());
        // Without --no-newline, wl-paste adds a line end to text and the comparison would fail.
        const QByteArray pasted =
            run(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline"), QStringLiteral("--type"), type});
        EXPECT_EQ(QString::fromUtf8(pasted), kText);
    }
    EXPECT_EQ(clipboard->text(), kText);
}

// The paste road's step a native window sees: the text goes on the clipboard as transient, then
// the window in front pastes (the chord itself needs a portal or uinput, which Sway and this
// session lack: the window pastes as Control+V would once it has the focus).
TEST_F(DataControlClipboardTest, ANativeGtkWindowInFrontPastesTheDictatedText)
{
    std::unique_ptr<DataControlClipboard> clipboard = makeClipboard();
    ASSERT_TRUE(clipboard);

    clipboard->setTransientText(kText);

    // The text must stay available while the window starts and pastes, which run() ensures by
    // keeping the event loop going until the script exits.
    const QByteArray pasted =
        run(QStringLiteral("/usr/bin/python3"), {buildTreePath(KESTRO_NATIVE_PASTE_WINDOW)});
    EXPECT_EQ(QString::fromUtf8(pasted), kText + QLatin1Char('\n'));
}

TEST_F(DataControlClipboardTest, TransientTextAsksClipboardManagersNotToKeepIt)
{
    FakeClipboard* x = nullptr;
    std::unique_ptr<DataControlClipboard> clipboard = makeClipboard(&x);
    ASSERT_TRUE(clipboard);

    clipboard->setTransientText(kText);

    EXPECT_TRUE(x->isTransient());
    EXPECT_EQ(QString::fromUtf8(run(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")})), kText);
    // The hint travels as one more format beside the text, so an ordinary paste, as above, still
    // gives the text alone, while a clipboard manager can look for this type.
    EXPECT_EQ(run(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline"), QStringLiteral("--type"),
                                               QStringLiteral("x-kde-passwordManagerHint")}),
              QByteArrayLiteral("secret"));
}

TEST_F(DataControlClipboardTest, ASecondTextCancelsTheFirstAndIsTheOnePasted)
{
    std::unique_ptr<DataControlSelection> selection = DataControlSelection::connect(m_display);
    ASSERT_TRUE(selection);

    selection->set({{QStringLiteral("text/plain;charset=utf-8"), QByteArrayLiteral("first")}});
    selection->set({{QStringLiteral("text/plain;charset=utf-8"), kText.toUtf8()}});

    // The first text is given up only when the compositor's cancellation is handled as an event,
    // so the drop to one owned selection has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return selection->ownSelectionCount() == 1; }, kCeilingMs));
    EXPECT_EQ(QString::fromUtf8(run(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")})), kText);
}

TEST_F(DataControlClipboardTest, WhatANativeClientCopiedReplacesOursAndIsReadBack)
{
    std::unique_ptr<DataControlSelection> selection = DataControlSelection::connect(m_display);
    ASSERT_TRUE(selection);
    selection->set({{QStringLiteral("text/plain;charset=utf-8"), QByteArrayLiteral("ours")}});
    const QString copied = QStringLiteral("Скопировано в окне 🎉");
    QProcess copier;
    copier.setProcessEnvironment(m_sway.clientEnvironment());
    copier.start(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), copied});
    ASSERT_TRUE(copier.waitForStarted(kCeilingMs));

    // Our own text was offered in the same type, so finding that type would not tell whose offer
    // it is. Waiting until none of our selections is left comes first for that reason.
    EXPECT_TRUE(QTest::qWaitFor([&] { return selection->ownSelectionCount() == 0; }, kCeilingMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return selection->formats().contains(QStringLiteral("text/plain;charset=utf-8")); },
        kCeilingMs));
    // The bytes come from wl-copy itself, so it must still be running during the read and is
    // killed only afterwards.
    const std::optional<QByteArray> read =
        selection->read(QStringLiteral("text/plain;charset=utf-8"), QDeadlineTimer(kCeilingMs));
    ASSERT_TRUE(read);
    EXPECT_EQ(QString::fromUtf8(*read), copied);
    copier.kill();
    copier.waitForFinished(kCeilingMs);
}

TEST_F(DataControlClipboardTest, OutsideANativeWaylandSessionTheXClipboardStaysAlone)
{
    struct Case
    {
        const char* name;
        SessionCapabilities::SessionType type;
        bool waylandDisplay;
    };
    // Sway is reachable through $WAYLAND_DISPLAY: only the session's capabilities keep it out.
    ScopedEnvironment environment;
    environment.set("WAYLAND_DISPLAY", m_display.toUtf8());
    // Each case fails one condition: the first has a Wayland display but an X11 session type, the
    // second the Wayland type but no display.
    for (const Case& session :
         {Case{"X11 session", SessionCapabilities::SessionType::X11, true},
          Case{"Wayland session without a compositor", SessionCapabilities::SessionType::Wayland, false}}) {
        SCOPED_TRACE(session.name);
        SessionCapabilities capabilities;
        capabilities.sessionType = session.type;
        capabilities.waylandDisplay = session.waylandDisplay;

        EXPECT_FALSE(DataControlSelection::forSession(capabilities));
    }
    SessionCapabilities wayland;
    wayland.sessionType = SessionCapabilities::SessionType::Wayland;
    wayland.waylandDisplay = true;
    // The same display with both conditions met does connect, which shows that the refusals above
    // came from the capabilities and not from a dead socket.
    EXPECT_TRUE(DataControlSelection::forSession(wayland));
}

TEST_F(DataControlClipboardTest, AnUnreachableCompositorGivesNoDataControlClipboard)
{
    // An absolute path in Sway's own runtime directory, where no compositor listens under that
    // name; connect gives null rather than a selection that cannot work.
    EXPECT_FALSE(
        DataControlSelection::connect(m_sway.clientEnvironment().value(QStringLiteral("XDG_RUNTIME_DIR")) +
                                      QStringLiteral("/wayland-none")));
}

// A compositor that offers a seat but no data-control protocol (as Mutter): no compositor clipboard
// is made, so the paste and the copy shortcut keep to the X clipboard alone.
TEST(DataControlWithoutProtocolTest, ACompositorWithoutTheProtocolLeavesTheXClipboardAlone)
{
    SeatOnlyCompositor compositor;
    ASSERT_TRUE(compositor.isListening());
    ScopedEnvironment environment;
    // Points the session at this compositor, so that forSession, whose capabilities are all in
    // order here, is refused for the lack of the protocol just as the direct connect is.
    environment.set("WAYLAND_DISPLAY", QFile::encodeName(compositor.socket()));
    SessionCapabilities wayland;
    wayland.sessionType = SessionCapabilities::SessionType::Wayland;
    wayland.waylandDisplay = true;

    EXPECT_FALSE(DataControlSelection::connect(compositor.socket()));
    EXPECT_FALSE(DataControlSelection::forSession(wayland));
}

} // namespace
