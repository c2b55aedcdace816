/*
 * Ties the chat of one meeting to the store and places its card over the page. The dock paints
 * just the band; the card is normally a child of the dock's parent, so the dock watches that
 * parent through an event filter and moves, shows and hides the card by hand. Focus in the field
 * or a sent question opens the card through setOpen(), which builds a fresh section each time.
 * Questions reach the store through send(), and the store's signals bring back the awaiting state
 * and the changed meeting.
 */
#include "Features/MeetingChat/MeetingChatDock.h"

#include "Features/MeetingChat/ChatConversation.h"
#include "Features/MeetingChat/ChatDockCard.h"
#include "Features/MeetingChat/ChatIconButton.h"
#include "Features/MeetingChat/ChatQuestionField.h"
#include "Features/MeetingChat/ChatSendRules.h"
#include "Features/MeetingChat/RecordPill.h"
#include "Platform/Clipboard.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kChatColumnWidth = 805;
constexpr int kChatLeading = 38;
constexpr int kChatTrailing = 30;
constexpr int kChatBottom = 16;
constexpr int kChatHeaderHeight = 44;
constexpr unsigned kChatBandColor = 0xF8F7FC;
constexpr unsigned kChatHandleColor = 0xE4E2EB;

// The open card's header: a handle at the top, a hairline at the bottom.
class ChatHeader : public QWidget
{
public:
    explicit ChatHeader(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("chat-header"));
        setFixedHeight(kChatHeaderHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::hex(kChatHandleColor));
        const QRectF handle((width() - 36) / 2.0, 7, 36, 4);
        painter.drawRoundedRect(handle, 2, 2);
        QColor line = DSColors::dsLineBase();
        line.setAlphaF(0.08);
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), line);
    }
};

} // namespace

