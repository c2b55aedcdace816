/*
 * Builds the screen once and then redraws parts of it as the store signals changes. A change in
 * the meetings rebuilds the day sections, the status items and the preview, while upload changes
 * push new values into the existing rows. Rows are kept by meeting id in m_rows and carried over
 * between rebuilds, so a row widget lasts while its meeting stays in the current tab.
 * rebuildSections() has to run before renderStatus(), which reads m_rows to decide whether the
 * list is empty.
 */
#include "Features/Meetings/SecretaryListView.h"

#include "Features/Meetings/MeetingDayGroups.h"
#include "Features/Meetings/MeetingRow.h"
#include "Features/Meetings/PendingUploadsBanner.h"
#include "Features/Meetings/RecordButton.h"
#include "Features/Meetings/ReportPreviewCard.h"
#include "Platform/Clipboard.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSScreenHeader.h"
#include "Shared/Styles/Controls/DSScreenScaffold.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/Controls/DSUnderlineTabs.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSRadius.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kSecretarySidebarWidth = 286;

// A status item with its gap above, in a holder that is shown and hidden in its place, so a
// hidden item leaves no gap.
QWidget* paddedAbove(QWidget* item, int gap)
{
    auto* holder = new QWidget(item->parentWidget());
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, gap, 0, 0);
    layout->addWidget(item);
    return holder;
}

// Works only on an item passed through paddedAbove(): adding it to the holder's layout made the
// holder its parent. For another item this would show or hide whatever widget contains it.
void showHolderOf(QWidget* item, bool shown)
{
    item->parentWidget()->setVisible(shown);
}

// Rows appear one after another, each earlier group counting as two rows. With indexes from 0, row
// 1 of group 1 gives min(1 + 2, 6) = 3, so 0.32 + 0.18 = 0.50; the cap of 6 keeps the longest
// delay at 0.68, however long the list is.
double rowEntranceDelay(int row, int group)
{
    return 0.32 + 0.06 * std::min(row + 2 * group, 6);
}

} // namespace

SecretaryListView::SecretaryListView(SecretaryStore& store, Clipboard& clipboard,
                                     std::function<void(QString)> onOpen, QWidget* parent)
    : QWidget(parent), m_store(&store), m_clipboard(&clipboard), m_onOpen(std::move(onOpen))
{
    auto* scaffold = new DSScreenScaffold(buildHeader(), buildContent(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    connect(&store, &SecretaryStore::meetingsChanged, this, [this] {
        rebuildSections();
        renderStatus();
        renderPreview();
    });
    connect(&store, &SecretaryStore::isLoadingChanged, this, &SecretaryListView::renderStatus);
    connect(&store, &SecretaryStore::errorMessageChanged, this, &SecretaryListView::renderStatus);
    connect(&store, &SecretaryStore::uploadProgressChanged, this, &SecretaryListView::refreshRows);
    connect(&store, &SecretaryStore::pendingUploadsChanged, this, [this] {
        refreshRows();
        renderStatus();
    });
    connect(&store, &SecretaryStore::activeUploadsChanged, this, [this] {
        refreshRows();
        renderStatus();
    });
    // The signals report only later changes, so the state the store already holds is drawn here.
    rebuildSections();
    renderStatus();
    renderPreview();
}

QWidget* SecretaryListView::buildHeader()
{
    m_recordButton = new RecordButton(*m_store);
    auto* header = new DSScreenHeader(
        QStringLiteral("smallcircle.circle"), tr("Встречи"), tr("Секретарь"),
        tr("Записывает встречи и собирает протокол: решения, задачи и вопросы, которые остались без ответа."),
        m_store->isMock(), m_recordButton);
    return header;
}

QWidget* SecretaryListView::buildContent()
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);

    auto* list = new QWidget(content);
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_tabs = new DSUnderlineTabs({{QVariant::fromValue(int(Tab::mine)), tr("Мои записи"), std::nullopt},
                                  {QVariant::fromValue(int(Tab::shared)), tr("Общие со мной"), std::nullopt}},
                                 QVariant::fromValue(int(Tab::mine)), 13.5, 26, list);
    connect(m_tabs, &DSUnderlineTabs::selectionChanged, this,
            [this](const QVariant& value) { setTab(Tab(value.toInt())); });
    m_listLayout->addWidget(m_tabs);

    m_banner = new PendingUploadsBanner(*m_store, list);
    m_listLayout->addWidget(paddedAbove(m_banner, 14));

    m_errorStrip = new DSSurfaceFrame(DSElevation::control, DSRadius::field, DSColors::dsWarningSoft(), list);
    m_errorText = new DSLabel({}, DSTextStyle::hint, DSColors::dsWarning(), m_errorStrip);
    m_errorText->setWrapping(true);
    m_errorRetry = new DSButton(tr("Повторить"), DSTextButtonStyle{DSColors::dsText()}, {}, m_errorStrip);
    connect(m_errorRetry, &QAbstractButton::clicked, this, [this] {
        if (m_store) {
            m_store->loadIfNeeded();
        }
    });
    auto* errorRow = new QHBoxLayout(m_errorStrip);
    errorRow->setContentsMargins(14, 10, 14, 10);
    errorRow->setSpacing(10);
    errorRow->addWidget(m_errorText, 1);
    errorRow->addWidget(m_errorRetry, 0, Qt::AlignVCenter);
    m_listLayout->addWidget(paddedAbove(m_errorStrip, 14));

    m_spinner = new ActivitySpinner(16, list);
    m_listLayout->addWidget(paddedAbove(m_spinner, 24), 0, Qt::AlignLeft);
    m_emptyText = new DSLabel({}, DSTextStyle::hint, DSColors::dsSecondary(), list);
    m_emptyText->setWrapping(true);
    m_listLayout->addWidget(paddedAbove(m_emptyText, 24));
    m_sections = new QWidget(list);
    m_listLayout->addWidget(m_sections);
    m_listLayout->addStretch(1);
    DSEnter::apply(list, DSEntrance::rise, 0.5, 0.3);
    row->addWidget(list, 1, Qt::AlignTop);

    auto* sidebar = new QWidget(content);
    sidebar->setFixedWidth(kSecretarySidebarWidth);
    m_sidebarLayout = new QVBoxLayout(sidebar);
    m_sidebarLayout->setContentsMargins(0, 0, 0, 0);
    m_sidebarLayout->addStretch(1);
    row->addWidget(sidebar, 0);
    return content;
}

