/*
 * Drives the link sharing sheet with a SecretaryStore and API client that talk to the test server,
 * so a click on the switch travels through the store to an HTTP request and its answer comes back
 * into the view. Tests open the sheet with present(), change access with flip() and compare three
 * places: the view, the store's copy of the meeting and the last recorded request. The last test
 * reaches the sheet through the meeting screen instead, where it sits in a dialog.
 */
#include "Features/MeetingShare/MeetingShareView.h"
#include "ApiTestServer.h"
#include "Core/NotificationCenter.h"
#include "Features/MeetingShare/ShareLinkField.h"
#include "Features/Meetings/MeetingDetailView.h"
#include "Features/Meetings/SecretaryScreenView.h"
#include "MeetingStoreFixture.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeDesktopNotifier.h"
#include "Platform/Fake/FakeSleepMonitor.h"
#include "SecretaryPeer.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Services/Secretary/SecretaryAPIClient.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSSwitch.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// An id that would change the request's path if it went in unencoded.
const QString kOddID = QStringLiteral("plan/q? 1");

// The summary is what gives the loaded meeting a report; a record without it is used to show that
// the sheet then hides its report button.
QJsonObject shareRecord(const QString& ref, bool withReport)
{
    QJsonObject record{
        {"public_ref", ref},        {"title", "Планёрка " + ref},
        {"status", "completed"},    {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
        {"duration_seconds", 600},  {"action_items", QJsonArray()},
        {"speakers", QJsonArray()}, {"segments", QJsonArray()}};
    if (withReport) {
        record.insert("summary", QJsonObject{{"summary_text", "Обсудили релиз."},
                                             {"decisions", QJsonArray{"Выпускаем в пятницу"}}});
    }
    return record;
}

// The base class constructor has already set the data home, the token and the peer by the time
// SetUp() runs.
class MeetingShareViewTest : public MeetingStoreFixture
{
protected:
    void SetUp() override
    {
        // Both records go in before load(), which is when the store asks the peer for its
        // meetings.
        m_peer->addMeeting(shareRecord(kOddID, true));
        m_peer->addMeeting(shareRecord(QStringLiteral("bare"), false));
        m_store = makeStore();
        QCoro::waitFor(m_store->load());
        ASSERT_TRUE(m_store->meeting(kOddID));
        // Drops the requests made by loading, so that the recorded ones belong to the test itself.
        ApiTestServer::instance().clearRequests();
    }

    // The id must be one the store has loaded, as the result is dereferenced unchecked. The caller
    // owns the returned view. The callback only counts, so the sheet stays open after Done and can
    // be used again.
    MeetingShareView* present(const QString& id)
    {
        auto* view =
            MeetingShareView::presented(*m_store, m_clipboard, *m_store->meeting(id), [this] { ++m_done; });
        view->show();
        // The checks on isVisible() and the simulated clicks that follow need a window that is
        // really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        return view;
    }

    // Flips the switch and waits for the store's answer.
    void flip(MeetingShareView* view)
    {
        QTest::mouseClick(view->accessSwitch(), Qt::LeftButton);
        // Read before the event loop runs again: the click itself has to put the sheet into its
        // busy state, with the spinner in place of the switch.
        EXPECT_TRUE(view->isBusy());
        EXPECT_TRUE(view->accessSwitch()->isHidden());
        EXPECT_TRUE(view->spinner()->isVisible());
        // A fatal failure only leaves this helper; the calling test goes on with its next line.
        ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isBusy(); }, 10000));
        EXPECT_TRUE(view->accessSwitch()->isVisible());
        // Holds for refused changes as well: the switch must return to the state the view reports.
        EXPECT_EQ(view->accessSwitch()->isOn(), view->isOn());
    }

    // As a member of the derived class it is destroyed before the base's fakes, to which it holds
    // pointers.
    std::unique_ptr<SecretaryStore> m_store;
    int m_done = 0;
};

