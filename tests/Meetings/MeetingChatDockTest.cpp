#include "Features/MeetingChat/MeetingChatDock.h"
#include "ApiTestServer.h"
#include "Core/NotificationCenter.h"
#include "Features/MeetingChat/ChatConversation.h"
#include "Features/MeetingChat/ChatDockCard.h"
#include "Features/MeetingChat/ChatIconButton.h"
#include "Features/MeetingChat/ChatMessageRow.h"
#include "Features/MeetingChat/ChatQuestionField.h"
#include "Features/MeetingChat/ChatSendRules.h"
#include "Features/MeetingChat/ChatSuggestions.h"
#include "Features/MeetingChat/ChatTypingDots.h"
#include "Features/MeetingChat/RecordPill.h"
#include "Features/Meetings/MeetingDetailView.h"
#include "MeetingStoreFixture.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeDesktopNotifier.h"
#include "Platform/Fake/FakeSleepMonitor.h"
#include "PreviewSupport/Main/MockSecretaryProvider.h"
#include "SecretaryPeer.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Services/Secretary/SecretaryAPIClient.h"
#include "Shared/Styles/Controls/DSSheetPresenter.h"
#include "Shared/Styles/DSColors.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

bool waitForChat(const std::function<bool()>& condition, int ms = 10000)
{
    return QTest::qWaitFor(condition, ms);
}

