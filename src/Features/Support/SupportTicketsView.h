#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class ActivitySpinner;
class DSLabel;
class DSUnderlineTabs;
class QVBoxLayout;
class SupportTicketsStore;
class TicketDetail;
class TicketRow;
class UrlOpener;

// The support tab: the header with "Новое обращение", the open and closed tabs with their
// counts, the tickets of the selected tab (latest change first) or one ticket's thread, and the
// store's error in a banner. Shown, it loads the tickets and polls them every 60 s.
class SupportTicketsView : public QWidget
{
    Q_OBJECT

public:
    enum class Tab
    {
        open,
        closed,
    };

    static constexpr int kPollSeconds = 60;

    SupportTicketsView(SupportTicketsStore& store, UrlOpener& opener, QWidget* parent = nullptr);

    // The ticket whose thread is shown; none shows the list.
    void setOpenTicketID(std::optional<int> id);
    std::optional<int> openTicketID() const { return m_openTicketID; }
    void setTab(Tab tab);

    DSUnderlineTabs* tabs() const { return m_tabs; }
    QList<TicketRow*> rows() const { return m_rows; }
    TicketDetail* detail() const { return m_detail; }
    DSLabel* emptyLabel() const { return m_empty; }
    QWidget* errorBanner() const { return m_banner; }
    DSLabel* errorText() const { return m_errorText; }
    QWidget* creatingLine() const { return m_creating; }

signals:
    void newTicketRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildBanner();
    QWidget* buildCreatingLine();
    void render();
    void renderList();
    QCoro::Task<> appear();

    QPointer<SupportTicketsStore> m_store;
    QPointer<UrlOpener> m_opener;
    std::optional<int> m_openTicketID;
    Tab m_tab = Tab::open;
    DSUnderlineTabs* m_tabs = nullptr;
    QWidget* m_tabsHost = nullptr;
    QWidget* m_banner = nullptr;
    DSLabel* m_errorText = nullptr;
    QWidget* m_creating = nullptr;
    ActivitySpinner* m_loading = nullptr;
    DSLabel* m_empty = nullptr;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_listHost = nullptr;
    QList<TicketRow*> m_rows;
    TicketDetail* m_detail = nullptr;
    QVBoxLayout* m_content = nullptr;
};
