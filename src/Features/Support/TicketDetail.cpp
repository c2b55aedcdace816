/*
 * Shows one ticket's messages with a composer below them, or with a reopen bar once the ticket is
 * closed. The frame is built once; renderThread() then fills it from m_ticket, and
 * renderComposer() sets the composer from the typed text, the chosen file and m_isSending. Replies
 * and status changes go to the store, and the changed ticket comes back through setTicket(), not
 * as the result of the request. Showing the widget also marks the ticket as read.
 */
#include "Features/Support/TicketDetail.h"

#include "Features/Support/AttachmentChip.h"
#include "Features/Support/StatusBadge.h"
#include "Features/Support/SupportTicketsStore.h"
#include "Features/Support/TicketFormat.h"
#include "Platform/UrlOpener.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSIconButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/Controls/DSTextArea.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSRadius.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

std::optional<QString> pickWithDialog(QWidget* parent)
{
    // The patterns in the parentheses are part of the translated text, so a translation has to
    // carry them over unchanged for the dialog to offer the same files.
    const QString filter =
        QCoreApplication::translate("TicketDetail", "Изображения, PDF, текст, журналы, ZIP, видео (*.png "
                                                    "*.jpg *.jpeg *.gif *.heic *.webp *.bmp *.tiff *.pdf "
                                                    "*.txt *.log *.zip *.mp4 *.mov *.mkv *.webm *.avi)");
    const QString path = QFileDialog::getOpenFileName(parent, {}, {}, filter);
    // The dialog returns an empty string when it is cancelled, which becomes no value here.
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

// For labels that name their font and colour directly instead of taking a DSTextStyle.
DSLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* made = new DSLabel(text, parent);
    made->setExplicitFont(font);
    made->setColor(color);
    return made;
}

// Shows the author's initials on a rounded square. Support gets white on the full brand colour and
// other authors the soft pair, so the two sides of the thread can be told apart.
class Avatar : public QLabel
{
public:
    Avatar(const TicketMessage& message, QWidget* parent) : QLabel(message.initials, parent)
    {
        setFixedSize(30, 30);
        setAlignment(Qt::AlignCenter);
        setFont(KSFont::ksSystem(11, QFont::DemiBold));
        const QColor fill = message.fromSupport ? DSColors::dsBrand() : DSColors::dsBrandSoft();
        const QColor ink = message.fromSupport ? QColor(Qt::white) : DSColors::dsBrandDeep();
        // QColor::name() gives #rrggbb without alpha, so both colours reach the style sheet as
        // opaque.
        setStyleSheet(
            QStringLiteral("background: %1; color: %2; border-radius: 9px;").arg(fill.name(), ink.name()));
    }
};

} // namespace