QJsonObject chatMeetingRecord(const QString& ref)
{
    return {{"public_ref", ref},
            {"title", "Встреча " + ref},
            {"status", "completed"},
            {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
            {"duration_seconds", 1800},
            {"summary", QJsonObject{{"summary_text", "Обсудили релиз."}}},
            {"action_items", QJsonArray()},
            {"speakers", QJsonArray()},
            {"segments", QJsonArray()}};
}

ScriptedResponse slowAnswer(const QString& text, int delayMs)
{
    ScriptedResponse response =
        ScriptedResponse::json(200, QJsonObject{{"data", QJsonObject{{"answer", text}}}});
    response.delayMs = delayMs;
    return response;
}

TEST(ChatSendRulesTest, TheButtonAndTheQuestionFollowTheDraft)
{
    struct Case
    {
        QString draft;
        bool awaiting;
        bool lit;
        bool pressable;
        std::optional<QString> question;
    };
    const QList<Case> cases = {
        {QString(), false, false, false, std::nullopt},
        {QStringLiteral("   \t "), false, false, false, std::nullopt},
        // Line breaks light the button, but a question of line breaks alone is never sent.
        {QStringLiteral("\n\n"), false, true, true, std::nullopt},
        {QStringLiteral("  Кто ведёт релиз? \n"), false, true, true, QStringLiteral("Кто ведёт релиз?")},
        {QStringLiteral("Кто ведёт релиз?"), true, true, false, QStringLiteral("Кто ведёт релиз?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draft.toStdString());
        EXPECT_EQ(ChatSendRules::isLit(c.draft), c.lit);
        EXPECT_EQ(ChatSendRules::canPressSend(c.draft, c.awaiting), c.pressable);
        EXPECT_EQ(ChatSendRules::question(c.draft), c.question);
    }
    EXPECT_TRUE(ChatSendRules::returnSends(false));
    EXPECT_FALSE(ChatSendRules::returnSends(true));
}

// The dock on a real meeting page over a store that talks to the local meeting service.
class ChatDockTest : public MeetingStoreFixture
{
protected:
    void SetUp() override
    {
        m_peer->addMeeting(chatMeetingRecord("m1"));
        QJsonObject theirs = chatMeetingRecord("theirs");
        theirs.insert("read_only", true);
        theirs.insert("shared_by", "Анна");
        m_peer->addMeeting(theirs, true);

        m_store = makeStore();
        QCoro::waitFor(m_store->load());
        ASSERT_TRUE(m_store->meeting("m1").has_value());
    }

    static TestServer& server() { return ApiTestServer::instance(); }

    // The meeting's page with its dock, shown in an active window.
    MeetingChatDock* openPage(const QString& meetingID)
    {
        MeetingPageContext context;
        context.clipboard = &m_clipboard;
        context.makeChatDock = [this](const Meeting& meeting) -> QWidget* {
            m_dock = new MeetingChatDock(*m_store, meeting, m_clipboard);
            return m_dock;
        };
        m_page = std::make_unique<MeetingDetailView>(
            *m_store, std::move(context), meetingID, [] {}, [](QString) {});
        m_page->resize(1000, 760);
        m_page->show();
        m_page->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_page.get()));
        return m_dock;
    }

    QList<QString> askedQuestions() const
    {
        QList<QString> questions;
        for (const RecordedRequest& request : server().requests()) {
            if (request.path.endsWith(QLatin1String("/ask"))) {
                questions.append(request.jsonObject().value_or(QJsonObject()).value("question").toString());
            }
        }
        return questions;
    }

    // Waits for an answer to the question sent last.
    void awaitAnswer()
    {
        ASSERT_TRUE(waitForChat([&] { return !m_store->typingIn().contains("m1"); }));
    }

    std::unique_ptr<SecretaryStore> m_store;
    std::unique_ptr<MeetingDetailView> m_page;
    MeetingChatDock* m_dock = nullptr;
};

TEST_F(ChatDockTest, FocusOpensTheCardOverThePageAndCollapseOrEscapeClosesItKeepingTheDraft)
{
    MeetingChatDock* dock = openPage("m1");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->height(), MeetingChatDock::kBandHeight);
    EXPECT_FALSE(dock->isOpen());
    EXPECT_EQ(dock->card()->section(), nullptr);
    EXPECT_EQ(dock->card()->faceRect().height(), 44);
    EXPECT_FALSE(dock->closeShortcut()->isEnabled());
    EXPECT_EQ(dock->card()->parentWidget(), m_page.get());
    EXPECT_NE(dock->pill(), nullptr);

    dock->field()->edit()->setFocus();
    ASSERT_TRUE(waitForChat([&] { return dock->isOpen(); }));
    ASSERT_NE(dock->conversation(), nullptr);
    ASSERT_TRUE(waitForChat([&] { return dock->card()->openness() == 1.0; }));
    ChatSuggestions* suggestions = dock->conversation()->suggestions();
    ASSERT_NE(suggestions, nullptr);
    EXPECT_EQ(suggestions->findChildren<QAbstractButton*>().size(), 3);
    EXPECT_TRUE(dock->pill()->isCompact());
    EXPECT_GE(dock->conversation()->height(), ChatConversation::kMinHeight);
    // The card rises over the page above the band and stays 16 above the band's bottom.
    const QRect face = dock->card()->faceRect().translated(dock->card()->pos());
    EXPECT_LT(face.top(), dock->geometry().top());
    EXPECT_EQ(face.bottom(), dock->geometry().bottom() - 16);

    dock->field()->edit()->insert(QStringLiteral("полвопроса"));
    auto* collapse = dock->card()->section()->findChild<QAbstractButton*>(QStringLiteral("collapse"));
    ASSERT_NE(collapse, nullptr);
    collapse->click();
    EXPECT_FALSE(dock->isOpen());
    EXPECT_FALSE(dock->isInputFocused());
    EXPECT_EQ(dock->draft(), QStringLiteral("полвопроса"));
    ASSERT_TRUE(waitForChat([&] { return dock->card()->section() == nullptr; }));
    EXPECT_FALSE(dock->pill()->isCompact());

    dock->field()->edit()->setFocus();
    ASSERT_TRUE(waitForChat([&] { return dock->isOpen(); }));
    EXPECT_TRUE(dock->closeShortcut()->isEnabled());
    QTest::keyClick(dock->field()->edit(), Qt::Key_Escape);
    EXPECT_FALSE(dock->isOpen());
    EXPECT_FALSE(dock->isInputFocused());
    EXPECT_EQ(dock->draft(), QStringLiteral("полвопроса"));

    // Opened again while it still fades out, the card shows a fresh conversation.
    dock->setOpen(true);
    ASSERT_TRUE(waitForChat([&] { return dock->card()->openness() == 1.0; }));
    QTest::qWait(20);
    ASSERT_NE(dock->conversation(), nullptr);
    EXPECT_TRUE(dock->conversation()->isVisible());
}

