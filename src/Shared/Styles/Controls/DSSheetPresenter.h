#pragma once

#include "DSSheetOverlay.h"
#include "DSSheetPanel.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class DSTransformEffect;
class DSTween;
class QShortcut;
class QWidget;

// Presents a sheet inside its host widget: the host turns into a frosted snapshot under a
// translucent backdrop, and the caller's panel enters in the middle. A click on the backdrop,
// Escape or the caller clears the flag. While shown the host's own widgets are disabled, so
// keystrokes cannot reach the screen behind, and keyboard focus moves into the panel and
// returns to where it was afterwards. The panel's content is built anew each presentation.
class DSSheetPresenter : public QObject
{
    Q_OBJECT

public:
    using PanelFactory = std::function<QWidget*()>;

    DSSheetPresenter(QWidget* host, double width, std::optional<double> height, PanelFactory panel);
    ~DSSheetPresenter() override;

    bool isPresented() const { return m_presented; }
    void setPresented(bool presented);
    DSSheetPanel* panel() const { return m_panel; }
    DSSheetOverlay* overlay() const { return m_overlay; }
    // True until the leaving animation has finished and the panel is gone.
    bool isOnScreen() const { return m_overlay != nullptr; }

signals:
    void presentedChanged(bool presented);
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void present();
    void dismiss();
    void teardown();
    void render();
    void layoutPanel();
    void transformPanel();
    void settlePanel();
    void focusPanel();
    void keepFocusInside(QWidget* now);
    void setHostInputEnabled(bool enabled);

    QWidget* m_host;
    double m_width;
    std::optional<double> m_height;
    PanelFactory m_factory;
    bool m_presented = false;
    QPointer<DSSheetOverlay> m_overlay;
    QPointer<DSSheetPanel> m_panel;
    QPointer<DSTransformEffect> m_effect;
    QPointer<QWidget> m_previousFocus;
    QList<QPointer<QWidget>> m_disabled;
    DSTween* m_backdrop;
    DSTween* m_panelProgress;
};
