/*
 * Stacks an error strip, a search field, a table and a footnote, and redraws them from the store's
 * signals. Store changes and typing both lead to renderTable, which empties the row layout and
 * fills it again from the filtered entries, while renderError fills the strip and shows or hides
 * it. A row's delete button and switch call the store directly and the result comes back as a
 * signal; editing goes to the callback given at construction. The build methods create the widgets
 * that the render methods write to, so they have to run first.
 */
#include "Features/MyStyle/Dictionary/DictionaryTabView.h"

#include "Features/MyStyle/Dictionary/DictionaryRow.h"
#include "Features/MyStyle/Dictionary/DictionarySearch.h"
#include "Features/MyStyle/Dictionary/DictionaryStore.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSRadius.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPlaceholderMinHeight = 80;

DSLabel* headerCell(const QString& title, QWidget* parent)
{
    return new DSLabel(title, DSTextStyle::labelSmall, DSColors::dsLabel(), parent);
}

// The pixmap is drawn for the parent's device pixel ratio, so the icon stays sharp on high-density
// screens.
QLabel* symbol(const QString& name, double size, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(DSIcon::pixmap(name, size, color, parent->devicePixelRatioF(), QFont::Medium));
    return label;
}

} // namespace

DictionaryTabView::DictionaryTabView(DictionaryStore& store, EditAction onEdit, QWidget* parent)
    : QWidget(parent), m_store(&store), m_onEdit(std::move(onEdit))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_errorStrip = buildErrorStrip();
    layout->addWidget(m_errorStrip);
    auto* search = buildSearchField();
    DSEnter::apply(search, DSEntrance::rise, 0.5, 0.24);
    layout->addWidget(search);
    layout->addSpacing(12);
    auto* table = buildTable();
    DSEnter::apply(table, DSEntrance::rise, 0.55, 0.3);
    layout->addWidget(table);
    layout->addSpacing(12);
    auto* footnote =
        new DSLabel(tr("Замены применяются ко всей диктовке. Позже сюда добавим область действия — "
                       "только для выбранных приложений."),
                    DSTextStyle::hint, DSColors::dsTertiary(), this);
    footnote->setWrapping(true);
    DSEnter::apply(footnote, DSEntrance::fade, std::nullopt, 0.5);
    layout->addWidget(footnote);

    connect(&store, &DictionaryStore::errorMessageChanged, this, &DictionaryTabView::renderError);
    connect(&store, &DictionaryStore::entriesChanged, this, &DictionaryTabView::renderTable);
    connect(&store, &DictionaryStore::isLoadingChanged, this, &DictionaryTabView::renderTable);
    // The signals report only later changes, so whatever the store already holds is drawn here by
    // hand. Both calls need the widgets built above.
    renderError();
    renderTable();
}

QString DictionaryTabView::query() const
{
    return m_search->text();
}

void DictionaryTabView::setQuery(const QString& query)
{
    // Setting the text emits textChanged when it differs, so a query set from code filters the
    // table just as typing does.
    m_search->setText(query);
}

QStringList DictionaryTabView::shownIds() const
{
    return m_shownIds;
}

QString DictionaryTabView::placeholderText() const
{
    return m_placeholder;
}

void DictionaryTabView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_store) {
        // This runs on each show; once a load has succeeded the store returns at once. The task is
        // not awaited, since a QCoro task starts running when it is called.
        m_store->loadIfNeeded();
    }
}

QWidget* DictionaryTabView::buildErrorStrip()
{
    auto* holder = new QWidget(this);
    auto* strip =
        new DSSurfaceFrame(DSElevation::control, DSRadius::field, DSColors::dsWarningSoft(), holder);
    auto* dot =
        new DSSurfaceFrame(DSElevation::content, DSSurfaceFrame::kCapsule, DSColors::dsWarningRail(), strip);
    dot->setFixedSize(7, 7);
    m_errorText = new DSLabel({}, DSTextStyle::hint, DSColors::dsWarning(), strip);
    m_errorText->setWrapping(true);
    auto* retry = new DSButton(tr("Повторить"), DSTextButtonStyle{DSColors::dsText()}, {}, strip);
    // The captured QPointer turns a click into a no-op once the store is gone. It calls load and
    // not loadIfNeeded, because the strip also appears for a refused edit, when the entries are
    // already loaded; a successful load then clears the message.
    connect(retry, &QAbstractButton::clicked, this, [store = m_store] {
        if (store) {
            store->load();
        }
    });
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(8);
    layout->addWidget(dot);
    layout->addWidget(m_errorText, 1);
    layout->addWidget(retry);
    auto* holderLayout = new QVBoxLayout(holder);
    // The 12 pixels below the strip belong to the holder, so hiding the holder removes the gap
    // along with the strip.
    holderLayout->setContentsMargins(0, 0, 0, 12);
    holderLayout->addWidget(strip);
    return holder;
}