// Each way of sending, with what reaches the server and what the field holds afterwards. An answer
// awaited keeps Return from sending: the typed question stays in the field.
TEST_F(ChatDockTest, TheFieldSendsByItsRules)
{
    enum class Action
    {
        returnKey,
        shiftReturn,
        button,
        chip
    };
    struct Case
    {
        const char* name;
        QString draft;
        bool awaiting;
        Action action;
        std::optional<QString> sent;
        QString draftAfter;
    };
    const QString question = QStringLiteral("Кто ведёт релиз?");
    const QList<Case> cases = {
        {"blank Return", QStringLiteral("   "), false, Action::returnKey, std::nullopt,
         QStringLiteral("   ")},
        {"blank button", QStringLiteral("   "), false, Action::button, std::nullopt, QStringLiteral("   ")},
        {"Return",
         QStringLiteral("  ") + question + QStringLiteral(" "),
         false,
         Action::returnKey,
         question,
         {}},
        {"Shift+Return", question, false, Action::shiftReturn, question, {}},
        {"button", question, false, Action::button, question, {}},
        {"chip",
         QStringLiteral("полвопроса"),
         false,
         Action::chip,
         QStringLiteral("Какие задачи и на ком?"),
         {}},
        {"Return while waiting", question, true, Action::returnKey, std::nullopt, question},
        {"button while waiting", question, true, Action::button, std::nullopt, question},
    };
    MeetingChatDock* dock = openPage("m1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_store->clearChat("m1");
        if (c.awaiting) {
            m_peer->failNext("POST", ".*/m1/ask", slowAnswer(QStringLiteral("ответ"), 400));
            dock->send(QStringLiteral("Первый вопрос"));
            ASSERT_TRUE(m_store->typingIn().contains("m1"));
        } else {
            dock->setOpen(true);
        }
        server().clearRequests();
        dock->field()->setDraft(c.draft);
        QLineEdit* edit = dock->field()->edit();
        edit->setFocus();
        switch (c.action) {
        case Action::returnKey:
            QTest::keyClick(edit, Qt::Key_Return);
            break;
        case Action::shiftReturn:
            QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
            break;
        case Action::button:
            EXPECT_EQ(dock->field()->sendButton()->isEnabled(), c.sent.has_value());
            QTest::mouseClick(dock->field()->sendButton(), Qt::LeftButton);
            break;
        case Action::chip: {
            ASSERT_NE(dock->conversation(), nullptr);
            ASSERT_NE(dock->conversation()->suggestions(), nullptr);
            const QList<QAbstractButton*> chips =
                dock->conversation()->suggestions()->findChildren<QAbstractButton*>();
            ASSERT_EQ(chips.size(), 3);
            chips.at(1)->click();
            break;
        }
        }
        EXPECT_EQ(dock->draft(), c.draftAfter);
        awaitAnswer();
        QList<QString> asked = askedQuestions();
        asked.removeAll(QStringLiteral("Первый вопрос"));
        EXPECT_EQ(asked, c.sent ? QList<QString>{*c.sent} : QList<QString>{});
        EXPECT_TRUE(dock->isOpen());
    }
}

