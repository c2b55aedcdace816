/*
 * Builds the sheet's widgets once and then changes them in place. render() derives labels, badge
 * and visible controls from the meeting and the busy and copied flags, while renderLinkRow() alone
 * fades the link row, comparing the meeting with m_linkShown. A press of the switch goes through
 * toggle() to sendAccess(), which awaits the store. The new link itself returns by another path:
 * presented() listens for the store's changes and hands the fresh meeting to setMeeting().
 */
#include "Features/MeetingShare/MeetingShareView.h"

#include "Features/MeetingShare/ShareLinkField.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Platform/Clipboard.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Components/ElidedTextLabel.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSRule.h"
#include "Shared/Styles/Controls/DSSwitch.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSTween.h"

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kSharePadding = 22;
constexpr int kShareSpacing = 16;
constexpr int kShareBadge = 30;
constexpr int kShareSpinnerFrame = 36;
constexpr double kShareFadeSeconds = 0.2;

// Plain text keeps QLabel from reading markup in the string. The colour passes through the style
// sheet as #rrggbb, so its alpha is not carried over.
QLabel* shareLabel(const QString& text, double size, QFont::Weight weight, const QColor& color,
                   QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(KSFont::ksSystem(size, weight));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

QPixmap shareSymbol(const QString& name, double size, const QColor& color, QWidget* widget, int weight)
{
    return DSIcon::pixmap(name, size, color, widget->devicePixelRatioF(), weight);
}

} // namespace

MeetingShareView::MeetingShareView(SecretaryStore& store, Clipboard& clipboard, Meeting meeting,
                                   std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), m_store(&store), m_clipboard(&clipboard), m_meeting(std::move(meeting)),
      m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("meetingShare"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSharePadding, kSharePadding, kSharePadding, kSharePadding);
    column->setSpacing(kShareSpacing);
    // Ties the sheet's size limits to those of its content, so its height can follow when the link
    // row comes or goes.
    column->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_title = new ElidedTextLabel(KSFont::ksSystem(14, QFont::DemiBold), DSColors::dsInk(), this);
    column->addWidget(m_title);
    column->addWidget(buildTeamPlaceholder());
    column->addWidget(new DSRule(Color::withOpacity(DSColors::dsLineBase(), 0.08), 0.5, this));
    column->addWidget(buildAccessRow());
    column->addWidget(buildLinkRow());
    column->addWidget(buildBottomRow());
    // Qt reports the main key as Return and the keypad's as Enter, so each needs a shortcut. Both
    // click m_done and so take the same path as the mouse; buildBottomRow() must have created it
    // by now.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, m_done, &QAbstractButton::click);
    }
    // render() touches widgets from all the build methods, so it comes after them.
    render();
    // The first state is set without a fade. m_linkShown has to match it, or the next setMeeting()
    // would take an unchanged link for a new one.
    m_linkShown = isOn();
    m_linkFade->jumpTo(m_linkShown ? 1 : 0);
    m_linkOpacity->setOpacity(m_linkShown ? 1 : 0);
    m_linkRow->setVisible(m_linkShown);
}

MeetingShareView* MeetingShareView::presented(SecretaryStore& store, Clipboard& clipboard,
                                              const Meeting& meeting, std::function<void()> onDone,
                                              QWidget* parent)
{
    auto* view = new MeetingShareView(store, clipboard, meeting, std::move(onDone), parent);
    QPointer<SecretaryStore> source(&store);
    const QString id = meeting.id;
    // The view is the connection's context, so the connection ends with the view and the raw
    // pointer in the lambda stays valid. The meeting is looked up by id at each change; if the
    // store no longer has it, the sheet keeps showing the last one it was given.
    connect(&store, &SecretaryStore::meetingsChanged, view, [view, source, id] {
        if (!source) {
            return;
        }
        if (std::optional<Meeting> current = source->meeting(id)) {
            view->setMeeting(std::move(*current));
        }
    });
    return view;
}

QWidget* MeetingShareView::buildTeamPlaceholder()
{
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* field = new QWidget(block);
    field->setObjectName(QStringLiteral("shareTeamField"));
    field->setAttribute(Qt::WA_StyledBackground);
    field->setStyleSheet(QStringLiteral("#shareTeamField { background: %1; border-radius: 9px; }")
                             .arg(DSColors::dsFillNeutral().name()));
    field->setFixedHeight(34);
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    auto* icon = new QLabel(field);
    icon->setPixmap(shareSymbol(QStringLiteral("person.2"), 12, DSColors::dsTertiary(), this, QFont::Medium));
    row->addWidget(icon);
    row->addWidget(
        shareLabel(tr("Выбрать команду или человека"), 13, QFont::Normal, DSColors::dsTertiary(), field));
    row->addStretch(1);
    column->addWidget(field);
    column->addWidget(
        shareLabel(tr("Появится вместе с командами"), 11, QFont::Normal, DSColors::dsTertiary(), block));
    return block;
}