void SecretaryListView::setTab(Tab tab)
{
    if (tab == m_tab) {
        return;
    }
    // Set before setSelection(): if the tabs answer with selectionChanged, the nested setTab()
    // finds the same tab and returns.
    m_tab = tab;
    m_tabs->setSelection(QVariant::fromValue(int(tab)));
    rebuildSections();
    renderStatus();
}

void SecretaryListView::rowHovered(const QString& id, bool hovered)
{
    // If row B's enter arrives before row A's leave, the id check stops A's late leave from
    // clearing B.
    if (hovered) {
        m_hoveredID = id;
    } else if (m_hoveredID == id) {
        m_hoveredID.reset();
    }
    renderPreview();
}

// The actions capture the id and a weak pointer to the view, not the meeting, so each call works
// on the store as it is then and does nothing once the view is gone. The row is returned without
// values; rebuildSections() registers it in m_rows and refreshRows() fills it.
MeetingRow* SecretaryListView::makeRow(const QString& id)
{
    QPointer<SecretaryListView> self(this);
    MeetingRow::Actions actions;
    actions.open = [self, id] {
        if (self && self->m_onOpen) {
            self->m_onOpen(id);
        }
    };
    actions.createReport = [self, id] {
        if (self && self->m_store) {
            self->m_store->generateReport(id);
        }
    };
    actions.remove = [self, id] {
        if (!self || !self->m_store) {
            return;
        }
        if (const std::optional<Meeting> meeting = self->m_store->meeting(id)) {
            self->m_store->deleteMeeting(*meeting);
        }
    };
    actions.copyLink = [self, id] {
        if (self && self->m_store) {
            self->m_store->copyShareLink(id);
        }
    };
    actions.hover = [self, id](bool hovered) {
        if (self) {
            self->rowHovered(id, hovered);
        }
    };
    return new MeetingRow(std::move(actions), *m_clipboard);
}

// Builds a new sections widget, moves the surviving rows into it and then swaps it for the old
// one. With rows A and B on screen and B and C wanted, B is reused without a second entrance, C is
// created, and A is left in m_rows to be deleted.
void SecretaryListView::rebuildSections()
{
    if (!m_store) {
        return;
    }
    auto* sections = new QWidget;
    auto* layout = new QVBoxLayout(sections);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QHash<QString, MeetingRow*> rows;
    const QList<MeetingDayGroups::Group> groups = MeetingDayGroups::of(
        MeetingDayGroups::visible(m_store->meetings(), m_tab == Tab::shared), MeetingCalendar::system());
    for (int g = 0; g < groups.size(); ++g) {
        auto* header = new DSLabel(groups[g].label, DSTextStyle::labelSmall, DSColors::dsLabel(), sections);
        header->setObjectName(QStringLiteral("dayHeader"));
        layout->addSpacing(22);
        auto* headerRow = new QHBoxLayout;
        headerRow->setContentsMargins(2, 0, 0, 0);
        headerRow->addWidget(header);
        layout->addLayout(headerRow);
        layout->addSpacing(8);
        auto* stack = new QVBoxLayout;
        stack->setSpacing(8);
        for (int r = 0; r < groups[g].meetings.size(); ++r) {
            const Meeting& meeting = groups[g].meetings[r];
            MeetingRow* row = m_rows.take(meeting.id);
            if (!row) {
                row = makeRow(meeting.id);
                DSEnter::apply(row, DSEntrance::rise, 0.5, rowEntranceDelay(r, g));
            }
            rows.insert(meeting.id, row);
            stack->addWidget(row);
        }
        // Adding the stack to the layout makes sections the parent of its rows. Reused rows
        // thereby leave the old widget before it is deleted below, which would otherwise destroy
        // them too.
        layout->addLayout(stack);
    }
    // take() removed each reused row, so what remains belongs to meetings no longer in this tab.
    qDeleteAll(m_rows);
    m_rows = rows;
    // replaceWidget() returns the old layout item, which the caller must delete; the old widget is
    // not deleted with it and needs its own delete.
    delete m_listLayout->replaceWidget(m_sections, sections);
    delete m_sections;
    m_sections = sections;
    refreshRows();
}

