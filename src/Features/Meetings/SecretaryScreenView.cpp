/*
 * Swaps a single child widget between the meetings list and one meeting's page, by the open id and
 * by whether the store holds that meeting. Requests from the store, changes of its meetings and
 * the children's callbacks end in render(), which compares the wanted view with the one in place
 * and builds a new one on a difference. The children's callbacks come back through the event
 * queue, so a view is not replaced while its own handler runs.
 */
#include "Features/Meetings/SecretaryScreenView.h"

#include "Features/Meetings/MeetingDetailView.h"
#include "Features/Meetings/SecretaryListView.h"
#include "Services/MeetingStore/SecretaryStore.h"

#include <QVBoxLayout>

SecretaryScreenView::SecretaryScreenView(SecretaryStore& store, MeetingPageContext context, QWidget* parent)
    : QWidget(parent), m_store(&store), m_context(std::move(context))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&store, &SecretaryStore::requestedMeetingIDChanged, this, &SecretaryScreenView::takeRequest);
    connect(&store, &SecretaryStore::meetingsChanged, this, &SecretaryScreenView::render);
    // A request made before the section came up (a shared link opened meanwhile) is taken now.
    takeRequest(store.requestedMeetingID());
    render();
}

SecretaryListView* SecretaryScreenView::list() const
{
    return m_list;
}

MeetingDetailView* SecretaryScreenView::page() const
{
    return m_page;
}

void SecretaryScreenView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loadStarted || !m_store) {
        return;
    }
    // Set before the call, so hiding and showing the section again does not repeat the load.
    m_loadStarted = true;
    m_store->loadIfNeeded();
}

void SecretaryScreenView::takeRequest(const std::optional<QString>& id)
{
    // An empty id ends here, so a change signal raised by clearing the request would do nothing.
    if (!id || !m_store) {
        return;
    }
    // Copied before the clearing below, since `id` may refer to the very value that is cleared.
    m_openMeetingID = id;
    m_store->clearRequestedMeeting();
    render();
}

void SecretaryScreenView::setOpenMeetingID(std::optional<QString> id)
{
    m_openMeetingID = std::move(id);
    render();
}

void SecretaryScreenView::render()
{
    if (!m_store) {
        return;
    }
    // An id the store does not hold leads to the list but stays in m_openMeetingID: the page opens
    // by itself once meetingsChanged reports a store that has the meeting.
    const bool showPage = m_openMeetingID && m_store->meeting(*m_openMeetingID);
    // A non-null m_page does not prove that the page is showing, as a replaced view lives on until
    // its deferred deletion. Hence the comparison with m_current.
    if (showPage && m_page && m_current == m_page && m_page->meetingID() == *m_openMeetingID) {
        return;
    }
    if (!showPage && m_list && m_current == m_list) {
        return;
    }
    QPointer<SecretaryScreenView> self(this);
    // Switching happens on a later turn: the click that asks for it comes from inside the view
    // that the switch removes.
    const auto later = [self](std::optional<QString> id) {
        QMetaObject::invokeMethod(
            self,
            [self, id] {
                if (self) {
                    self->setOpenMeetingID(id);
                }
            },
            Qt::QueuedConnection);
    };
    QWidget* next = nullptr;
    if (showPage) {
        m_page = new MeetingDetailView(
            *m_store, m_context, *m_openMeetingID, [later] { later(std::nullopt); },
            [later](const QString& id) { later(id); }, this);
        next = m_page;
    } else {
        m_list = new SecretaryListView(
            *m_store, *m_context.clipboard, [later](const QString& id) { later(id); }, this);
        next = m_list;
    }
    if (m_current) {
        layout()->removeWidget(m_current);
        m_current->hide();
        m_current->deleteLater();
    }
    m_current = next;
    layout()->addWidget(next);
    // A child added to a parent already on screen stays hidden until it is shown; otherwise it
    // appears together with the parent.
    if (isVisible()) {
        next->show();
    }
}
