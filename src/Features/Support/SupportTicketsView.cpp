/*
 * Shows the store's tickets either as a list or as one ticket's thread, and chooses between the
 * two in render(), which runs on every changed() signal and on a change of tab or open ticket. The
 * constructor builds the lasting parts once; render() sets their counts, texts and visibility, and
 * renderList() makes the rows anew. Showing the widget starts appear(), which loads the tickets
 * and then polls. The store and the opener are held through QPointer and checked before use, as
 * the view does not own them.
 */
#include "Features/Support/SupportTicketsView.h"

#include "Features/Support/SupportTicketsStore.h"
#include "Features/Support/TicketDetail.h"
#include "Features/Support/TicketRow.h"
#include "Platform/UrlOpener.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSIconButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSScreenHeader.h"
#include "Shared/Styles/Controls/DSScreenScaffold.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/Controls/DSUnderlineTabItem.h"
#include "Shared/Styles/Controls/DSUnderlineTabs.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSRadius.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

SupportTicketsView::SupportTicketsView(SupportTicketsStore& store, UrlOpener& opener, QWidget* parent)
    : QWidget(parent), m_store(&store), m_opener(&opener)
{
    auto* content = new QWidget;
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    // The banner has to stay the first item of m_content: render() inserts the thread at index 1,
    // right below it.
    m_banner = buildBanner();
    m_content->addWidget(m_banner);
    m_listHost = new QWidget(content);
    auto* listColumn = new QVBoxLayout(m_listHost);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_creating = buildCreatingLine();
    listColumn->addWidget(m_creating);
    m_loading = new ActivitySpinner(16, m_listHost);
    listColumn->addWidget(m_loading, 0, Qt::AlignHCenter);
    m_empty = new DSLabel({}, DSTextStyle::hint, DSColors::dsSecondary(), m_listHost);
    m_empty->setContentsMargins(0, 8, 0, 0);
    listColumn->addWidget(m_empty);
    // The rows get a layout of their own, so adding one always places it below the creating line,
    // the spinner and the empty text.
    m_list = new QVBoxLayout;
    m_list->setSpacing(10);
    listColumn->addLayout(m_list);
    m_content->addWidget(m_listHost);
    m_content->addStretch(1);

    // buildHeader() sets m_tabs and m_tabsHost, which render() uses without a null check, so it
    // has to run before the first render().
    auto* scaffold = new DSScreenScaffold(buildHeader(), content, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    connect(&store, &SupportTicketsStore::changed, this, &SupportTicketsView::render);
    // The store may already hold tickets and sends no signal for them, so the first render is
    // called by hand.
    render();
}

QWidget* SupportTicketsView::buildHeader()
{
    auto* header = new QWidget;
    auto* newTicket = new DSButton(tr("Новое обращение"), DSPrimaryButtonStyle{}, QStringLiteral("plus"));
    connect(newTicket, &DSButton::clicked, this, &SupportTicketsView::newTicketRequested);
    auto* screenHeader =
        new DSScreenHeader(QStringLiteral("bubble.left.and.bubble.right"), tr("Обращения"), tr("Поддержка"),
                           tr("Опишите проблему — мы ответим здесь и продублируем на почту. Обычно отвечаем "
                              "в течение нескольких "
                              "часов."),
                           m_store->isMock(), newTicket, header);
    m_tabsHost = new QWidget(header);
    // A tab travels as an int inside a QVariant and setTab() gets it cast back. The counts start
    // at 0 until render() fills them in.
    m_tabs = new DSUnderlineTabs({{QVariant::fromValue(int(Tab::open)), tr("Открытые"), 0},
                                  {QVariant::fromValue(int(Tab::closed)), tr("Закрытые"), 0}},
                                 QVariant::fromValue(int(m_tab)), 13.5, 26, m_tabsHost);
    connect(m_tabs, &DSUnderlineTabs::selectionChanged, this,
            [this](const QVariant& value) { setTab(Tab(value.toInt())); });
    auto* tabsLayout = new QVBoxLayout(m_tabsHost);
    tabsLayout->setContentsMargins(0, 26, 0, 0);
    tabsLayout->addWidget(m_tabs);
    DSEnter::apply(m_tabsHost, DSEntrance::rise, 0.6, 0.2);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(screenHeader);
    layout->addWidget(m_tabsHost);
    return header;
}

QWidget* SupportTicketsView::buildBanner()
{
    // The holder carries the 14 px gap below the banner and is what render() hides, so the gap
    // goes away together with the banner.
    auto* holder = new QWidget;
    auto* banner =
        new DSSurfaceFrame(DSElevation::control, DSRadius::field, DSColors::dsWarningSoft(), holder);
    auto* icon = new QLabel(banner);
    icon->setPixmap(DSIcon::pixmap(QStringLiteral("exclamationmark.circle"), 13, DSColors::dsWarning(),
                                   devicePixelRatioF()));
    m_errorText = new DSLabel({}, DSTextStyle::control, DSColors::dsInk(), banner);
    m_errorText->setWrapping(true);
    auto* close = new DSIconButton(QStringLiteral("xmark"), false, tr("Скрыть"), banner);
    connect(close, &DSIconButton::clicked, this, [this] {
        if (m_store) {
            m_store->dismissError();
        }
    });
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(icon);
    row->addWidget(m_errorText, 1);
    row->addSpacing(8);
    row->addWidget(close);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 14);
    layout->addWidget(banner);
    return holder;
}

