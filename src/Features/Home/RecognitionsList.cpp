/*
 * Turns a list of records into a column of day headers and cards, reusing the widgets of the
 * previous render. Each render empties the layout, looks up headers by day and cards by record id,
 * builds those not found, then discards the widgets that no longer belong. With nothing to list,
 * it shows a placeholder card in their place. The order lists hold what is shown now, while the
 * maps are what the next render looks widgets up in.
 */
#include "Features/Home/RecognitionsList.h"

#include "Features/Home/RecentRecognitions.h"
#include "Features/Home/RecognitionCard.h"
#include "Features/Home/RecognitionDayHeader.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSIcon.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kBlockGap = 26;
constexpr int kHeaderGap = 10;
constexpr int kCardGap = 10;
constexpr int kEmptyMinHeight = 150;

} // namespace

RecognitionsList::RecognitionsList(Clipboard& clipboard, QWidget* parent)
    : QWidget(parent), m_clipboard(clipboard), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The gaps differ, so render() adds each one itself: 26 between days, 10 under a header and 10
    // between cards.
    m_layout->setSpacing(0);
}

QWidget* RecognitionsList::buildEmptyState()
{
    auto* card = new DSSurfaceFrame(DSElevation::card, 12, DSColors::dsSurface(), this);
    card->setMinimumHeight(kEmptyMinHeight);
    auto* icon = new QLabel(card);
    icon->setPixmap(
        DSIcon::pixmap(QStringLiteral("mic"), 22, DSColors::dsBrand(), devicePixelRatioF(), QFont::Medium));
    icon->setAlignment(Qt::AlignCenter);
    auto* title = new DSLabel(tr("Распознаваний пока нет"), DSTextStyle::rowTitle, DSColors::dsInk(), card);
    // Starts empty; render() fills it in. The label belongs to the card and goes with it.
    m_emptyHint = new DSLabel({}, DSTextStyle::hint, DSColors::dsSecondary(), card);
    auto* layout = new QVBoxLayout(card);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(m_emptyHint, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    DSEnter::apply(card, DSEntrance::rise, std::nullopt, 0.56);
    return card;
}

void RecognitionsList::clearLayout()
{
    // Deletes the layout items, gaps included, but not the widgets they hold. Those stay children
    // of the list and can be added again.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item;
    }
}

void RecognitionsList::render(const QList<TranscriptionRecord>& records, const QString& hotkeyLabel,
                              const QDateTime& now, bool keyBound)
{
    clearLayout();
    const QList<RecentRecognitions::DayGroup> groups =
        RecentRecognitions::dayGroups(RecentRecognitions::weekRecords(records, now));
    // The day is read in the time zone of `now`, while the groups use the system's zone, so `now`
    // should be a local time for today's header to match its group.
    const QDate today = now.date();

    // Filled beside the old maps, which must stay whole until the widgets that leave have been
    // found.
    QMap<QDate, QPointer<RecognitionDayHeader>> headers;
    QHash<QUuid, QPointer<RecognitionCard>> cards;
    m_headerOrder.clear();
    m_cardOrder.clear();
    int prior = 0;
    for (int block = 0; block < groups.size(); ++block) {
        const auto& group = groups.at(block);
        // Null for a day not shown before, and also for a header that has been destroyed
        // meanwhile, as the map holds guarded pointers.
        RecognitionDayHeader* header = m_headers.value(group.day);
        if (!header) {
            header = new RecognitionDayHeader(group.day, int(group.records.size()), today, this);
            DSEnter::apply(header, DSEntrance::fade, std::nullopt,
                           RecentRecognitions::headerDelay(prior, block));
        }
        // Meant for a kept header; one just built already has this count and returns at once.
        header->setCount(int(group.records.size()));
        headers.insert(group.day, header);
        m_headerOrder.append(header);
        m_layout->addSpacing(block == 0 ? 0 : kBlockGap);
        m_layout->addWidget(header);
        m_layout->addSpacing(kHeaderGap);
        for (int index = 0; index < group.records.size(); ++index) {
            const TranscriptionRecord& record = group.records.at(index);
            // Matched by id alone; a card takes its record when it is built.
            RecognitionCard* card = m_cards.value(record.id);
            if (!card) {
                card = new RecognitionCard(record, m_clipboard, this);
                // The delay counts the records of earlier days: after a first day of 3 cards, the
                // second day's first card has index 3 + 0 and its header 3 + 1. RecentRecognitions
                // caps the index at 6.
                DSEnter::apply(card, DSEntrance::rise, std::nullopt,
                               RecentRecognitions::cardDelay(prior, index));
            }
            cards.insert(record.id, card);
            m_cardOrder.append(card);
            if (index > 0) {
                m_layout->addSpacing(kCardGap);
            }
            m_layout->addWidget(card);
        }
        prior += int(group.records.size());
    }
    for (const auto& header : std::as_const(m_headers)) {
        if (header && !m_headerOrder.contains(header)) {
            // Already out of the layout, it would stay visible at its old place until the deferred
            // deletion.
            header->hide();
            header->deleteLater();
        }
    }
    for (const auto& card : std::as_const(m_cards)) {
        if (card && !m_cardOrder.contains(card)) {
            card->hide();
            card->deleteLater();
        }
    }
    m_headers = headers;
    m_cards = cards;

    if (groups.isEmpty()) {
        if (!m_empty) {
            m_empty = buildEmptyState();
        }
        // Set on every render, so a change of key or binding reaches a placeholder that is already
        // shown.
        m_emptyHint->setText(keyBound
                                 ? tr("Удерживайте %1 и говорите — текст появится здесь").arg(hotkeyLabel)
                                 : tr("Клавиша ещё не назначена в рабочем столе"));
        // clearLayout() took it out, so a kept placeholder must be added again too.
        m_layout->addWidget(m_empty);
        m_empty->show();
    } else if (m_empty) {
        m_empty->hide();
        m_empty->deleteLater();
        // Deletion comes later, so the pointer is cleared now: isEmptyStateShown() is right at
        // once, and a next empty render builds a new card. The hint is a plain pointer into that
        // card and must not outlive it.
        m_empty = nullptr;
        m_emptyHint = nullptr;
    }
}

bool RecognitionsList::isEmptyStateShown() const
{
    return m_empty != nullptr;
}

QList<RecognitionDayHeader*> RecognitionsList::headers() const
{
    return m_headerOrder;
}

QList<RecognitionCard*> RecognitionsList::cards() const
{
    return m_cardOrder;
}

QString RecognitionsList::emptyHint() const
{
    return m_emptyHint ? m_emptyHint->text() : QString();
}