TEST_F(ChatDockTest, TheTypingDotsGiveWayToTheAnswerAndANewChatKeepsThemWhileWaiting)
{
    MeetingChatDock* dock = openPage("m1");
    m_peer->failNext("POST", ".*/m1/ask", slowAnswer(QStringLiteral("Релиз ведёт Анна."), 300));
    dock->send(QStringLiteral("Кто ведёт релиз?"));
    ChatConversation* conversation = dock->conversation();
    ASSERT_NE(conversation, nullptr);
    EXPECT_EQ(conversation->suggestions(), nullptr);
    ASSERT_NE(conversation->typingDots(), nullptr);
    EXPECT_EQ(conversation->typingDots()->pulses().size(), 3);
    ASSERT_EQ(conversation->rows().size(), 1);

    conversation->parentWidget()
        ->parentWidget()
        ->findChild<QAbstractButton*>(QStringLiteral("new-chat"))
        ->click();
    EXPECT_TRUE(conversation->rows().isEmpty());
    EXPECT_NE(conversation->typingDots(), nullptr);
    EXPECT_EQ(conversation->suggestions(), nullptr);
    EXPECT_TRUE(dock->isOpen());

    awaitAnswer();
    EXPECT_EQ(conversation->typingDots(), nullptr);
    ASSERT_EQ(conversation->rows().size(), 1);
    EXPECT_NE(conversation->rows().first()->copyButton(), nullptr);
    EXPECT_EQ(m_store->messages("m1").first().text, QStringLiteral("Релиз ведёт Анна."));

    // The conversation lives in the store: closing and opening again shows it afresh.
    dock->setOpen(false);
    ASSERT_TRUE(waitForChat([&] { return dock->card()->section() == nullptr; }));
    dock->setOpen(true);
    ASSERT_NE(dock->conversation(), nullptr);
    EXPECT_EQ(dock->conversation()->rows().size(), 1);
}

TEST_F(ChatDockTest, VotesMarkTheThumbsAndTheCheckMarkFollowsTheLatestCopy)
{
    MeetingChatDock* dock = openPage("m1");
    dock->send(QStringLiteral("Первый"));
    awaitAnswer();
    dock->send(QStringLiteral("Второй"));
    awaitAnswer();
    ChatConversation* conversation = dock->conversation();
    ASSERT_EQ(conversation->rows().size(), 4);
    auto answerRow = [&](int index) { return conversation->rows().at(index); };

    const QList<std::pair<ChatIconButton*, std::pair<bool, bool>>> votes = {
        {answerRow(1)->upButton(), {true, false}},
        {answerRow(1)->upButton(), {false, false}},
        {answerRow(1)->upButton(), {true, false}},
        {answerRow(1)->downButton(), {false, true}},
    };
    for (const auto& [button, expected] : votes) {
        button->click();
        EXPECT_EQ(answerRow(1)->upButton()->isActive(), expected.first);
        EXPECT_EQ(answerRow(1)->downButton()->isActive(), expected.second);
    }
    EXPECT_EQ(answerRow(1)->downButton()->symbolColor(), DSColors::dsBrand());
    EXPECT_EQ(answerRow(1)->upButton()->symbolColor(), DSColors::dsMuted());
    EXPECT_EQ(m_store->messages("m1").at(1).vote, ChatMessage::Vote::down);
    EXPECT_FALSE(answerRow(3)->upButton()->isActive());

    // The first copy's mark would end at once, the second's much later: the earlier reset leaves
    // the later mark alone.
    dock->setCopyMarkDuration(1ms);
    answerRow(1)->copyButton()->click();
    EXPECT_EQ(m_clipboard.text(), QStringLiteral("Ответ: Первый"));
    EXPECT_EQ(answerRow(1)->copyButton()->symbol(), QStringLiteral("checkmark"));
    EXPECT_EQ(answerRow(1)->copyButton()->symbolColor(), DSColors::dsSuccess());
    dock->setCopyMarkDuration(10s);
    answerRow(3)->copyButton()->click();
    EXPECT_EQ(answerRow(1)->copyButton()->symbol(), QStringLiteral("doc.on.doc"));
    EXPECT_EQ(answerRow(3)->copyButton()->symbol(), QStringLiteral("checkmark"));
    QTest::qWait(50);
    EXPECT_EQ(dock->copiedID(), m_store->messages("m1").at(3).id);
    EXPECT_EQ(m_clipboard.text(), QStringLiteral("Ответ: Второй"));

    dock->setCopyMarkDuration(20ms);
    answerRow(3)->copyButton()->click();
    ASSERT_TRUE(waitForChat([&] { return !dock->copiedID().has_value(); }));
    EXPECT_EQ(answerRow(3)->copyButton()->symbol(), QStringLiteral("doc.on.doc"));
    EXPECT_EQ(answerRow(3)->copyButton()->symbolColor(), DSColors::dsMuted());
}

