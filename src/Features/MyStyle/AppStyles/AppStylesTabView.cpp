/*
 * Draws the store's state as an error banner, a spinner, or a body with the list and one editor.
 * The store's group and loading signals, a selection and a new group all lead to render, which
 * rebuilds the rows but keeps the editor while its group stays selected. selectedID works out the
 * effective selection on each draw, so a vanished group needs no handling of its own. The creating
 * coroutines select the new group, set m_openPickerOnRender and leave it to render to open the
 * picker.
 */
#include "Features/MyStyle/AppStyles/AppStylesTabView.h"

#include "Features/MyStyle/AppStyles/AppStylesStore.h"
#include "Features/MyStyle/AppStyles/GroupEditor.h"
#include "Features/MyStyle/AppStyles/GroupRow.h"
#include "Features/MyStyle/AppStyles/NewGroupRow.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSRadius.h"
#include "Shared/Styles/DSStagger.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Rows from index 6 on share one delay, so a long list does not keep its last rows waiting.
constexpr int kStaggerCap = 6;

} // namespace

AppStylesTabView::AppStylesTabView(AppStylesStore& store, AppIconResolver* icons,
                                   QStringList applicationFolders, QWidget* parent)
    : QWidget(parent), m_store(&store), m_icons(icons), m_applicationFolders(std::move(applicationFolders))
{
    m_errorBanner =
        new DSSurfaceFrame(DSElevation::control, DSRadius::field, DSColors::dsWarningSoft(), this);
    auto* dot = new DSSurfaceFrame(DSElevation::content, DSSurfaceFrame::kCapsule, DSColors::dsWarningRail(),
                                   m_errorBanner);
    dot->setFixedSize(7, 7);
    m_errorText = new DSLabel({}, DSTextStyle::hint, DSColors::dsWarning(), m_errorBanner);
    m_errorText->setWrapping(true);
    auto* retry = new DSButton(tr("Повторить"), DSTextButtonStyle{DSColors::dsText()}, {}, m_errorBanner);
    connect(retry, &QAbstractButton::clicked, this, [this] {
        if (m_store) {
            // The task is not awaited: it starts at once, and its outcome arrives through the
            // store's signals.
            m_store->load();
        }
    });
    auto* bannerLayout = new QHBoxLayout(m_errorBanner);
    bannerLayout->setContentsMargins(14, 10, 14, 10);
    bannerLayout->setSpacing(8);
    bannerLayout->addWidget(dot);
    bannerLayout->addWidget(m_errorText, 1);
    bannerLayout->addWidget(retry);

    m_spinner = new QWidget(this);
    auto* spinnerLayout = new QHBoxLayout(m_spinner);
    spinnerLayout->setContentsMargins(20, 20, 20, 20);
    spinnerLayout->addWidget(new ActivitySpinner(12, m_spinner));
    spinnerLayout->addStretch(1);

    m_body = new QWidget(this);
    auto* list = new QWidget(m_body);
    list->setFixedWidth(kListWidth);
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(3);
    m_bodyLayout = new QHBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(16);
    // Aligned to the top so that a taller editor does not stretch the list.
    m_bodyLayout->addWidget(list, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_errorBanner);
    layout->addWidget(m_spinner);
    layout->addWidget(m_body);
    layout->addStretch(1);

    connect(&store, &AppStylesStore::groupsChanged, this, &AppStylesTabView::render);
    connect(&store, &AppStylesStore::isLoadingChanged, this, &AppStylesTabView::render);
    connect(&store, &AppStylesStore::errorMessageChanged, this, &AppStylesTabView::renderError);
    // The signals report later changes only, so what the store already holds is drawn here.
    renderError();
    render();
}

std::optional<QString> AppStylesTabView::selectedID() const
{
    if (!m_store) {
        return std::nullopt;
    }
    const QList<AppStyleGroup> groups = m_store->groups();
    // The choice stands while its group exists, then gives way to the first group. m_selectedID
    // itself is left alone, so a group put back after a refused deletion can be selected again.
    if (m_selectedID && m_store->group(*m_selectedID)) {
        return m_selectedID;
    }
    if (groups.isEmpty()) {
        return std::nullopt;
    }
    return groups.first().id;
}

void AppStylesTabView::select(const QString& id)
{
    m_selectedID = id;
    render();
}

void AppStylesTabView::requestAddApp()
{
    addApp();
}