TEST_F(MeetingShareViewTest, TheSwitchTurnsTheLinkOnAndOffThroughTheServerWithTheIdEncoded)
{
    std::unique_ptr<MeetingShareView> view(present(kOddID));
    EXPECT_FALSE(view->isOn());
    EXPECT_EQ(view->badgeSymbol(), QStringLiteral("lock"));
    EXPECT_EQ(view->explanation()->text(),
              QStringLiteral("Только вы. Включите — и протокол откроется по ссылке"));
    EXPECT_TRUE(view->linkRow()->isHidden());

    flip(view.get());
    // The id "plan/q? 1" becomes plan%2Fq%3F%201. Unencoded, the slash would add a path segment
    // and the question mark would start a query.
    const QString link = ApiTestServer::baseUrl() + QStringLiteral("/s/plan%2Fq%3F%201");
    ASSERT_TRUE(view->isOn());
    EXPECT_EQ(view->meeting().shareURL, link);
    EXPECT_EQ(m_store->meeting(kOddID)->shareURL, link);
    const RecordedRequest on = ApiTestServer::instance().requests().last();
    EXPECT_EQ(on.method, "POST");
    EXPECT_EQ(on.encodedPath, QStringLiteral("/api/capture/recordings/plan%2Fq%3F%201/share-link"));
    EXPECT_TRUE(on.body.isEmpty());
    EXPECT_EQ(view->badgeSymbol(), QStringLiteral("link"));
    EXPECT_EQ(view->explanation()->text(),
              QStringLiteral("Любой, у кого есть ссылка, увидит протокол встречи — без входа"));
    EXPECT_TRUE(view->linkRow()->isVisible());
    EXPECT_EQ(view->linkField()->link(), link);
    EXPECT_EQ(view->linkField()->toolTip(), link);

    flip(view.get());
    EXPECT_FALSE(view->isOn());
    EXPECT_EQ(m_store->meeting(kOddID)->shareURL, std::nullopt);
    EXPECT_EQ(ApiTestServer::instance().requests().last().method, "DELETE");
    EXPECT_EQ(ApiTestServer::instance().requests().last().encodedPath,
              QStringLiteral("/api/capture/recordings/plan%2Fq%3F%201/share-link"));
    // Waits instead of checking at once, as the row is allowed to disappear a little after the
    // request has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->linkRow()->isHidden(); }));
    EXPECT_EQ(m_store->errorMessage(), std::nullopt);
}

TEST_F(MeetingShareViewTest, ARefusedChangeLeavesTheSwitchAsItWasAndTheStoreSaysWhy)
{
    std::unique_ptr<MeetingShareView> view(present(kOddID));
    m_peer->failNext("POST", ".*/share-link",
                     ScriptedResponse::json(500, QJsonObject{{"error", QJsonObject{{"code", "INTERNAL"}}}}));
    // The visibility checks inside flip() run here too, so a refused request must also end the
    // busy state and bring the switch back.
    flip(view.get());
    EXPECT_FALSE(view->isOn());
    EXPECT_FALSE(view->accessSwitch()->isOn());
    EXPECT_TRUE(view->linkRow()->isHidden());
    EXPECT_EQ(m_store->meeting(kOddID)->shareURL, std::nullopt);
    // The sheet's own state shows no reason; the text is read from the store.
    EXPECT_EQ(m_store->errorMessage(), QStringLiteral("Не удалось изменить доступ по ссылке"));
    // An answer without a link leaves link access off, without a message of its own.
    m_peer->failNext("POST", ".*/share-link",
                     ScriptedResponse::json(200, QJsonObject{{"data", QJsonObject()}}));
    flip(view.get());
    EXPECT_FALSE(view->isOn());
    EXPECT_TRUE(view->linkRow()->isHidden());
}