void SecretaryListView::refreshRows()
{
    if (!m_store) {
        return;
    }
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        const std::optional<Meeting> meeting = m_store->meeting(it.key());
        if (!meeting) {
            continue;
        }
        const auto progress = m_store->uploadProgress().constFind(it.key());
        const std::optional<MeetingUploadProgress> upload =
            progress == m_store->uploadProgress().constEnd() ? std::nullopt : std::optional(*progress);
        it.value()->setValues(*meeting, upload, m_store->isUploadStalled(it.key()));
    }
}

void SecretaryListView::renderStatus()
{
    if (!m_store) {
        return;
    }
    const bool mine = m_tab == Tab::mine;
    showHolderOf(m_banner, mine && !m_store->stalledUploads().isEmpty());
    const std::optional<QString> error = m_store->errorMessage();
    showHolderOf(m_errorStrip, error.has_value());
    m_errorText->setText(error.value_or(QString()));
    // Retry calls loadIfNeeded(), so it is offered only while nothing is loaded and no load is
    // running; an error after a successful load shows its text alone.
    m_errorRetry->setVisible(!m_store->isLoaded() && !m_store->isLoading());
    const bool loadingFirst = m_store->meetings().isEmpty() && m_store->isLoading();
    showHolderOf(m_spinner, loadingFirst);
    // Emptiness is judged by the current tab's rows and only once the store is loaded: before
    // that, no rows does not yet mean no meetings.
    const bool empty = m_rows.isEmpty() && !loadingFirst && m_store->isLoaded();
    m_emptyText->setText(mine ? tr("Записей пока нет — нажмите «Начать запись»")
                              : tr("С вами пока ничем не поделились"));
    showHolderOf(m_emptyText, empty);
}

void SecretaryListView::renderPreview()
{
    if (!m_store) {
        return;
    }
    const std::optional<Meeting> preview = MeetingDayGroups::previewMeeting(m_store->meetings(), m_hoveredID);
    if (!preview) {
        if (m_card) {
            m_card->hide();
        }
        return;
    }
    // The card is created for the first meeting to preview and then kept, only hidden when there
    // is none, so its entrance is applied once.
    if (!m_card) {
        m_card = new ReportPreviewCard;
        m_sidebarLayout->insertWidget(0, m_card);
        DSEnter::apply(m_card, DSEntrance::rise, 0.5, 0.28);
    }
    // An empty optional equals no id, so without a hovered row the card is told it shows the
    // default meeting.
    m_card->setMeeting(*preview, m_hoveredID == preview->id);
    m_card->setVisible(true);
}

// m_rows is a hash without a display order, so the rows are read from the sections widget, whose
// children stand in the order they were added: group by group, top to bottom.
QList<MeetingRow*> SecretaryListView::rows() const
{
    QList<MeetingRow*> ordered = m_sections->findChildren<MeetingRow*>(QString(), Qt::FindDirectChildrenOnly);
    return ordered;
}

QStringList SecretaryListView::sectionLabels() const
{
    QStringList labels;
    // The object name set in rebuildSections() is what marks a day header; a rename there must be
    // matched here.
    for (auto* header :
         m_sections->findChildren<DSLabel*>(QStringLiteral("dayHeader"), Qt::FindDirectChildrenOnly)) {
        labels << header->text();
    }
    return labels;
}

bool SecretaryListView::isSpinnerShown() const
{
    // isVisibleTo() does not depend on the view itself being on screen, and a hidden holder makes
    // it false.
    return m_spinner->isVisibleTo(this);
}

QString SecretaryListView::statusText() const
{
    if (m_errorStrip->isVisibleTo(this)) {
        return m_errorText->text();
    }
    return m_emptyText->isVisibleTo(this) ? m_emptyText->text() : QString();
}
