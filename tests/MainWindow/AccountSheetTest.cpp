/*
 * Checks the account sheet at three levels: the name row alone, the sheet with its links, and the
 * sheet as a presenter brings it in over a host window. A recording session takes the place of the
 * account service; it notes each name it is asked to save and succeeds or fails as the test sets
 * it. The name row tests let events run after each commit, because the view model passes changes
 * on later rather than at once.
 */
#include "Features/Account/AccountSheetView.h"
#include "Features/Account/AccountViewModel.h"
#include "Features/Account/NameRow.h"
#include "Features/Account/SignOutRow.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSSheetPanel.h"
#include "Shared/Styles/Controls/DSSheetPresenter.h"

#include "ApiTestServer.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A session that records the names it is asked to save and answers as the test says.
class RecordingSession : public MainWindowPreviewAuthStub
{
public:
    // Records the name before choosing the answer, so refused names are noted too. A failure
    // leaves the session's name as it was; a success sets it to stored when the test gave one,
    // else to the trimmed name.
    QCoro::Task<Result<void, ProfileUpdateError>> updateName(QString name) override
    {
        names.append(name);
        if (failWith) {
            co_return tl::unexpected(*failWith);
        }
        setUserName(stored.value_or(name.trimmed()));
        co_return Result<void, ProfileUpdateError>{};
    }

    // Calling an empty std::function throws, so the check lets a test leave the callback unset.
    void logout() override
    {
        if (onLogout) {
            onLogout();
        }
    }

    QStringList names;
    std::function<void()> onLogout;
    std::optional<ProfileUpdateError> failWith;
    std::optional<QString> stored;
};

class NameRowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_session.setUserName(QStringLiteral("Анна"));
        m_row.resize(600, 60);
        m_row.show();
    }

    // Commits through the row and then runs the event loop, so that the view model's delayed
    // change signal has reached the row before the checks read it.
    void type(const QString& text)
    {
        m_row.field()->setText(text);
        m_row.commit();
        QCoreApplication::processEvents();
    }

    // The order of these members counts: the model refers to the session and the usage stub, and
    // the row to the model, so each is built after what it uses.
    RecordingSession m_session;
    StatisticsPreviewUsageStub m_usage;
    AccountViewModel m_model{m_session, m_usage, QString()};
    NameRow m_row{m_model};
};

} // namespace

TEST_F(NameRowTest, ABlankOrUnchangedNameSendsNothing)
{
    EXPECT_EQ(m_row.field()->text(), QStringLiteral("Анна"));
    for (const char* text : {"  Анна  ", "", "   "}) {
        type(QString::fromUtf8(text));
        EXPECT_EQ(m_row.field()->text(), QStringLiteral("Анна")) << text;
    }
    EXPECT_TRUE(m_session.names.isEmpty());
    EXPECT_FALSE(m_row.error().has_value());
}

TEST_F(NameRowTest, ANewNameIsSentTrimmedAndTheSessionsNameShown)
{
    // The stored name differs from the sent one in its capitals, which shows that the field takes
    // the session's answer and not the typed text.
    m_session.stored = QStringLiteral("Анна Петровна");
    type(QStringLiteral("  анна петровна "));
    EXPECT_EQ(m_session.names, (QStringList{QStringLiteral("анна петровна")}));
    EXPECT_FALSE(m_row.isSaving());
    EXPECT_TRUE(m_row.field()->isEnabled());
    EXPECT_EQ(m_row.field()->text(), QStringLiteral("Анна Петровна"));
}

TEST_F(NameRowTest, AFailureShowsUnderTheRowUntilTheNextChange)
{
    m_session.failWith = ProfileUpdateError::http(500);
    type(QStringLiteral("Борис"));
    EXPECT_EQ(m_row.error(), QStringLiteral("Не удалось сохранить (HTTP 500)"));
    EXPECT_EQ(m_row.field()->text(), QStringLiteral("Анна"));

    // The save failed, so Анна is still the session's name and this commit sends nothing, although
    // failWith is still set.
    type(QStringLiteral("Анна"));
    EXPECT_TRUE(m_row.error().has_value()) << "a commit that changes nothing keeps the message";

    m_session.failWith.reset();
    type(QStringLiteral("Борис"));
    EXPECT_FALSE(m_row.error().has_value());
    EXPECT_EQ(m_row.field()->text(), QStringLiteral("Борис"));
}

TEST(AccountSheetTest, TheAccountPageOpensOnlyOverHttpsOrOnThisMachine)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://id.example.com/realms/kestro/account/", true},
        {"http://127.0.0.1:8787/realms/kestro/account/", true},
        {"http://id.example.com/account/", false},
        {"/account/", false},
        {"ftp://id.example.com/account/", false},
    };
    for (const auto& [address, allowed] : cases) {
        EXPECT_EQ(AccountSheetView::mayOpen(QUrl(QString::fromLatin1(address))), allowed) << address;
    }
    EXPECT_FALSE(AccountSheetView::mayOpen(std::nullopt));
}