TEST_F(MeetingShareViewTest, CopiesTheLinkAndTheReportAsText)
{
    std::unique_ptr<MeetingShareView> view(present(kOddID));
    EXPECT_TRUE(view->reportButton()->isVisible());
    flip(view.get());
    // The link is optional and is dereferenced here, so the flip above must have turned access on.
    const QString link = *view->meeting().shareURL;
    EXPECT_EQ(view->copyButton()->text(), QStringLiteral("Скопировать"));

    QTest::mouseClick(view->linkField(), Qt::LeftButton);
    EXPECT_EQ(m_clipboard.text(), link);
    EXPECT_TRUE(view->isCopied());
    EXPECT_EQ(view->copyButton()->text(), QStringLiteral("Скопировано"));
    EXPECT_TRUE(view->copyButton()->isVisible());
    // The copied mark goes away by itself. Waiting for that lets the click on the button below
    // prove that it sets the mark again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isCopied(); }, 5000));
    EXPECT_EQ(view->copyButton()->text(), QStringLiteral("Скопировать"));

    // Overwrites the link left by the first copy; otherwise the next check would pass even if the
    // button copied nothing.
    m_clipboard.setText(QStringLiteral("другое"));
    QTest::mouseClick(view->copyButton(), Qt::LeftButton);
    EXPECT_EQ(m_clipboard.text(), link);
    EXPECT_TRUE(view->isCopied());

    // The expected text comes from the same formatter on a second clipboard, so the test doesn't
    // depend on the report's wording. The check that it isn't empty keeps two empty texts from
    // counting as a match.
    FakeClipboard expected;
    MeetingFormat::copyReport(*m_store->meeting(kOddID), expected);
    ASSERT_FALSE(expected.text().isEmpty());
    QTest::mouseClick(view->reportButton(), Qt::LeftButton);
    EXPECT_EQ(m_clipboard.text(), expected.text());
}

TEST_F(MeetingShareViewTest, DoneAndReturnHandControlBackAndAMeetingWithoutReportOffersNoCopy)
{
    std::unique_ptr<MeetingShareView> view(present(QStringLiteral("bare")));
    EXPECT_TRUE(view->reportButton()->isHidden());
    QTest::mouseClick(view->doneButton(), Qt::LeftButton);
    EXPECT_EQ(m_done, 1);
    // Key presses go to the active window, so the sheet is activated before Return is sent. Return
    // then runs the same callback as the button and raises the count to 2.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(m_done, 2);
}

TEST_F(MeetingShareViewTest, AChangeUnderWayOutlivesTheSheet)
{
    std::unique_ptr<MeetingShareView> view(present(kOddID));
    QTest::mouseClick(view->accessSwitch(), Qt::LeftButton);
    ASSERT_TRUE(view->isBusy());
    // Destroys the sheet while its request is still running. The store has to finish the change
    // without it, and a new sheet then takes the link from the store's copy.
    view.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_store->meeting(kOddID)->shareURL.has_value(); }, 10000));
    std::unique_ptr<MeetingShareView> again(present(kOddID));
    EXPECT_FALSE(again->isBusy());
    EXPECT_TRUE(again->isOn());
    EXPECT_TRUE(again->linkRow()->isVisible());
}

TEST_F(MeetingShareViewTest, ThePagesShareButtonOpensTheSheetOverItsMeetingAndDoneClosesIt)
{
    MeetingPageContext context{&m_clipboard, {}, {}, {}, {}, {}, {}, {}};
    // The done callback comes from the screen here and not from present(), so Done closes the
    // dialog and leaves m_done alone.
    context.makeShareSheet = [this](const Meeting& meeting, std::function<void()> done) -> QWidget* {
        return MeetingShareView::presented(*m_store, m_clipboard, meeting, std::move(done));
    };
    SecretaryScreenView screen(*m_store, std::move(context));
    screen.setOpenMeetingID(kOddID);
    screen.resize(1200, 900);
    screen.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.page() != nullptr; }, 10000));
    auto* share = screen.page()->topBar()->findChild<QAbstractButton*>(QStringLiteral("share"));
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(share->isEnabled());
    share->click();
    MeetingShareView* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        sheet = screen.findChild<MeetingShareView*>();
        return sheet && sheet->isVisible();
    }));
    EXPECT_EQ(sheet->meeting().id, kOddID);
    flip(sheet);
    EXPECT_TRUE(sheet->isOn());
    // QPointer becomes null when the dialog is deleted, so the last check proves that Done
    // destroys it and doesn't just hide it. The sheet pointer must not be used after that.
    QPointer<QDialog> dialog = qobject_cast<QDialog*>(sheet->window());
    ASSERT_TRUE(dialog);
    // The dialog grows with the link row.
    EXPECT_GE(dialog->height(), sheet->linkRow()->geometry().bottom());
    QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog; }));
}

} // namespace