QWidget* MeetingShareView::buildAccessRow()
{
    auto* accessRow = new QWidget(this);
    auto* row = new QHBoxLayout(accessRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_badge = new QLabel(accessRow);
    m_badge->setObjectName(QStringLiteral("shareBadge"));
    m_badge->setFixedSize(kShareBadge, kShareBadge);
    m_badge->setAlignment(Qt::AlignCenter);
    row->addWidget(m_badge, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(shareLabel(tr("Доступ по ссылке"), 13, QFont::DemiBold, DSColors::dsInk(), accessRow));
    m_explanation = shareLabel(QString(), 11.5, QFont::Normal, DSColors::dsSecondary(), accessRow);
    m_explanation->setWordWrap(true);
    texts->addWidget(m_explanation);
    row->addLayout(texts, 1);
    // The row's spacing keeps the control at least 8 pt from the texts.

    m_switch = new DSSwitch(false, accessRow);
    m_switch->setAccessibleName(tr("Доступ по ссылке"));
    // clicked answers a press of the button, whereas toggled would also fire for a state changed
    // from code.
    connect(m_switch, &QAbstractButton::clicked, this, &MeetingShareView::toggle);
    row->addWidget(m_switch, 0, Qt::AlignTop);
    m_spinnerFrame = new QWidget(accessRow);
    m_spinnerFrame->setFixedWidth(kShareSpinnerFrame);
    auto* frame = new QHBoxLayout(m_spinnerFrame);
    frame->setContentsMargins(0, 0, 0, 0);
    m_spinner = new ActivitySpinner(16, m_spinnerFrame);
    frame->addWidget(m_spinner, 0, Qt::AlignCenter);
    row->addWidget(m_spinnerFrame, 0, Qt::AlignTop);
    return accessRow;
}

QWidget* MeetingShareView::buildLinkRow()
{
    m_linkRow = new QWidget(this);
    m_linkOpacity = new QGraphicsOpacityEffect(m_linkRow);
    // The row takes ownership of the effect, so m_linkOpacity lives as long as the row.
    m_linkRow->setGraphicsEffect(m_linkOpacity);
    m_linkFade = new DSTween(0, this);
    connect(m_linkFade, &DSTween::valueChanged, this,
            [this](qreal value) { m_linkOpacity->setOpacity(value); });
    // Runs at the end of a fade in either direction, and only one that ended at 0 hides the row.
    // The window shrinks here and not when the fade starts, so the row keeps its place while it is
    // still seen.
    connect(m_linkFade, &DSTween::finished, this, [this] {
        if (m_linkFade->value() == 0) {
            m_linkRow->hide();
            fitWindow();
        }
    });
    auto* row = new QHBoxLayout(m_linkRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_linkField = new ShareLinkField(m_linkRow);
    // The link is read from the field at the moment of the click, so a link replaced since the row
    // was built is the one copied.
    connect(m_linkField, &QAbstractButton::clicked, this, [this] { copy(m_linkField->link()); });
    row->addWidget(m_linkField, 1);
    const DSPrimaryButtonStyle compact{DSButtonSize::compact};
    m_copy = new DSButton(tr("Скопировать"), compact, QStringLiteral("doc.on.doc"), m_linkRow);
    m_copiedButton = new DSButton(tr("Скопировано"), compact, QStringLiteral("checkmark"), m_linkRow);
    // Both buttons sit in the row for good and render() shows one of them at a time; swapping them
    // leaves the layout's order alone.
    for (DSButton* button : {m_copy, m_copiedButton}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(button, &QAbstractButton::clicked, this, [this] { copy(m_linkField->link()); });
        row->addWidget(button);
    }
    return m_linkRow;
}

QWidget* MeetingShareView::buildBottomRow()
{
    auto* bottom = new QWidget(this);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 4, 0, 0);
    m_report = new DSButton(tr("Скопировать протокол текстом"), DSTextButtonStyle{DSColors::dsSecondary()},
                            {}, bottom);
    // Copies the meeting held at the time of the click, so a report updated through setMeeting()
    // is included.
    connect(m_report, &QAbstractButton::clicked, this, [this] {
        if (m_clipboard) {
            MeetingFormat::copyReport(m_meeting, *m_clipboard);
        }
    });
    m_done = new DSButton(tr("Готово"), DSSecondaryButtonStyle{}, {}, bottom);
    m_done->setObjectName(QStringLiteral("shareDone"));
    connect(m_done, &QAbstractButton::clicked, this, [this] {
        if (m_onDone) {
            m_onDone();
        }
    });
    row->addWidget(m_report);
    row->addStretch(1);
    row->addWidget(m_done);
    return bottom;
}

// render() goes first so that the field already holds the new link when its row starts to fade in.
void MeetingShareView::setMeeting(Meeting meeting)
{
    m_meeting = std::move(meeting);
    render();
    renderLinkRow();
}

DSButton* MeetingShareView::copyButton() const
{
    return m_copied ? m_copiedButton : m_copy;
}

// Can be called at any time and as often as needed: callers change the meeting or a flag, then
// call it. It leaves the link row's visibility alone, since hiding the row here would cut its fade
// short.
void MeetingShareView::render()
{
    const bool on = isOn();
    m_title->setText(tr("Поделиться «%1»").arg(m_meeting.title));
    m_badgeSymbol = on ? QStringLiteral("link") : QStringLiteral("lock");
    // Half of the badge's 30 pixels gives a radius of 15, which makes the square label a circle.
    m_badge->setStyleSheet(QStringLiteral("#shareBadge { background: %1; border-radius: %2px; }")
                               .arg((on ? DSColors::dsBrandSoft() : DSColors::dsFillNeutral()).name())
                               .arg(kShareBadge / 2));
    m_badge->setPixmap(shareSymbol(m_badgeSymbol, 13, on ? DSColors::dsBrand() : DSColors::dsSecondary(),
                                   this, QFont::DemiBold));
    m_explanation->setText(on ? tr("Любой, у кого есть ссылка, увидит протокол встречи — без входа")
                              : tr("Только вы. Включите — и протокол откроется по ссылке"));
    m_switch->setVisible(!m_busy);
    m_spinnerFrame->setVisible(m_busy);
    // Puts the switch back to what the meeting says after a press may have moved it. If no link
    // arrives after switching on, the meeting still has none and the switch reappears as off.
    if (m_switch->isOn() != on) {
        m_switch->setOn(on);
    }
    m_linkField->setLink(m_meeting.shareURL.value_or(QString()));
    m_copy->setVisible(!m_copied);
    m_copiedButton->setVisible(m_copied);
    m_report->setVisible(m_meeting.report.has_value());
}

// The link row fades in when a link arrives and out when it goes.
void MeetingShareView::renderLinkRow()
{
    const bool shown = isOn();
    // Only a link appearing or going passes this point. A new title, or one link replaced by
    // another, leaves the row and any running fade alone.
    if (shown == m_linkShown) {
        return;
    }
    m_linkShown = shown;
    // A hidden row takes no room in the layout, so it is shown and the window enlarged before the
    // fade in begins.
    if (shown) {
        m_linkRow->show();
        fitWindow();
    }
    // With reduced motion the end state is set at once, including the hiding and resizing that
    // otherwise wait for the fade to finish.
    if (DSReduceMotion::instance().isOn()) {
        m_linkFade->jumpTo(shown ? 1 : 0);
        m_linkOpacity->setOpacity(shown ? 1 : 0);
        m_linkRow->setVisible(shown);
        fitWindow();
        return;
    }
    m_linkFade->animateTo(shown ? 1 : 0, DSAnimation::dsEase(kShareFadeSeconds));
}

// The sheet's height follows its content, and so does the dialog it is presented in.
void MeetingShareView::fitWindow()
{
    // The sheet takes its new size first, then the dialog around it. Outside a QDialog the cast
    // gives null and only the sheet is resized.
    adjustSize();
    if (auto* dialog = qobject_cast<QDialog*>(window())) {
        dialog->adjustSize();
    }
}

void MeetingShareView::toggle(bool on)
{
    if (m_busy) {
        return;
    }
    // Has to be set before sendAccess(): a QCoro task starts running at the call and may finish
    // without suspending, so setting the flag afterwards could leave the spinner on for good.
    m_busy = true;
    render();
    sendAccess(m_store, this, on, m_meeting.id);
}

// Runs to its end whether or not the sheet is still there: the store records the answer.
QCoro::Task<> MeetingShareView::sendAccess(QPointer<SecretaryStore> store, QPointer<MeetingShareView> view,
                                           bool on, QString meetingID)
{
    // The parameters are copies kept in the coroutine's frame, and the function is static, so
    // nothing here depends on the view outliving the wait. Without a store no request is made, yet
    // the busy state is still lifted.
    if (store) {
        co_await store->setShareLink(on, meetingID);
    }
    // The view may have been destroyed during the wait, so its pointer is tested only now. The
    // request's outcome is not read here; link access shows whatever the meeting holds.
    if (view) {
        view->m_busy = false;
        view->render();
    }
}

void MeetingShareView::copy(const QString& text)
{
    if (m_clipboard) {
        m_clipboard->setText(text);
    }
    m_copied = true;
    render();
    // Each copy starts its own timer and none is cancelled. After copies at 0 and 1000 ms the
    // label goes back at 1400 ms, and the timer at 2400 ms merely renders again. Destroying the
    // view drops pending timers.
    QTimer::singleShot(kCopiedFor, this, [this] {
        m_copied = false;
        render();
    });
}

void MeetingShareView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), DSColors::dsSurface());
}
