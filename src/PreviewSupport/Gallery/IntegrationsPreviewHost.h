#pragma once

#include <QWidget>

#include <memory>

class IntegrationsPreviewNetwork;
class IntegrationsScreenView;
class IntegrationsViewModel;
class LocalStore;

// The integrations page as it is previewed: 900 x 700, over an in-memory cache that holds only
// integration records, the in-memory integrations server and a placeholder token. Shown, the page
// loads from that server as it would from the real one.
class IntegrationsPreviewHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{900, 700};
    static constexpr auto kBaseURL = "https://preview.kestro.invalid";

    explicit IntegrationsPreviewHost(QWidget* parent = nullptr);
    ~IntegrationsPreviewHost() override;

    IntegrationsPreviewNetwork& network() { return *m_network; }
    IntegrationsViewModel& viewModel() { return *m_viewModel; }
    IntegrationsScreenView* screen() const { return m_screen; }

private:
    std::unique_ptr<LocalStore> m_store;
    std::unique_ptr<IntegrationsPreviewNetwork> m_network;
    std::unique_ptr<IntegrationsViewModel> m_viewModel;
    IntegrationsScreenView* m_screen = nullptr;
};
