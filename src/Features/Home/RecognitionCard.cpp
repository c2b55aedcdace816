/*
 * Builds the card of one record inside a lifting surface and decides when its copy button shows.
 * Pointer events set one flag and a copy sets another; both paths end in reveal(), which shows the
 * button while either flag holds. The record is kept by value, but the clipboard is a reference
 * and must outlive the card.
 */
#include "Features/Home/RecognitionCard.h"

#include "Features/Home/RecentRecognitions.h"
#include "Features/Home/RecognitionCopyButton.h"
#include "Features/Home/RecognitionText.h"
#include "Platform/Clipboard.h"
#include "Services/Usage/UsageSessionFormatting.h"
#include "Shared/Styles/Controls/DSBadge.h"
#include "Shared/Styles/Controls/DSHoverLift.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSRadius.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kButtonInset = 12;

} // namespace

RecognitionCard::RecognitionCard(const TranscriptionRecord& record, Clipboard& clipboard, QWidget* parent)
    : QWidget(parent), m_record(record), m_clipboard(clipboard)
{
    auto* lift = new DSHoverLift(DSRadius::card, this);
    auto* time = new DSLabel(RecentRecognitions::timeLabel(record.date, locale()), DSTextStyle::caption,
                             DSColors::dsSecondary(), lift);
    auto* duration = new DSBadge(UsageSessionFormatting::durationLabel(record.durationSeconds),
                                 DSBadgeTone::brand, QStringLiteral("mic"), lift);
    auto* meta = new QHBoxLayout;
    meta->setSpacing(10);
    meta->addWidget(time);
    meta->addWidget(duration);
    meta->addStretch(1);

    m_text = new RecognitionText(record.text, lift);
    auto* content = new QVBoxLayout(lift);
    content->setContentsMargins(20, 16, 20, 18);
    content->setSpacing(10);
    content->addLayout(meta);
    content->addWidget(m_text);

    // The button joins no layout, so it can float over the text's row; eventFilter() places it.
    m_copy = new RecognitionCopyButton(lift);
    connect(m_copy, &RecognitionCopyButton::clicked, this, &RecognitionCard::copy);
    // Installed once m_copy is set, because eventFilter() reads m_copy on every event it gets.
    lift->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lift);
    setToolTip(record.text);
    // A screen reader hears the row as one: when and how long, then what was said.
    setAccessibleName(QCoreApplication::translate("RecognitionCard", "Диктовка в %1, %2")
                          .arg(time->text(), duration->text()));
    setAccessibleDescription(record.text);
}

bool RecognitionCard::isCopyShown() const
{
    // Reports the state asked for, so it is already true while the button is still fading in.
    return m_copy->isRevealed();
}

bool RecognitionCard::event(QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        m_hovered = true;
        reveal();
    } else if (event->type() == QEvent::Leave) {
        m_hovered = false;
        reveal();
    }
    return QWidget::event(event);
}

bool RecognitionCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_copy->parentWidget() && event->type() == QEvent::Resize) {
        // Keeps the button 12 from the top and right edges: on a surface 600 wide, a button 110
        // wide goes to x = 600 - 110 - 12 = 478. The button has the same width for both of its
        // titles, so a copy needs no new placement.
        m_copy->move(m_copy->parentWidget()->width() - m_copy->width() - kButtonInset, kButtonInset);
    }
    return QWidget::eventFilter(watched, event);
}

void RecognitionCard::copy()
{
    m_clipboard.setText(m_record.text);
    setCopied(true);
    // With the card as context object, the call is dropped if the card is destroyed before the
    // time is up.
    QTimer::singleShot(kCopiedMs, this, [this] { setCopied(false); });
}

void RecognitionCard::setCopied(bool copied)
{
    m_copied = copied;
    m_copy->setCopied(copied);
    reveal();
}

void RecognitionCard::reveal()
{
    // After a copy the button stays although the pointer has left, so the confirmation can be
    // read.
    m_copy->setRevealed(m_hovered || m_copied);
}
