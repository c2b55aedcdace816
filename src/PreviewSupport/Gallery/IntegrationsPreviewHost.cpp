/*
 * Runs the integrations page against an in-memory server: requests go from the view model through
 * a RestClient to IntegrationsPreviewNetwork.
 */
#include "IntegrationsPreviewHost.h"

#include "Features/Integrations/IntegrationsScreenView.h"
#include "Features/Integrations/IntegrationsViewModel.h"
#include "IntegrationsPreviewNetwork.h"
#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"
#include "Services/Storage/LocalStore.h"

#include <QVBoxLayout>

namespace {

// Completes without awaiting anything. As a free function it holds no state that the view model
// could outlive.
QCoro::Task<std::optional<QString>> placeholderToken()
{
    co_return QString::fromLatin1(MainWindowPreviewAuthStub::kPlaceholderToken);
}

} // namespace

IntegrationsPreviewHost::IntegrationsPreviewHost(QWidget* parent)
    : QWidget(parent), m_store(std::make_unique<LocalStore>(QStringLiteral(":memory:"))),
      m_network(std::make_unique<IntegrationsPreviewNetwork>())
{
    RestClient rest(*m_network, QString::fromLatin1(kBaseURL));
    m_viewModel =
        std::make_unique<IntegrationsViewModel>(IntegrationsAPIClient(rest), &placeholderToken, *m_store);
    m_screen = new IntegrationsScreenView(*m_viewModel, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_screen);
    setFixedSize(kSize);
}

IntegrationsPreviewHost::~IntegrationsPreviewHost()
{
    // The screen was given a reference to the view model, so it must go before the members do;
    // left to QWidget's destructor, it would go after them.
    delete m_screen;
}
