/*
 * Offers applications for one group in a scrolling list that is rebuilt whole at each change. A
 * first render shows what the groups already hold; the scan of installed applications runs
 * meanwhile and triggers another when it ends, as does a change of groups in the store.
 * candidates() computes the list without touching the widget, and render() turns it into rows
 * whose clicks lead to choose() or to the callback for another application.
 */
#include "Features/MyStyle/AppStyles/AppPicker.h"

#include "Features/MyStyle/AppStyles/AppStylesStore.h"
#include "Features/MyStyle/AppStyles/InstalledAppsScan.h"
#include "Features/MyStyle/AppStyles/PickerRow.h"

#include <QCollator>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

AppPicker::AppPicker(AppStylesStore& store, QString groupID, AppIconResolver* icons,
                     QStringList applicationFolders, std::function<void()> onDone,
                     std::function<void()> onPickOther, QWidget* parent)
    : QWidget(parent), m_store(&store), m_groupID(std::move(groupID)), m_icons(icons),
      m_onDone(std::move(onDone)), m_onPickOther(std::move(onPickOther))
{
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(5, 5, 5, 5);
    m_list->setSpacing(0);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    setFixedWidth(kWidth);

    connect(&store, &AppStylesStore::groupsChanged, this, &AppPicker::render);
    // Connected before setFuture() below, so that a scan that ends quickly is not missed.
    connect(&m_scan, &QFutureWatcher<QList<AppRef>>::finished, this, [this] {
        m_installed = m_scan.result();
        render();
        emit installedScanned();
    });
    m_scan.setFuture(InstalledAppsScan::start(applicationFolders));
    render();
}

QList<AppRef> AppPicker::candidates(const QList<AppStyleGroup>& groups, const QList<AppRef>& installed,
                                    const QString& groupID)
{
    QSet<QString> excluded;
    // An id that matches no group excludes nothing.
    const auto target = std::find_if(groups.cbegin(), groups.cend(),
                                     [&](const AppStyleGroup& group) { return group.id == groupID; });
    if (target != groups.cend()) {
        for (const AppRef& app : target->apps) {
            excluded.insert(app.bundleID);
        }
    }
    // The order decides which copy of a repeated application stays: the installed one comes before
    // those of the groups.
    QList<AppRef> pool = installed;
    // The target group goes in as well; the excluded set filters it out below, along with
    // installed copies of its applications. With A and B installed, B in the target and A and C in
    // another group, the pool A, B, B, A, C leaves A and C.
    for (const AppStyleGroup& group : groups) {
        pool.append(group.apps);
    }
    QSet<QString> kept;
    QList<AppRef> result;
    for (const AppRef& app : pool) {
        if (excluded.contains(app.bundleID) || kept.contains(app.bundleID)) {
            continue;
        }
        kept.insert(app.bundleID);
        result.append(app);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort keeps the pool's order among names that compare equal, so such rows do not
    // change places between renders.
    std::stable_sort(result.begin(), result.end(), [&](const AppRef& lhs, const AppRef& rhs) {
        return collator.compare(lhs.name, rhs.name) < 0;
    });
    return result;
}

void AppPicker::choose(const AppRef& app)
{
    // With the store gone nothing is added, but the list still closes.
    if (m_store) {
        m_store->add(app, m_groupID);
    }
    m_onDone();
}

void AppPicker::render()
{
    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Deletion is deferred because choose() runs inside a row's click, and the store's
            // change can bring control back here before that click has returned.
            widget->deleteLater();
        }
        // takeAt() hands the layout item over to the caller, and deleting it does not delete its
        // widget. The closing stretch has no widget and needs just this.
        delete item;
    }
    // Without a store the list is empty, so the loop below can use m_store unchecked.
    m_shown = m_store ? candidates(m_store->groups(), m_installed, m_groupID) : QList<AppRef>();
    QWidget* content = m_list->parentWidget();
    for (const AppRef& app : m_shown) {
        std::optional<QString> note;
        // An application that is in no group gets no note.
        if (const std::optional<QString> group = m_store->groupName(app.bundleID)) {
            note = tr("из «%1»").arg(*group);
        }
        auto* row = new PickerRow(app, note, m_icons, content);
        connect(row, &QAbstractButton::clicked, this, [this, app] { choose(app); });
        addRow(row);
    }
    auto* other = new PickerRow(std::nullopt, std::nullopt, m_icons, content);
    connect(other, &QAbstractButton::clicked, this, [this] { m_onPickOther(); });
    addRow(other);
    // Takes up spare height, so the rows stay together at the top.
    m_list->addStretch(1);
    // The list is as tall as its rows up to 260; beyond that it scrolls. This must follow the
    // adding of the rows, which the size hint measures.
    setFixedHeight(std::min(kMaxHeight, content->sizeHint().height()));
}

// A row made while the list is on screen starts hidden, and a hidden row would count for nothing
// in the height below: the list, redrawn when the scan of installed applications ends, would
// shrink to its margins. Every row is shown as it goes in.
void AppPicker::addRow(QWidget* row)
{
    m_list->addWidget(row);
    row->show();
}
