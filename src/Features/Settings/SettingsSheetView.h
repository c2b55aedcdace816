#pragma once

#include "Features/Settings/SettingsSheetContext.h"
#include "Features/Settings/SettingsTab.h"

#include <QMetaObject>
#include <QWidget>

#include <functional>

class DSSheetHeader;
class DSUnderlineTabs;
class KeyCaptureView;
class QScrollArea;

// The settings sheet: the header with the title "Настройки", the close button and the tab row, and
// below it the selected tab's content, which scrolls and is built anew at every switch (so a tab's
// own state, its polling or its application scan, lives only while it is shown). It starts on the
// general tab.
//
// The push-to-talk key capture belongs to the sheet, not to the general tab: a capture armed there
// goes on across tab switches and ends only when a key is taken, which writes the key to the
// preferences at once (completeSetup()). A new interface language builds the header and the
// selected tab again, keeping the tab and an armed capture. Closing the sheet (its dismissal disables it,
// then destroys it) tears an armed capture down without taking a key or writing anything, so no key pressed
// later is kept from the application.
class SettingsSheetView : public QWidget
{
    Q_OBJECT

public:
    SettingsSheetView(SettingsSheetContext context, std::function<void()> onClose, QWidget* parent = nullptr);
    ~SettingsSheetView() override;

    // The tab row's entries: general, the agent tab when there is one, permissions and updates.
    static QList<SettingsTab> tabs(bool withAgentTab);
    static QString title(SettingsTab tab);

    SettingsTab selectedTab() const { return m_tab; }
    void selectTab(SettingsTab tab);
    QWidget* tabContent() const { return m_content; }
    DSUnderlineTabs* tabRow() const { return m_tabs; }
    DSSheetHeader* header() const { return m_header; }
    KeyCaptureView* keyCapture() const { return m_capture; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void bindHeader();
    void retranslate();
    QWidget* buildTab(SettingsTab tab);
    void showTab(SettingsTab tab);
    void bindKeyCapture();
    void tearDownKeyCapture();

    SettingsSheetContext m_context;
    KeyCaptureView* m_capture;
    DSUnderlineTabs* m_tabs;
    DSSheetHeader* m_header;
    QScrollArea* m_scroll;
    QWidget* m_content = nullptr;
    SettingsTab m_tab = SettingsTab::general;
    std::function<void()> m_onClose;
    QMetaObject::Connection m_captureEnd;
};