QCoro::Task<> AppStylesTabView::addApp()
{
    QPointer self(this);
    const std::optional<QString> shown = selectedID();
    // selectedID returns only ids the store holds, so group() has a value here.
    if (m_store && shown && !m_store->group(*shown)->isRest) {
        if (m_editor) {
            m_editor->setPickerOpen(true);
        }
        co_return;
    }
    QPointer<AppStylesStore> store = m_store;
    if (!store) {
        co_return;
    }
    const std::optional<AppStyleGroup> created = co_await store->createGroup();
    if (!self) {
        co_return;
    }
    if (created) {
        m_selectedID = created->id;
    }
    m_openPickerOnRender = true;
    render();
}

QCoro::Task<> AppStylesTabView::createGroup()
{
    QPointer self(this);
    QPointer<AppStylesStore> store = m_store;
    if (!store) {
        co_return;
    }
    const std::optional<AppStyleGroup> created = co_await store->createGroup();
    if (!self || !created) {
        co_return;
    }
    // The store emitted groupsChanged before returning, while the old selection still stood; this
    // second render shows the new group.
    m_selectedID = created->id;
    m_openPickerOnRender = true;
    render();
}

void AppStylesTabView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_store) {
        // Runs at each showing, but loads nothing once a load has succeeded.
        m_store->loadIfNeeded();
    }
}

void AppStylesTabView::render()
{
    if (!m_store) {
        return;
    }
    const QList<AppStyleGroup> groups = m_store->groups();
    // A reload with groups present keeps them on screen; the spinner stands in for an empty list
    // alone.
    const bool waiting = groups.isEmpty() && m_store->isLoading();
    m_spinner->setVisible(waiting);
    m_body->setVisible(!waiting);

    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // A row's own click can lead here through select, so the row must outlive its signal;
            // hide takes it off screen until then.
            widget->deleteLater();
        }
        // takeAt passes ownership of the item, and deleting it leaves the widget untouched.
        delete item;
    }
    const std::optional<QString> selected = selectedID();
    QWidget* list = m_list->parentWidget();
    const DSStagger stagger{0.18, 0.06};
    for (int index = 0; index < groups.size(); ++index) {
        const AppStyleGroup& group = groups.at(index);
        auto* row = new GroupRow(group, selected == group.id, m_icons, list);
        if (!m_entered) {
            DSEnter::apply(row, DSEntrance::rise, 0.5, stagger(std::min(index, kStaggerCap)));
        }
        // The id is copied because groups is local to this call.
        connect(row, &QAbstractButton::clicked, this, [this, id = group.id] { select(id); });
        m_list->addWidget(row);
    }
    auto* newGroup = new NewGroupRow(list);
    if (!m_entered) {
        DSEnter::apply(newGroup, DSEntrance::rise, 0.5, 0.5);
    }
    // The list enters once, when it first has its groups; later changes redraw it in place.
    m_entered = m_entered || !groups.isEmpty();
    connect(newGroup, &QAbstractButton::clicked, this, [this] { createGroup(); });
    m_list->addWidget(newGroup);

    // The editor belongs to one group: another selection makes a fresh one.
    if (m_editor && (!selected || m_editor->groupID() != *selected)) {
        // An editor whose group stays selected is not replaced, so unsaved text survives store
        // changes.
        m_bodyLayout->removeWidget(m_editor);
        m_editor->hide();
        m_editor->deleteLater();
        // deleteLater leaves the pointer set until the event loop runs, and the test below would
        // then build no new editor.
        m_editor = nullptr;
    }
    if (!m_editor && selected) {
        m_editor = new GroupEditor(
            *m_store, *m_store->group(*selected), m_icons, m_applicationFolders,
            [this] {
                // With no choice stored, the first group is shown.
                m_selectedID.reset();
                render();
            },
            m_body);
        DSEnter::apply(m_editor, DSEntrance::fade, 0.3, 0);
        m_bodyLayout->addWidget(m_editor, 1, Qt::AlignTop);
    }
    if (m_openPickerOnRender && m_editor) {
        // The request waits until an editor exists, then is used up, so later redraws do not open
        // the picker again.
        m_openPickerOnRender = false;
        m_editor->setPickerOpen(true);
    }
}

void AppStylesTabView::renderError()
{
    const QString message = m_store ? m_store->errorMessage() : QString();
    m_errorText->setText(message);
    m_errorBanner->setVisible(!message.isEmpty());
}