TEST_F(ChatDockTest, ALongConversationScrollsInsideTheBoundedAreaToItsNewestRow)
{
    MeetingChatDock* dock = openPage("m1");
    dock->setOpen(true);
    ChatConversation* conversation = dock->conversation();
    ASSERT_NE(conversation, nullptr);
    EXPECT_EQ(conversation->height(), ChatConversation::kMinHeight);
    for (const QString& question : {QStringLiteral("Первый"), QStringLiteral("Второй"),
                                    QStringLiteral("Третий"), QStringLiteral("Четвёртый")}) {
        dock->send(question);
        awaitAnswer();
    }
    ASSERT_TRUE(waitForChat([&] { return conversation->height() == ChatConversation::kMaxHeight; }));
    ASSERT_TRUE(waitForChat([&] { return dock->card()->faceRect().height() == 44 + 330 + 62; }));
    QScrollBar* bar = conversation->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    // The newest answer's bottom edge rests at the bottom of the visible area.
    ChatMessageRow* newest = conversation->rows().last();
    const auto newestBottom = [&] {
        return newest->mapTo(conversation->viewport(), QPoint(0, newest->height())).y();
    };
    EXPECT_TRUE(waitForChat([&] {
        return std::abs(newestBottom() - conversation->viewport()->height()) <= 1;
    })) << newestBottom()
        << " " << conversation->viewport()->height() << " " << bar->value() << "/" << bar->maximum();

    // Opened again, the conversation is built afresh and shows its top rows.
    dock->setOpen(false);
    ASSERT_TRUE(waitForChat([&] { return dock->card()->section() == nullptr; }));
    dock->setOpen(true);
    ASSERT_NE(dock->conversation(), nullptr);
    EXPECT_EQ(dock->conversation()->rows().size(), 8);
    EXPECT_EQ(dock->conversation()->verticalScrollBar()->value(), 0);
}

// A sheet over the page takes Escape for itself while the chat card stays open beneath it.
TEST_F(ChatDockTest, EscapeClosesASheetOverThePageBeforeTheCard)
{
    MeetingChatDock* dock = openPage("m1");
    dock->field()->edit()->setFocus();
    ASSERT_TRUE(waitForChat([&] { return dock->isOpen(); }));
    DSSheetPresenter presenter(m_page.get(), 400, 200, [] {
        auto* sheet = new QLineEdit;
        sheet->setObjectName(QStringLiteral("sheet-field"));
        return sheet;
    });
    presenter.setPresented(true);
    auto* sheetField = m_page->findChild<QLineEdit*>(QStringLiteral("sheet-field"));
    ASSERT_NE(sheetField, nullptr);
    sheetField->setFocus();
    QTest::keyClick(sheetField, Qt::Key_Escape);
    EXPECT_FALSE(presenter.isPresented());
    EXPECT_TRUE(dock->isOpen());
}

TEST_F(ChatDockTest, ASharedMeetingHasNoRecordPill)
{
    MeetingChatDock* dock = openPage("theirs");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->pill(), nullptr);
    EXPECT_EQ(dock->findChildren<RecordPill*>().size() + m_page->findChildren<RecordPill*>().size(), 0);
}

// The pill over a store on sample data, which records nothing but runs the clock and the window.
class RecordPillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SecretaryStore::Collaborators c;
        c.provider = std::make_shared<MockSecretaryProvider>(MockSecretaryProvider::Pauses{0ms, 0ms, 0ms});
        c.isMock = true;
        m_store = std::make_unique<SecretaryStore>(std::move(c));
        m_store->setClockInterval(10ms);
        m_meeting.id = QStringLiteral("m1");
        m_meeting.title = QStringLiteral("Планёрка");
    }

    std::unique_ptr<SecretaryStore> m_store;
    Meeting m_meeting;
};