TicketDetail::TicketDetail(SupportTicketsStore& store, const SupportTicket& ticket, UrlOpener& opener,
                           std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_store(&store), m_ticket(ticket), m_opener(&opener), m_onBack(std::move(onBack)),
      m_picker(pickWithDialog)
{
    auto* back = new DSButton(tr("Все обращения"), DSTextButtonStyle{}, QStringLiteral("chevron.left"), this);
    connect(back, &DSButton::clicked, this, [this] {
        if (m_onBack) {
            m_onBack();
        }
    });

    auto* card = new DSSurfaceFrame(DSElevation::card, DSRadius::block);
    // The message rows live in a host of their own, so replacing them leaves the header above and
    // the composer below where they are.
    auto* threadHost = new QWidget(card);
    m_thread = new QVBoxLayout(threadHost);
    m_thread->setContentsMargins(22, 0, 22, 0);
    m_thread->setSpacing(0);
    m_composer = buildComposer();
    m_closedBar = buildClosedBar();
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    cardLayout->addWidget(buildHeader());
    cardLayout->addWidget(threadHost);
    cardLayout->addWidget(m_composer);
    cardLayout->addWidget(m_closedBar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addWidget(card);
    layout->addStretch(1);
    // Both calls use widgets made by the three build methods without null checks, so they have to
    // stay at the end.
    renderThread();
    renderComposer();
}

QWidget* TicketDetail::buildHeader()
{
    auto* header = new QWidget;
    m_subject = label(m_ticket.subject, KSFont::ksSystem(19, QFont::DemiBold), DSColors::dsInk(), header);
    m_subject->setWrapping(true);
    // Left empty here, because renderThread() writes this line from the ticket.
    m_meta = label({}, KSFont::ksSystem(12), DSColors::dsSecondary(), header);
    m_badge = new StatusBadge(m_ticket.status, true, header);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(m_subject);
    column->addWidget(m_meta);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(22, 20, 22, 16);
    row->setSpacing(14);
    row->addLayout(column, 1);
    row->addWidget(m_badge, 0, Qt::AlignTop);
    return header;
}

QWidget* TicketDetail::buildComposer()
{
    auto* composer = new QWidget;
    composer->setObjectName(QStringLiteral("composer"));
    // This attribute lets a plain QWidget paint the background and border of its style sheet, and
    // the #composer selector keeps them off the child widgets. The alpha of 20 is out of 255, so
    // the line is about 8 % black.
    composer->setAttribute(Qt::WA_StyledBackground);
    composer->setStyleSheet(
        QStringLiteral("#composer { background: #FCFBFE; border-top: 1px solid rgba(0,0,0,20); }"));
    m_reply = new DSTextArea(tr("Ответить поддержке…"), {}, 74, composer);
    m_reply->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Each change of the text runs renderComposer(), so the send button follows what is typed.
    connect(m_reply, &DSTextArea::textChanged, this, &TicketDetail::renderComposer);

    m_attach = new DSButton(tr("Прикрепить"), DSTextButtonStyle{}, QStringLiteral("paperclip"), composer);
    connect(m_attach, &DSButton::clicked, this, &TicketDetail::pickAttachment);
    m_attachError = label({}, KSFont::ksSystem(11), DSColors::dsWarning(), composer);
    m_attachedRow = new QWidget(composer);
    m_attachedName = label({}, KSFont::ksSystem(12, QFont::Medium), DSColors::dsInk(), m_attachedRow);
    auto* remove = new DSIconButton(QStringLiteral("xmark"), false, tr("Убрать вложение"), m_attachedRow);
    connect(remove, &DSIconButton::clicked, this, [this] {
        // Dropping the path is enough: renderComposer() then hides the name row and brings the
        // attach button back.
        m_attachment.reset();
        renderComposer();
    });
    auto* attached = new QHBoxLayout(m_attachedRow);
    attached->setContentsMargins(0, 0, 0, 0);
    attached->setSpacing(6);
    attached->addWidget(m_attachedName);
    attached->addWidget(remove);

    m_spinner = new ActivitySpinner(12, composer);
    m_resolve = new DSButton(tr("Вопрос решён"), DSTextButtonStyle{}, {}, composer);
    connect(m_resolve, &DSButton::clicked, this, [this] {
        // Nothing changes on screen at once. The store replaces its ticket when the service has
        // answered, and setTicket() then swaps the composer for the closed bar.
        if (m_store) {
            m_store->setClosed(m_ticket.id, true);
        }
    });
    m_send = new DSButton(tr("Отправить"), DSPrimaryButtonStyle{DSButtonSize::compact}, {}, composer);
    // renderComposer() casts this effect back without a check, so the button must keep it.
    m_send->setGraphicsEffect(new QGraphicsOpacityEffect(m_send));
    connect(m_send, &DSButton::clicked, this, &TicketDetail::send);
    // The shortcut goes past the button, so a disabled button does not hold it back; send() makes
    // the checks itself.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), composer);
    connect(shortcut, &QShortcut::activated, this, &TicketDetail::send);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addWidget(m_attach);
    actions->addWidget(m_attachError);
    actions->addWidget(m_attachedRow);
    actions->addStretch(1);
    actions->addWidget(m_spinner);
    actions->addWidget(m_resolve);
    actions->addWidget(m_send);
    auto* layout = new QVBoxLayout(composer);
    layout->setContentsMargins(22, 14, 22, 18);
    layout->setSpacing(12);
    layout->addWidget(m_reply);
    layout->addLayout(actions);
    return composer;
}

QWidget* TicketDetail::buildClosedBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("closedBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        QStringLiteral("#closedBar { background: #FCFBFE; border-top: 1px solid rgba(0,0,0,20); }"));
    auto* text = new DSLabel(tr("Обращение закрыто. Если проблема вернулась — откройте его снова."),
                             DSTextStyle::hint, DSColors::dsSecondary(), bar);
    text->setWrapping(true);
    m_reopen = new DSButton(tr("Открыть снова"), DSSecondaryButtonStyle{}, {}, bar);
    connect(m_reopen, &DSButton::clicked, this, [this] {
        // The way back works like closing: the composer returns when the reopened ticket arrives
        // through setTicket().
        if (m_store) {
            m_store->setClosed(m_ticket.id, false);
        }
    });
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(22, 16, 22, 18);
    row->setSpacing(12);
    row->addWidget(text, 1);
    row->addWidget(m_reopen);
    return bar;
}

QWidget* TicketDetail::messageRow(const TicketMessage& message, int index)
{
    auto* row = new QWidget;
    auto* author = label(message.author, KSFont::ksSystem(13, QFont::DemiBold), DSColors::dsInk(), row);
    auto* authorLine = new QHBoxLayout;
    authorLine->setSpacing(8);
    authorLine->addWidget(author, 0, Qt::AlignBaseline);
    // Only support's messages carry this second label beside the author's name.
    if (message.fromSupport) {
        authorLine->addWidget(
            label(tr("Поддержка Kestro"), KSFont::ksSystem(11), DSColors::dsTertiary(), row), 0,
            Qt::AlignBaseline);
    }
    authorLine->addStretch(1);
    authorLine->addWidget(
        label(TicketFormat::messageTime(message.date), KSFont::ksSystem(11), DSColors::dsTertiary(), row), 0,
        Qt::AlignBaseline);

    auto* text = new QLabel(message.text, row);
    text->setWordWrap(true);
    // QLabel would otherwise guess the format and could render a message containing markup as rich
    // text; this shows it as typed.
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setFont(KSFont::ksSystem(13.5));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(DSColors::dsText().name()));

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addLayout(authorLine);
    column->addWidget(text);
    // A chip needs the opener by reference, so once that is gone the message is shown without its
    // attachments.
    if (!message.attachments.isEmpty() && m_opener) {
        auto* chips = new QHBoxLayout;
        chips->setSpacing(8);
        for (const TicketAttachment& file : message.attachments) {
            chips->addWidget(new AttachmentChip(file, *m_opener, row));
        }
        chips->addStretch(1);
        column->addLayout(chips);
    }
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->setSpacing(14);
    layout->addWidget(new Avatar(message, row), 0, Qt::AlignTop);
    layout->addLayout(column, 1);
    // The first message follows the header and gets no line above it. The object name in the
    // selector limits the border to the row itself, so its labels don't get one too.
    if (index > 0) {
        row->setObjectName(QStringLiteral("messageRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("#messageRow { border-top: 1px solid rgba(0,0,0,15); }"));
    }
    // The last value rises by 0.08 a message and then stops: 0.08 for the first, 0.24 for the
    // third, 0.48 from the sixth on.
    DSEnter::apply(row, DSEntrance::rise, std::nullopt, 0.08 + 0.08 * std::min(index, 5));
    return row;
}

void TicketDetail::setTicket(const SupportTicket& ticket)
{
    // Another ticket's data is refused, as SupportTicketsView makes a new widget for a new id. An
    // equal ticket is skipped, so a poll that brings nothing new does not rebuild the rows, replay
    // their entrance or lose a text selection.
    if (ticket.id != m_ticket.id || ticket == m_ticket) {
        return;
    }
    m_ticket = ticket;
    renderThread();
    renderComposer();
}

void TicketDetail::renderThread()
{
    m_subject->setText(m_ticket.subject);
    // The category and the date go into one arg() call, which fills %2 and %3 in a single pass, so
    // a "%3" inside the category would stay as it is.
    m_meta->setText(
        QStringLiteral("#%1 · %2 · %3")
            .arg(m_ticket.id)
            .arg(QCoreApplication::translate("SupportWireTicket", m_ticket.category.toUtf8().constData()),
                 tr("создано %1").arg(TicketFormat::day(m_ticket.createdAt))));
    m_badge->setStatus(m_ticket.status);
    // Any change to the ticket rebuilds all rows, even a new status alone. They are removed
    // through the event loop and dropped from the list right away, so m_messageRows holds just the
    // current ones.
    for (QWidget* row : m_messageRows) {
        row->deleteLater();
    }
    m_messageRows.clear();
    for (int i = 0; i < m_ticket.messages.size(); ++i) {
        QWidget* row = messageRow(m_ticket.messages[i], i);
        m_thread->addWidget(row);
        m_messageRows.append(row);
    }
    // The two conditions are opposite, so either the composer or the closed bar is shown, never
    // both.
    m_composer->setVisible(!m_ticket.isClosed);
    m_closedBar->setVisible(m_ticket.isClosed);
}

QString TicketDetail::attachmentError() const
{
    // The label's text is the only place the error is kept, and it stays there while the label is
    // hidden.
    return m_attachError->text();
}

void TicketDetail::renderComposer()
{
    const bool blank = m_reply->text().trimmed().isEmpty();
    // Sending needs some text and no reply under way. The opacity below follows the text alone, so
    // during sending the button is disabled but not faded, and the spinner shows the wait.
    m_send->setEnabled(!blank && !m_isSending);
    static_cast<QGraphicsOpacityEffect*>(m_send->graphicsEffect())->setOpacity(blank ? 0.4 : 1.0);
    m_spinner->setVisible(m_isSending);
    // One file at a time: once it is chosen, the button and any error give way to the row with its
    // name.
    m_attach->setVisible(!m_attachment);
    m_attachError->setVisible(!m_attachment && !m_attachError->text().isEmpty());
    m_attachedRow->setVisible(m_attachment.has_value());
    if (m_attachment) {
        // Only the last part of the path is shown, so /tmp/a/log.txt reads log.txt.
        m_attachedName->setText(QFileInfo(*m_attachment).fileName());
    }
}

void TicketDetail::pickAttachment()
{
    const std::optional<QString> path = m_picker ? m_picker(this) : std::nullopt;
    // Cancelling leaves everything as it was, an earlier error included.
    if (!path) {
        return;
    }
    const QFileInfo info(*path);
    const qint64 size = info.exists() ? info.size() : 0;
    // The comparison is strict, so a file of exactly kMaxAttachmentBytes is accepted. One that is
    // too large is not stored, and the message explains why.
    if (size > kMaxAttachmentBytes) {
        m_attachError->setText(tr("Файл больше 20 МБ"));
        renderComposer();
        return;
    }
    // Without this, the old message would come back when the new attachment is removed, since
    // renderComposer() shows any text left in the label.
    m_attachError->setText({});
    m_attachment = *path;
    renderComposer();
}

void TicketDetail::send()
{
    const QString text = m_reply->text().trimmed();
    // Both the button and the shortcut end up here. m_isSending holds back a second reply until
    // the first is answered, so a quick double press sends one.
    if (text.isEmpty() || m_isSending || !m_store) {
        return;
    }
    // Set before the coroutine starts: if that ended without suspending, setting the flag
    // afterwards would leave it true and block further replies.
    m_isSending = true;
    renderComposer();
    // The task is not awaited; a QCoro coroutine starts at once and goes on after its task object
    // is gone. The text and path are passed by value, so it owns them while it waits.
    sendReply(text, m_attachment);
}

QCoro::Task<> TicketDetail::sendReply(QString text, std::optional<QString> attachment)
{
    QPointer self(this);
    QPointer<SupportTicketsStore> store = m_store;
    const bool sent = co_await store->reply(m_ticket.id, std::move(text), std::move(attachment));
    // The thread can be closed while the service answers, and the lines below would then write to
    // a destroyed widget.
    if (!self) {
        co_return;
    }
    // After a failure the text and the file stay in the composer, ready to be sent again; the
    // store sets the error message itself.
    if (sent) {
        m_reply->setText({});
        m_attachment.reset();
    }
    m_isSending = false;
    // Needed on both paths, because a failed reply changes no text and the spinner would otherwise
    // stay on.
    renderComposer();
}

void TicketDetail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done on showing and not in the constructor, so building the widget alone does not mark the
    // ticket. Showing it again costs little, as markRead() returns early when there is no unread
    // mark.
    if (m_store) {
        m_store->markRead(m_ticket.id);
    }
}