MeetingChatDock::MeetingChatDock(SecretaryStore& store, Meeting meeting, Clipboard& clipboard,
                                 QWidget* parent)
    : QWidget(parent), m_store(&store), m_meeting(std::move(meeting)), m_clipboard(&clipboard)
{
    setObjectName(QStringLiteral("meeting-chat-dock"));
    setFixedHeight(kBandHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row comes first: building it sets m_field and, where there is one, m_pill, which the
    // card is given next.
    QWidget* inputRow = buildInputRow();
    m_card = new ChatDockCard(inputRow, m_field, m_pill, this);
    connect(m_card, &ChatDockCard::contentChanged, this, &MeetingChatDock::placeCard);
    m_closeShortcut = new QShortcut(QKeySequence::Cancel, m_card);
    // The shortcut is on only while the card is open, so a closed chat leaves the Cancel key to
    // the rest of the window.
    m_closeShortcut->setEnabled(false);
    connect(m_closeShortcut, &QShortcut::activated, this, &MeetingChatDock::collapse);
    connect(&store, &SecretaryStore::typingInChanged, this, &MeetingChatDock::renderWaiting);
    connect(&store, &SecretaryStore::meetingsChanged, this, &MeetingChatDock::followMeeting);
    renderWaiting();
    // This comes last because it moves the card onto the page and places it, which needs the card
    // to exist.
    adoptHost();
}

MeetingChatDock::~MeetingChatDock()
{
    if (m_host) {
        m_host->removeEventFilter(this);
    }
    // On the page the card is the dock's sibling, so Qt would not delete it along with the dock.
    delete m_card;
}

QWidget* MeetingChatDock::buildInputRow()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("chat-input-row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // A shared meeting gets no pill, so the dock tests m_pill before it calls anything on it.
    if (!m_meeting.isShared()) {
        m_pill = new RecordPill(*m_store, m_meeting, false, row);
        layout->addWidget(m_pill, 0, Qt::AlignVCenter);
    }
    m_field = new ChatQuestionField(row);
    layout->addWidget(m_field, 1, Qt::AlignVCenter);
    connect(m_field, &ChatQuestionField::focused, this, [this] { setOpen(true); });
    connect(m_field, &ChatQuestionField::returnPressed, this, &MeetingChatDock::returnPressed);
    connect(m_field, &ChatQuestionField::sendClicked, this, [this] { send(m_field->draft()); });
    return row;
}

QWidget* MeetingChatDock::buildSection()
{
    // The section is made without a parent, because the card takes it in open().
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("chat-open-section"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new ChatHeader(section);
    auto* buttons = new QHBoxLayout(header);
    buttons->setContentsMargins(10, 4, 10, 0);
    buttons->setSpacing(0);
    buttons->addStretch(1);
    auto* newChat = new ChatIconButton(QStringLiteral("square.and.pencil"), tr("Новый чат"), header);
    newChat->setObjectName(QStringLiteral("new-chat"));
    auto* collapse = new ChatIconButton(QStringLiteral("chevron.down"), tr("Свернуть"), header);
    collapse->setObjectName(QStringLiteral("collapse"));
    buttons->addWidget(newChat, 0, Qt::AlignVCenter);
    buttons->addWidget(collapse, 0, Qt::AlignVCenter);
    connect(newChat, &QAbstractButton::clicked, this, [this] {
        if (m_store) {
            m_store->clearChat(m_meeting.id);
        }
    });
    connect(collapse, &QAbstractButton::clicked, this, &MeetingChatDock::collapse);
    column->addWidget(header);

    auto* conversation = new ChatConversation(*m_store, m_meeting.id, section);
    // The section is new at each opening, so a copy mark that has not yet run out must be handed
    // over to it.
    conversation->setCopiedID(m_copiedID);
    // A picked suggestion goes the same way as a typed question, so it also clears a draft left in
    // the field.
    connect(conversation, &ChatConversation::suggestionPicked, this, &MeetingChatDock::send);
    connect(conversation, &ChatConversation::copyRequested, this, &MeetingChatDock::copy);
    column->addWidget(conversation);
    return section;
}

QString MeetingChatDock::draft() const
{
    return m_field->draft();
}

bool MeetingChatDock::isInputFocused() const
{
    return m_field->edit()->hasFocus();
}

bool MeetingChatDock::isAwaitingAnswer() const
{
    return m_store && m_store->typingIn().contains(m_meeting.id);
}

ChatDockCard* MeetingChatDock::card() const
{
    return m_card;
}

ChatConversation* MeetingChatDock::conversation() const
{
    // The conversation is looked up in the card's section and not stored, so callers must expect
    // null when no section is there.
    return m_card && m_card->section() ? m_card->section()->findChild<ChatConversation*>() : nullptr;
}

void MeetingChatDock::setOpen(bool open)
{
    // Focusing the field and then sending both ask to open; the second call stops here and does
    // not build another section.
    if (open == m_open || !m_store || !m_card) {
        return;
    }
    m_open = open;
    m_closeShortcut->setEnabled(open);
    if (m_pill) {
        m_pill->setCompact(open);
    }
    if (open) {
        m_card->open(buildSection());
    } else {
        m_card->close();
    }
    placeCard();
}

void MeetingChatDock::collapse()
{
    // A field that kept its focus would get no FocusIn from the next click, and that click would
    // not open the card again.
    m_field->edit()->clearFocus();
    setOpen(false);
}

void MeetingChatDock::send(const QString& text)
{
    const std::optional<QString> question = ChatSendRules::question(text);
    // Blank text ends here, with the draft left as it is and the card not opened.
    if (!question || !m_store) {
        return;
    }
    m_field->setDraft(QString());
    setOpen(true);
    // The card is opened before the store is asked, so the conversation is already built when the
    // question goes in.
    m_store->ask(*question, m_meeting.id);
}

// Return sends the draft like the button, but never while an answer is awaited: the store would
// drop the question, so it stays in the field until it can go.
void MeetingChatDock::returnPressed()
{
    if (!ChatSendRules::returnSends(isAwaitingAnswer())) {
        return;
    }
    send(m_field->draft());
}

void MeetingChatDock::copy(const ChatMessage& message)
{
    if (m_clipboard) {
        m_clipboard->setText(message.text);
    }
    m_copiedID = message.id;
    if (ChatConversation* shown = conversation()) {
        shown->setCopiedID(m_copiedID);
    }
    // The timer remembers which message it was started for. When A is copied and then B, the timer
    // of A finds B marked and leaves the mark alone.
    const QUuid copied = message.id;
    QTimer::singleShot(m_copyMark, this, [this, copied] {
        if (m_copiedID != copied) {
            return;
        }
        m_copiedID.reset();
        // The conversation is looked up afresh, since the card may have been closed or opened anew
        // while the timer ran.
        if (ChatConversation* shown = conversation()) {
            shown->setCopiedID(std::nullopt);
        }
    });
}

// The page shows the meeting as the store holds it, and so does the pill: notes edited on the page
// go into a recording that continues the meeting.
void MeetingChatDock::followMeeting()
{
    const std::optional<Meeting> current = m_store ? m_store->meeting(m_meeting.id) : std::nullopt;
    // When the store has no such meeting, the dock and the pill keep the last copy they had.
    if (!current) {
        return;
    }
    m_meeting = *current;
    if (m_pill) {
        m_pill->setMeeting(m_meeting);
    }
}

void MeetingChatDock::renderWaiting()
{
    m_field->setAwaitingAnswer(isAwaitingAnswer());
}

bool MeetingChatDock::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
        adoptHost();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        placeCard();
        break;
    case QEvent::Show:
        if (m_card) {
            // A card on the page is not shown or hidden along with the dock, so both are done by
            // hand here; as the dock's own child it would follow by itself, hence the parent test
            // under Hide.
            m_card->show();
            placeCard();
        }
        break;
    case QEvent::Hide:
        if (m_card && m_card->parentWidget() != this) {
            m_card->hide();
        }
        break;
    default:
        break;
    }
    return handled;
}