TEST_F(RecordPillTest, ThePillMirrorsTheRecordingAndActsOnIt)
{
    RecordPill pill(*m_store, m_meeting, false);
    pill.show();
    EXPECT_EQ(pill.label(), QStringLiteral("Дописать"));
    EXPECT_EQ(pill.toolTip(), QStringLiteral("Возобновить запись"));
    EXPECT_EQ(pill.markColor(), DSColors::dsBrand());
    EXPECT_FALSE(pill.isPulsing());

    pill.click();
    ASSERT_TRUE(m_store->isRecording());
    EXPECT_TRUE(m_store->isRecordingWindowOpen());
    EXPECT_EQ(pill.label(), QStringLiteral("00:00"));
    EXPECT_EQ(pill.toolTip(), QStringLiteral("Остановить запись"));
    EXPECT_EQ(pill.markColor(), DSColors::dsRecording());
    EXPECT_TRUE(pill.isPulsing());
    ASSERT_TRUE(waitForChat([&] { return pill.label() != QStringLiteral("00:00"); }));
    EXPECT_EQ(pill.label(), QStringLiteral("00:01"));

    // Collapsed, the window comes back and the recording goes on.
    m_store->setRecordingWindowOpen(false);
    pill.click();
    EXPECT_TRUE(m_store->isRecording());
    EXPECT_TRUE(m_store->isRecordingWindowOpen());

    pill.click();
    EXPECT_FALSE(m_store->isRecording());
    EXPECT_EQ(pill.label(), QStringLiteral("Дописать"));
    EXPECT_FALSE(pill.isPulsing());
    EXPECT_EQ(pill.markColor(), DSColors::dsBrand());
}

TEST_F(RecordPillTest, ARecordingOfAnotherMeetingIsTheOneThePillShowsAndStops)
{
    RecordPill pill(*m_store, m_meeting, false);
    m_store->startRecording();
    EXPECT_EQ(pill.markColor(), DSColors::dsRecording());
    EXPECT_EQ(pill.label(), QStringLiteral("00:00"));
    pill.click();
    EXPECT_FALSE(m_store->isRecording());
}

TEST_F(RecordPillTest, TheCompactFormIsTheMarkAlone)
{
    RecordPill pill(*m_store, m_meeting, false);
    const int full = pill.sizeHint().width();
    EXPECT_GT(full, 42);
    EXPECT_TRUE(pill.isLabelShown());
    pill.setCompact(true);
    ASSERT_TRUE(waitForChat([&] { return !pill.isLabelShown(); }));
    EXPECT_EQ(pill.sizeHint(), QSize(42, 44));
    EXPECT_EQ(pill.shadow().blur, 1);
    EXPECT_EQ(pill.toolTip(), QStringLiteral("Возобновить запись"));
    pill.setCompact(false);
    ASSERT_TRUE(waitForChat([&] { return pill.sizeHint().width() == full; }));
}

TEST_F(RecordPillTest, TheDockHandsThePillTheMeetingAsTheStoreHoldsItNow)
{
    QCoro::waitFor(m_store->load());
    const std::optional<Meeting> sample = m_store->meeting(QStringLiteral("sync"));
    ASSERT_TRUE(sample.has_value());
    FakeClipboard clipboard;
    MeetingChatDock dock(*m_store, *sample, clipboard);
    m_store->updateNotes(QStringLiteral("sync"), QStringLiteral("Заметки, дописанные на странице"));
    ASSERT_NE(dock.pill(), nullptr);
    dock.pill()->click();
    ASSERT_TRUE(m_store->isRecording());
    EXPECT_EQ(m_store->recordingTitle(), sample->title);
    EXPECT_EQ(m_store->recordingNotes(), QStringLiteral("Заметки, дописанные на странице"));
    m_store->stopRecording();
}

} // namespace
