#pragma once

#include "Features/Meetings/MeetingPageContext.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class MeetingDetailView;
class SecretaryListView;
class SecretaryStore;

// The meetings section of the main window: the meetings list, or the page of the open meeting
// while the store holds it. It starts the store's first load when it comes on screen and opens the
// meeting that another part of the program asks for (a shared link), also one asked for before
// the section was shown. Opening, closing and stepping between pages switch at once.
class SecretaryScreenView : public QWidget
{
    Q_OBJECT

public:
    SecretaryScreenView(SecretaryStore& store, MeetingPageContext context, QWidget* parent = nullptr);

    std::optional<QString> openMeetingID() const { return m_openMeetingID; }
    void setOpenMeetingID(std::optional<QString> id);
    SecretaryListView* list() const;
    MeetingDetailView* page() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void takeRequest(const std::optional<QString>& id);

    QPointer<SecretaryStore> m_store;
    MeetingPageContext m_context;
    std::optional<QString> m_openMeetingID;
    QPointer<SecretaryListView> m_list;
    QPointer<MeetingDetailView> m_page;
    QWidget* m_current = nullptr;
    bool m_loadStarted = false;
};