// The card lives on the page above the band, so that it can rise over the page's content.
void MeetingChatDock::adoptHost()
{
    // The filter comes off the old host first, because once m_host is overwritten nothing here
    // leads back to it.
    if (m_host) {
        m_host->removeEventFilter(this);
    }
    m_host = parentWidget();
    if (!m_card) {
        return;
    }
    QWidget* holder = m_host ? m_host.data() : this;
    if (m_card->parentWidget() != holder) {
        m_card->setParent(holder);
    }
    if (m_host) {
        m_host->installEventFilter(this);
    }
    // setParent() hides a widget, so the visibility is set again. On a page the card follows the
    // dock; without a host it is the dock's child and is marked visible, to appear when the dock
    // does.
    m_card->setVisible(isVisible() || !m_host);
    placeCard();
}

bool MeetingChatDock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        // The filter sees the event before the host handles it, when the dock may still have its
        // old geometry. The zero timer puts the placing off until control is back in the event
        // loop.
        QTimer::singleShot(0, this, &MeetingChatDock::placeCard);
    }
    return QWidget::eventFilter(watched, event);
}

// The card's face is at most 805 wide in the page's column (38 from the leading edge, 30 from the
// trailing one) and rests 16 above the band's bottom, growing upwards.
void MeetingChatDock::placeCard()
{
    if (!m_card) {
        return;
    }
    const bool onPage = m_card->parentWidget() != this;
    // On the page the card and the dock share a parent, so geometry() is in the card's
    // coordinates; as a child of the dock the card needs rect().
    const QRect band = onPage ? geometry() : rect();
    // A band 1000 wide at x 0 has 932 available, so the face is 805 wide and starts at 38 + 63 =
    // 101. A band 500 wide has 432, which the face fills from 38. Below 68 the width stays at 0
    // and does not turn negative.
    const int available = std::max(0, band.width() - kChatLeading - kChatTrailing);
    const int width = std::min(kChatColumnWidth, available);
    const int x = band.left() + kChatLeading + (available - width) / 2;
    const int height = m_card->faceHeight();
    // QRect::bottom() is one less than the true edge, hence the + 1. With the edge at 600, a face
    // 44 high starts at 540 and one 300 high at 284; both end at 584.
    const QRect face(x, band.bottom() + 1 - kChatBottom - height, width, height);
    // The widget is larger than its face by the shadow room, which faceRect() takes off again.
    m_card->setGeometry(face.marginsAdded(ChatDockCard::kShadowRoom));
    // Widgets added to the page later would stack above the card, so it is raised at each placing.
    m_card->raise();
}

void MeetingChatDock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::hex(kChatBandColor));
    QColor line = DSColors::dsLineBase();
    line.setAlphaF(0.06);
    painter.fillRect(QRectF(0, 0, width(), 0.5), line);
}
