#pragma once

#include <QWidget>

#include <memory>
#include <optional>

class FakeUrlOpener;
class SupportTicketsStore;
class SupportTicketsView;

// The support screen, 950 x 840 on the content gradient, over the sample tickets; with a ticket
// number it shows that ticket's thread.
class SupportPreviewHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{950, 840};

    explicit SupportPreviewHost(std::optional<int> openTicket, QWidget* parent = nullptr);
    ~SupportPreviewHost() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<SupportTicketsStore> m_store;
    std::unique_ptr<FakeUrlOpener> m_opener;
    SupportTicketsView* m_view = nullptr;
};
