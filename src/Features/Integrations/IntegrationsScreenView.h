#pragma once

#include "Models/Integrations/IntegrationRow.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class DSSheetPresenter;
class IntegrationConfigSheet;
class IntegrationsErrorCard;
class IntegrationsViewModel;
class QGridLayout;
class QVBoxLayout;

// The page "Приложения": the title block, then a loading card while a load runs, an empty card
// when there are no integrations, or a two-column grid of integration cards, and below them the
// view model's failure with a retry button. Showing the page asks the view model to load when
// its rows are stale; a card's switch asks it to switch the integration, and a card's settings
// button presents the settings sheet over the page, whose Save asks it to store the settings.
// The page follows the view model, which its creator owns and keeps while the page is shown.
// Main thread only.
class IntegrationsScreenView : public QWidget
{
    Q_OBJECT

public:
    explicit IntegrationsScreenView(IntegrationsViewModel& vm, QWidget* parent = nullptr);
    ~IntegrationsScreenView() override;

    // What the page shows now, for tests and the gallery.
    enum class State
    {
        loading,
        empty,
        grid
    };
    State state() const { return m_state; }
    QList<QWidget*> cards() const;
    IntegrationsErrorCard* errorCard() const { return m_errorCard; }
    // The open settings sheet, null when none is presented.
    IntegrationConfigSheet* configSheet() const;

    // Presents the settings sheet for a row, as its card's settings button does.
    void configure(const IntegrationRow& row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The integration whose settings sheet is open, as it was when the sheet was asked for: a
    // reload meanwhile does not change what the sheet shows.
    struct ConfigSheetState
    {
        QString name;
        QString displayName;
        QJsonObject configSchema;
        QJsonObject config;
    };

    QWidget* buildColumn();
    void render();
    QWidget* buildStateBlock();
    QWidget* buildGrid();
    QWidget* buildSheet();
    void switchIntegration(bool enabled, const QString& name);
    void saveConfig(const QString& name, const QJsonObject& config);
    void retry();

    QPointer<IntegrationsViewModel> m_vm;
    QVBoxLayout* m_stateHolder = nullptr;
    QWidget* m_stateBlock = nullptr;
    QVBoxLayout* m_errorHolder = nullptr;
    IntegrationsErrorCard* m_errorCard = nullptr;
    State m_state = State::empty;
    std::optional<ConfigSheetState> m_configSheet;
    DSSheetPresenter* m_sheetPresenter = nullptr;
};
