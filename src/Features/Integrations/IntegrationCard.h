#pragma once

#include "Models/Integrations/IntegrationRow.h"
#include "Shared/Components/D2Card.h"

class D2ConfigButton;
class D2StatusLabel;
class D2Toggle;
class ElidedLabel;
class IntegrationIcon;
class QLabel;

// One integration on the integrations page: its icon, display name, connection status and
// description, a settings button (only when it has settings; dimmed and inert while it is off)
// and its switch. The card keeps no state of its own: the switch always shows the row it was
// built from, and a flip only asks for the change (toggleRequested); the page builds a new card
// when the row changes. Main thread only.
class IntegrationCard : public D2Card
{
    Q_OBJECT

public:
    explicit IntegrationCard(const IntegrationRow& row, QWidget* parent = nullptr);

    const IntegrationRow& row() const { return m_row; }
    D2Toggle* toggle() const { return m_toggle; }
    // Null when the integration has no settings.
    D2ConfigButton* configButton() const { return m_configButton; }

signals:
    void configureRequested();
    void toggleRequested(bool enabled);

private:
    QWidget* buildHeader();
    QWidget* buildTitleBlock();

    IntegrationRow m_row;
    D2Toggle* m_toggle = nullptr;
    D2ConfigButton* m_configButton = nullptr;
};
