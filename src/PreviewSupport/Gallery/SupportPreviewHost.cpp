/*
 * Shows the support screen over tickets from the mock provider. The constructor loads the store,
 * builds the view on it, then passes on the ticket to open, or none for the list.
 */
#include "SupportPreviewHost.h"

#include "Features/Support/SupportTicketsStore.h"
#include "Features/Support/SupportTicketsView.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "PreviewSupport/Main/MockSupportTicketsProvider.h"
#include "Shared/Styles/DSColors.h"

#include <QPainter>
#include <QVBoxLayout>

SupportPreviewHost::SupportPreviewHost(std::optional<int> openTicket, QWidget* parent)
    : QWidget(parent),
      m_store(std::make_unique<SupportTicketsStore>(std::make_unique<MockSupportTicketsProvider>(), true)),
      m_opener(std::make_unique<FakeUrlOpener>())
{
    // Runs an event loop until the load has ended, so the tickets are there when one is opened
    // below.
    QCoro::waitFor(m_store->load());
    m_view = new SupportTicketsView(*m_store, *m_opener, this);
    m_view->setOpenTicketID(openTicket);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFixedSize(kSize);
}

SupportPreviewHost::~SupportPreviewHost()
{
    // Must go before the store and the opener it refers to.
    delete m_view;
}

void SupportPreviewHost::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), DSColors::dsContent());
}
