/*
 * Shows the meeting chat dock in four states under the head of a sample meeting. Each entry builds
 * a ChatGalleryHost, which creates its own store and dock and then drives them into the requested
 * state from its constructor. The awaited state depends on HeldAnswerSecretary: the first question
 * is answered, the host reacts by sending a second, and that one stays pending.
 */
#include "MeetingChatGallery.h"

#include "Core/Base/PauseFor.h"
#include "Features/MeetingChat/MeetingChatDock.h"
#include "Platform/Fake/FakeClipboard.h"
#include "PreviewSupport/Main/MockSecretaryProvider.h"
#include "PreviewSupport/Main/MockSecretarySamples.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"

#include <QVBoxLayout>

#include <memory>

namespace {

using namespace std::chrono_literals;

// The sample service, answering the first question at once and holding every later one, so a
// preview can show an answered question followed by one still awaited.
class HeldAnswerSecretary : public MockSecretaryProvider
{
public:
    HeldAnswerSecretary() : MockSecretaryProvider(Pauses{0ms, 0ms, 0ms}) {}

    // The parameters are taken by value so that they live in the coroutine frame while it is
    // suspended.
    Answer<QString> ask(std::optional<QString> meetingID, QString question, QList<ChatMessage> history,
                        std::optional<QString> liveContext) override
    {
        // The counter is read before it is raised: the first call sees 0 and goes straight on, the
        // second sees 1 and waits ten minutes before the base class answers it.
        if (m_answered++ > 0) {
            co_await pauseFor(10min);
        }
        co_return co_await MockSecretaryProvider::ask(std::move(meetingID), std::move(question),
                                                      std::move(history), std::move(liveContext));
    }

private:
    int m_answered = 0;
};

enum class ChatGalleryState
{
    closed,
    suggestions,
    awaiting,
    recording
};

// Falls back to the first sample when none has the id "sync", so the sample list must not be
// empty. The meeting is returned as a copy, since the list is local.
Meeting chatGalleryMeeting()
{
    const QList<Meeting> meetings = MockSecretarySamples::meetings(QDateTime::currentDateTime());
    const auto found = std::find_if(meetings.begin(), meetings.end(), [](const Meeting& meeting) {
        return meeting.id == QLatin1String("sync");
    });
    return found != meetings.end() ? *found : meetings.first();
}

// The lower part of a meeting page with its dock.
class ChatGalleryHost : public QWidget
{
public:
    explicit ChatGalleryHost(ChatGalleryState state) : m_clipboard(std::make_unique<FakeClipboard>())
    {
        SecretaryStore::Collaborators collaborators;
        collaborators.provider = std::make_shared<HeldAnswerSecretary>();
        collaborators.isMock = true;
        // The store gets a bare pointer, so m_clipboard is declared before m_store and outlives
        // it.
        collaborators.clipboard = m_clipboard.get();
        m_store = std::make_unique<SecretaryStore>(std::move(collaborators));
        const Meeting meeting = chatGalleryMeeting();

        setFixedSize(900, 560);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Color::hex(0xF8F7FC));
        setPalette(palette);
        auto* page = new QVBoxLayout(this);
        page->setContentsMargins(0, 0, 0, 0);
        page->setSpacing(0);
        auto* content = new QVBoxLayout;
        content->setContentsMargins(38, 28, 30, 0);
        content->setSpacing(10);
        auto* title = new DSLabel(meeting.title, this);
        title->setExplicitFont(KSFont::ksSystem(22, QFont::Bold));
        title->setColor(DSColors::dsInk());
        content->addWidget(title);
        auto* overview = new DSLabel(meeting.report ? meeting.report->overview : QString(), this);
        overview->setExplicitFont(KSFont::ksSystem(14));
        overview->setColor(DSColors::dsText());
        overview->setWrapping(true);
        content->addWidget(overview);
        content->addStretch(1);
        page->addLayout(content, 1);
        m_dock = new MeetingChatDock(*m_store, meeting, *m_clipboard);
        page->addWidget(m_dock);
        // Comes last, because the states act on m_dock and m_store.
        prepare(state);
    }

    // The dock was given references to the store and the clipboard, so it is deleted before those
    // members rather than by QWidget's destructor after them.
    ~ChatGalleryHost() override { delete m_dock; }

private:
    void prepare(ChatGalleryState state)
    {
        switch (state) {
        case ChatGalleryState::closed:
            break;
        case ChatGalleryState::suggestions:
            m_dock->setOpen(true);
            break;
        case ChatGalleryState::awaiting:
            m_dock->send(QStringLiteral("Какие задачи и на ком?"));
            // The second question waits for typingIn to become empty, which marks the first answer
            // as finished. With m_dock as context, the connection ends when the dock is deleted.
            QObject::connect(m_store.get(), &SecretaryStore::typingInChanged, m_dock, [this] {
                if (m_store->typingIn().isEmpty() && !m_asked) {
                    // Set before sending, so a change of typingIn caused by that send, or by a
                    // later answer, can't send the question again.
                    m_asked = true;
                    m_dock->send(QStringLiteral("Что осталось без ответа?"));
                }
            });
            break;
        case ChatGalleryState::recording:
            m_store->startRecording();
            break;
        }
    }

    std::unique_ptr<FakeClipboard> m_clipboard;
    std::unique_ptr<SecretaryStore> m_store;
    MeetingChatDock* m_dock = nullptr;
    bool m_asked = false;
};

} // namespace

QList<GalleryEntry> MeetingChatGallery::entries()
{
    const QString section = QStringLiteral("Meeting chat");
    const QList<std::pair<QString, ChatGalleryState>> states = {
        {QStringLiteral("closed"), ChatGalleryState::closed},
        {QStringLiteral("open, suggestions"), ChatGalleryState::suggestions},
        {QStringLiteral("answer awaited"), ChatGalleryState::awaiting},
        {QStringLiteral("recording"), ChatGalleryState::recording},
    };
    QList<GalleryEntry> list;
    for (const auto& [name, state] : states) {
        // Copied so that the lambda carries its own value once states is gone. The prepare step is
        // left empty because the host stages itself.
        const ChatGalleryState shown = state;
        list.append(
            {section, QStringLiteral("Dock"), name, [shown] { return new ChatGalleryHost(shown); }, {}});
    }
    return list;
}