QWidget* DictionaryTabView::buildSearchField()
{
    auto* field = new DSSurfaceFrame(DSElevation::row, DSRadius::field, DSColors::dsSurface(), this);
    m_search = new QLineEdit(field);
    m_search->setFrame(false);
    m_search->setPlaceholderText(tr("Поиск по словарю"));
    m_search->setAccessibleName(tr("Поиск по словарю"));
    m_search->setFont(KSFont::ksSystem(12.5));
    QPalette palette = m_search->palette();
    palette.setColor(QPalette::Text, DSColors::dsText());
    palette.setColor(QPalette::PlaceholderText, DSColors::dsTertiary());
    // A transparent base lets the rounded surface behind the line edit show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(palette);
    auto* clear = new QToolButton(field);
    clear->setIcon(QIcon(DSIcon::pixmap(QStringLiteral("xmark.circle.fill"), 12, DSColors::dsQuaternary(),
                                        devicePixelRatioF())));
    clear->setAutoRaise(true);
    m_clear = clear;
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setVisible(false);
    auto* layout = new QHBoxLayout(field);
    layout->setContentsMargins(12, 9, 12, 9);
    layout->setSpacing(10);
    layout->addWidget(symbol(QStringLiteral("magnifyingglass"), 12, DSColors::dsLabel(), field));
    layout->addWidget(m_search, 1);
    layout->addWidget(m_clear);
    // Clearing only changes the text; the textChanged handler below then hides the button and
    // redraws the table, so there is one path for every change of the query.
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_search->setText({}); });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        renderTable();
    });
    return field;
}

QWidget* DictionaryTabView::buildTable()
{
    auto* table = new DSSurfaceFrame(DSElevation::card, DSRadius::block, DSColors::dsSurface(), this);
    auto* header = new QWidget(table);
    // A plain child widget does not fill its own background by default; with this on, it is
    // painted in the palette's Window colour set below.
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, DSColors::dsSurfaceSubtle());
    header->setPalette(palette);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(20, 11, 20, 11);
    // The gap and the fixed widths are taken from DictionaryRow, so changing them there moves the
    // header too. The two phrase columns have stretch 1 each and share the remaining width
    // equally.
    headerLayout->setSpacing(DictionaryRow::kGap);
    headerLayout->addWidget(headerCell(tr("Услышал"), header), 1);
    headerLayout->addWidget(headerCell(tr("Вставит"), header), 1);
    auto* type = headerCell(tr("Тип"), header);
    type->setFixedWidth(DictionaryRow::kTypeWidth);
    headerLayout->addWidget(type);
    auto* enabled = headerCell(tr("Вкл"), header);
    // The title sits in a cell of fixed width, where the stretch before it pushes it to the right
    // edge.
    auto* enabledCell = new QWidget(header);
    enabledCell->setFixedWidth(DictionaryRow::kToggleWidth);
    auto* enabledLayout = new QHBoxLayout(enabledCell);
    enabledLayout->setContentsMargins(0, 0, 0, 0);
    enabledLayout->addStretch(1);
    enabledLayout->addWidget(enabled);
    headerLayout->addWidget(enabledCell);

    // Rows get a container of their own, so emptying m_rows in renderTable leaves the header
    // alone.
    auto* rows = new QWidget(table);
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    auto* layout = new QVBoxLayout(table);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(rows);
    return table;
}

void DictionaryTabView::renderError()
{
    const QString message = m_store ? m_store->errorMessage() : QString();
    m_errorText->setText(message);
    m_errorStrip->setVisible(!message.isEmpty());
}

void DictionaryTabView::renderTable()
{
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // takeAt hands over the layout item but not its widget, so both are disposed of. The
            // widget must outlive this call: a click on a row's delete button reaches the store,
            // whose entriesChanged leads back here while that button is still handling the click.
            // Hiding it keeps the old row from showing until the event loop deletes it.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Reset before the early return, so that shownIds and placeholderText do not describe rows
    // that are gone.
    m_shownIds.clear();
    m_placeholder.clear();
    if (!m_store) {
        return;
    }
    const QList<DictionaryEntry> source = m_store->entries();
    const QList<DictionaryEntry> entries = DictionarySearch::filter(source, query());
    QWidget* rows = m_rows->parentWidget();
    // An empty store and an empty search result look different. No entries while loading gives the
    // spinner and leaves m_placeholder empty; no entries after loading gives the invitation to add
    // one; three entries with a query that matches none give "Ничего не найдено". A reload with
    // entries present keeps the rows on screen.
    if (source.isEmpty() || entries.isEmpty()) {
        auto* holder = new QWidget(rows);
        holder->setMinimumHeight(kPlaceholderMinHeight);
        auto* layout = new QHBoxLayout(holder);
        if (source.isEmpty() && m_store->isLoading()) {
            layout->addWidget(new ActivitySpinner(12, holder), 0, Qt::AlignCenter);
        } else {
            m_placeholder = source.isEmpty()
                                ? tr("Замен пока нет — добавьте первую кнопкой «Добавить замену»")
                                : tr("Ничего не найдено");
            auto* text = new DSLabel(m_placeholder, DSTextStyle::hint, DSColors::dsSecondary(), holder);
            layout->addWidget(text, 0, Qt::AlignCenter);
        }
        m_rows->addWidget(holder);
        return;
    }
    for (const DictionaryEntry& entry : entries) {
        QPointer<DictionaryStore> store = m_store;
        // Each callback holds its own copy of the entry, because the loop's reference does not
        // outlive this method. Since the switch flips that copy, the row depends on being rebuilt
        // when the store's entries change.
        auto* row = new DictionaryRow(
            entry, [this, entry] { m_onEdit(entry); },
            [store, entry] {
                if (store) {
                    store->remove(entry);
                }
            },
            [store, entry] {
                if (store) {
                    store->toggle(entry);
                }
            },
            rows);
        m_rows->addWidget(row);
        m_shownIds.append(entry.id);
    }
}