QWidget* SupportTicketsView::buildCreatingLine()
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    // The gap of 12 below belongs to the line itself, so it disappears when the line is hidden.
    row->setContentsMargins(0, 0, 0, 12);
    row->setSpacing(10);
    row->addWidget(new ActivitySpinner(12, line));
    row->addWidget(new DSLabel(tr("Отправляем обращение — собираем диагностику…"), DSTextStyle::hint,
                               DSColors::dsSecondary(), line));
    row->addStretch(1);
    return line;
}

void SupportTicketsView::setOpenTicketID(std::optional<int> id)
{
    // The id may be set before its ticket is loaded: render() then shows the list and opens the
    // thread on the changed() that brings the ticket.
    m_openTicketID = id;
    render();
}

void SupportTicketsView::setTab(Tab tab)
{
    m_tab = tab;
    // A call from outside has not moved the underline yet, so the tabs are told as well as m_tab.
    m_tabs->setSelection(QVariant::fromValue(int(tab)));
    render();
}

void SupportTicketsView::render()
{
    if (!m_store) {
        return;
    }
    const QList<SupportTicket>& tickets = m_store->tickets();
    // Counted over all tickets, not just those of the selected tab: 7 tickets with 3 closed give 4
    // for the open tab and 3 for the closed one.
    const auto closed =
        std::count_if(tickets.begin(), tickets.end(), [](const auto& t) { return t.isClosed; });
    const auto items = m_tabs->items();
    if (items.size() == 2) {
        // The items follow the order given in buildHeader(), open first.
        items[0]->setCount(int(tickets.size() - closed));
        items[1]->setCount(int(closed));
    }
    m_tabsHost->setVisible(!m_openTicketID);
    const std::optional<QString> error = m_store->errorMessage();
    m_banner->setVisible(error.has_value());
    m_errorText->setText(error.value_or(QString()));

    const std::optional<SupportTicket> open =
        m_openTicketID ? m_store->ticket(*m_openTicketID) : std::nullopt;
    if (open && m_opener) {
        // The same ticket keeps its widget, so a poll does not wipe a reply being typed. Only
        // another id, or no widget yet, leads to a new one.
        if (!m_detail || m_detail->ticketID() != open->id) {
            // Deleting a null pointer does nothing, so the first opening can take this path too.
            delete m_detail;
            m_detail =
                new TicketDetail(*m_store, *open, *m_opener, [this] { setOpenTicketID(std::nullopt); });
            m_content->insertWidget(1, m_detail);
            DSEnter::apply(m_detail, DSEntrance::rise, 0.4, 0);
        } else {
            m_detail->setTicket(*open);
        }
        m_listHost->hide();
        return;
    }
    if (m_detail) {
        // This call can come from the thread's own back button through the callback above, so the
        // widget has to outlive the click; deleteLater() waits for the event loop.
        m_detail->deleteLater();
        // Cleared at once, so a render() that comes before the deferred delete does not use the
        // old widget.
        m_detail = nullptr;
    }
    m_listHost->show();
    renderList();
}

void SupportTicketsView::renderList()
{
    QList<SupportTicket> visible;
    for (const SupportTicket& ticket : m_store->tickets()) {
        // Two bools are compared: on the open tab the right side is false, so tickets with
        // isClosed false match, and the closed tab takes the rest.
        if (ticket.isClosed == (m_tab == Tab::closed)) {
            visible.append(ticket);
        }
    }
    // A stable sort keeps tickets with the same updatedAt in the store's order, so they do not
    // swap places between renders.
    std::stable_sort(visible.begin(), visible.end(), [](const SupportTicket& a, const SupportTicket& b) {
        return a.updatedAt > b.updatedAt;
    });
    m_creating->setVisible(m_store->isCreating());
    // Once tickets are held, a poll runs without the spinner and the rows stay in view.
    const bool loading = m_store->tickets().isEmpty() && m_store->isLoading();
    m_loading->setVisible(loading);
    m_empty->setVisible(!loading && visible.isEmpty());
    m_empty->setText(m_tab == Tab::open ? tr("Открытых обращений нет") : tr("Закрытых обращений нет"));

    for (TicketRow* row : m_rows) {
        // deleteLater() acts only in the event loop, so without hide() the old rows could show
        // beside the new ones until then.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    // The old rows are gone by now, so the spinner stands alone while the first load runs.
    if (loading) {
        return;
    }
    for (int i = 0; i < visible.size(); ++i) {
        auto* row = new TicketRow(visible[i], m_listHost);
        connect(row, &TicketRow::opened, this, [this](int id) { setOpenTicketID(id); });
        m_list->addWidget(row);
        // The last value grows with the row and then stops: 0.22 for the first, 0.43 for the
        // fourth, 0.64 from the seventh on, however long the list is.
        DSEnter::apply(row, DSEntrance::rise, 0.5, 0.22 + 0.07 * std::min(i, 6));
        m_rows.append(row);
    }
}

void SupportTicketsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    appear();
}

QCoro::Task<> SupportTicketsView::appear()
{
    QPointer self(this);
    // The coroutine keeps its own pointer to the store, because m_store can't be read after the
    // wait if the view is gone.
    QPointer<SupportTicketsStore> store = m_store;
    if (!store) {
        co_return;
    }
    // poll() waits a whole interval before its first load, so without this call the list would not
    // be refreshed for 60 s after showing.
    co_await store->load();
    if (!self || !store) {
        co_return;
    }
    // The view is passed as the owner, so the polling ends once it is destroyed.
    co_await store->poll(std::chrono::seconds(kPollSeconds), QPointer<QObject>(this));
}