TEST(AccountSheetTest, ThePasswordLinkOpensTheAccountPageAndSignOutClosesTheSheetFirst)
{
    // The issuer is on the local test server: plain http on this machine.
    RecordingSession session;
    StatisticsPreviewUsageStub usage;
    AccountViewModel model(session, usage, ApiTestServer::baseUrl() + QStringLiteral("/realms/kestro"));
    FakeUrlOpener opener;
    QStringList steps;
    // Both callbacks write to the same list, so it shows their order as well as their calls.
    session.onLogout = [&steps] { steps.append(QStringLiteral("sign out")); };
    AccountSheetView sheet(model, opener, [&steps] { steps.append(QStringLiteral("close")); });
    sheet.resize(680, 720);
    EXPECT_EQ(sheet.shownName(), QStringLiteral("Анна"));
    EXPECT_EQ(sheet.shownEmail(), QStringLiteral("anna@example.com"));

    sheet.changePasswordButton()->click();
    ASSERT_EQ(opener.openedUrls().size(), 1);
    EXPECT_TRUE(opener.openedUrls().first().toString().endsWith(QStringLiteral("/account/")));
    EXPECT_TRUE(steps.isEmpty()) << "the sheet stays open";

    sheet.signOutRow()->click();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("close"), QStringLiteral("sign out")}));
}

namespace {

// Collects the painting warnings Qt prints while it is installed.
class PainterWarnings
{
public:
    // Qt's message handler is one plain function for the whole process, hence the static
    // s_previous. Use one object at a time: a nested one would save handle() as the previous
    // handler, and handle() would then call itself.
    PainterWarnings() { s_previous = qInstallMessageHandler(&PainterWarnings::handle); }
    ~PainterWarnings() { qInstallMessageHandler(s_previous); }

    // The list outlives any one object, so a test clears it before collecting.
    static QStringList& seen()
    {
        static QStringList messages;
        return messages;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QLatin1String("QPainter")) || message.contains(QLatin1String("Painter "))) {
            seen().append(message);
        }
        // Messages are passed on whether or not they were collected, so the usual output is kept.
        if (s_previous) {
            s_previous(type, context, message);
        }
    }

    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

// The sheet comes in as the main window shows it: over a host, on a panel that fades and grows,
// with its sections rising into place. Every frame of that paints without a painter conflict.
TEST(AccountSheetTest, TheSheetComesInWithoutPainterWarnings)
{
    RecordingSession session;
    StatisticsPreviewUsageStub usage;
    AccountViewModel model(session, usage, QString());
    FakeUrlOpener opener;
    QWidget host;
    host.resize(1000, 800);
    DSSheetPresenter presenter(&host, 680, 720.0, [&] { return new AccountSheetView(model, opener, [] {}); });
    host.show();
    // The check for warnings means something only if frames are really painted, so the host must
    // be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    PainterWarnings warnings;
    PainterWarnings::seen().clear();
    presenter.setPresented(true);
    QElapsedTimer entrance;
    entrance.start();
    // The entrance animations run for well under a second; every pass paints a frame.
    while (entrance.elapsed() < 1200) {
        // repaint() paints at once, and the 16 ms wait then lets the animations advance, which
        // gives at most about 75 frames in 1200 ms.
        host.repaint();
        QTest::qWait(16);
    }
    EXPECT_TRUE(PainterWarnings::seen().isEmpty())
        << PainterWarnings::seen().size()
        << " warnings, first: " << PainterWarnings::seen().value(0).toStdString();
}

// In the sheet as the main window shows it, one click on the pencil opens the name for editing.
TEST(AccountSheetTest, OneClickOnThePencilEditsTheName)
{
    RecordingSession session;
    StatisticsPreviewUsageStub usage;
    AccountViewModel model(session, usage, QString());
    FakeUrlOpener opener;
    QWidget host;
    host.resize(1000, 800);
    DSSheetPresenter presenter(&host, 680, 720.0, [&] { return new AccountSheetView(model, opener, [] {}); });
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // A widget has focus only within the active window, so hasFocus() at the end depends on this.
    host.activateWindow();
    presenter.setPresented(true);
    auto* row = host.findChild<NameRow*>();
    ASSERT_NE(row, nullptr);
    // The panel's graphics effect being gone is taken as the end of the entrance, so the pencil is
    // clicked where it comes to rest.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !presenter.panel() || presenter.panel()->graphicsEffect() == nullptr; }));
    // While the name is not being edited, the page the row's stacked widget shows is the pencil.
    QWidget* pencil = row->findChild<QStackedWidget*>()->currentWidget();
    ASSERT_NE(pencil, nullptr);

    QTest::mouseClick(pencil, Qt::LeftButton, {}, pencil->rect().center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(row->field()->hasFocus())
        << "focused: "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
}
