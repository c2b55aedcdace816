/*
 * Keeps a header with the tab row above a scroll area that holds one tab's content. The tab row's
 * signal, selectTab() and a language change lead to showTab(), which has buildTab() make the
 * content and sets it into a fresh page. The key capture is instead made once as a child of the
 * sheet and lent to the general tab, so replacing a page does not touch it. bindKeyCapture() ties
 * it to the preferences both ways, and tearDownKeyCapture() undoes the storing part when the sheet
 * is disabled or destroyed.
 */
#include "Features/Settings/SettingsSheetView.h"

#include "Core/Base/LogCategory.h"
#include "Features/Settings/SettingsGeneralTab.h"
#include "Features/Settings/SettingsPermissionsTab.h"
#include "Features/Settings/SettingsUpdatesTab.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Shared/Components/System/KeyCaptureView.h"
#include "Shared/Styles/Controls/DSSheetHeader.h"
#include "Shared/Styles/Controls/DSTab.h"
#include "Shared/Styles/Controls/DSUnderlineTabs.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

KESTRO_LOGGING_CATEGORY(lcSettingsSheet, "SettingsSheet")

namespace {

constexpr double kTabFontSize = 13;
constexpr double kTabSpacing = 24;
constexpr QMargins kContentMargins{26, 22, 26, 26};

// Entries carry the enum value, not their position, so the ids stay right when the agent tab is
// left out: general, permissions and updates are then 0, 2 and 3.
QList<DSTab> tabEntries(bool withAgentTab)
{
    QList<DSTab> entries;
    for (const SettingsTab tab : SettingsSheetView::tabs(withAgentTab)) {
        entries.append(DSTab{static_cast<int>(tab), SettingsSheetView::title(tab)});
    }
    return entries;
}

} // namespace

SettingsSheetView::SettingsSheetView(SettingsSheetContext context, std::function<void()> onClose,
                                     QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_capture(new KeyCaptureView(this)),
      m_tabs(new DSUnderlineTabs(tabEntries(bool(m_context.agentTab)), static_cast<int>(SettingsTab::general),
                                 kTabFontSize, kTabSpacing)),
      m_header(new DSSheetHeader(tr("Настройки"), m_tabs)), m_scroll(new QScrollArea),
      m_onClose(std::move(onClose))
{
    bindHeader();

    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sheet's own background shows through; no style sheet, so the scroll bar keeps the
    // application's style.
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_scroll, 1);
    // The capture sits outside the layout; lowering it puts it beneath the header and the scroll
    // area.
    m_capture->lower();

    bindKeyCapture();
    showTab(SettingsTab::general);
}

SettingsSheetView::~SettingsSheetView()
{
    // Done while m_context still exists: the child widgets are deleted later, by the QWidget
    // destructor, and a capture ending then would run a handler that reads destroyed members.
    tearDownKeyCapture();
}

QList<SettingsTab> SettingsSheetView::tabs(bool withAgentTab)
{
    QList<SettingsTab> list{SettingsTab::general};
    if (withAgentTab) {
        list.append(SettingsTab::kes);
    }
    list.append({SettingsTab::permissions, SettingsTab::updates});
    return list;
}

QString SettingsSheetView::title(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general:
        return tr("Основные");
    case SettingsTab::kes:
        return QStringLiteral("Kes");
    case SettingsTab::permissions:
        return tr("Разрешения");
    case SettingsTab::updates:
        return tr("Обновления");
    }
    return {};
}

void SettingsSheetView::bindHeader()
{
    connect(m_header, &DSSheetHeader::closeRequested, this, [this] { m_onClose(); });
    connect(m_tabs, &DSUnderlineTabs::selectionChanged, this,
            [this](const QVariant& value) { showTab(static_cast<SettingsTab>(value.toInt())); });
}

// The header and the selected tab are built again in the new language; the tab stays selected and
// an armed key capture stays armed.
void SettingsSheetView::retranslate()
{
    auto* tabs = new DSUnderlineTabs(tabEntries(bool(m_context.agentTab)), static_cast<int>(m_tab),
                                     kTabFontSize, kTabSpacing);
    auto* header = new DSSheetHeader(tr("Настройки"), tabs);
    // replaceWidget() hands back the old layout item, which the caller must delete. The old header
    // itself is still a child of the sheet, so it is hidden now and deleted from the event loop.
    delete layout()->replaceWidget(m_header, header);
    m_header->hide();
    m_header->deleteLater();
    m_header = header;
    m_tabs = tabs;
    bindHeader();
    // A null pointer gets past showTab()'s early return for the tab already shown; setWidget()
    // deletes the old page there.
    m_content = nullptr;
    showTab(m_tab);
}

void SettingsSheetView::selectTab(SettingsTab tab)
{
    // If setSelection() signals the change, showTab() has already run through bindHeader()'s
    // connection, and the call below returns early instead of building the tab twice.
    m_tabs->setSelection(static_cast<int>(tab));
    showTab(tab);
}

void SettingsSheetView::showTab(SettingsTab tab)
{
    if (m_content && tab == m_tab) {
        return;
    }
    m_tab = tab;
    QWidget* content = buildTab(tab);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kContentMargins);
    layout->setSpacing(0);
    layout->addWidget(content);
    layout->addStretch(1);
    // Replacing the scroll area's widget deletes the previous tab with its state.
    m_scroll->setWidget(page);
    // setWidget() turns the page's background filling on, so it has to be switched off after that
    // call.
    page->setAutoFillBackground(false);
    m_content = content;
}

QWidget* SettingsSheetView::buildTab(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general:
        return new SettingsGeneralTab(m_context, *m_capture);
    case SettingsTab::kes:
        return m_context.agentTab ? m_context.agentTab() : new QWidget;
    case SettingsTab::permissions:
        return new SettingsPermissionsTab(m_context.permissions);
    case SettingsTab::updates:
        return new SettingsUpdatesTab(m_context.updates, m_context.appVersion);
    }
    return new QWidget;
}

// The capture writes the key it takes into the preferences; its end stores them.
void SettingsSheetView::bindKeyCapture()
{
    SettingsViewModel& settings = m_context.settings;
    // The starting values go in before the signals are connected, so opening the sheet writes
    // nothing back into the preferences.
    m_capture->setUsesFlagsChanged(settings.pushToTalkUsesFlagsChanged());
    m_capture->setKeyCode(settings.pushToTalkKeyCode());
    connect(&settings, &SettingsViewModel::pushToTalkKeyCodeChanged, m_capture, &KeyCaptureView::setKeyCode);
    connect(&settings, &SettingsViewModel::pushToTalkUsesFlagsChangedChanged, m_capture,
            &KeyCaptureView::setUsesFlagsChanged);
    connect(m_capture, &KeyCaptureView::usesFlagsChangedChanged, &settings,
            &SettingsViewModel::setPushToTalkUsesFlagsChanged);
    connect(m_capture, &KeyCaptureView::keyCodeChanged, &settings, &SettingsViewModel::setPushToTalkKeyCode);
    m_captureEnd = connect(m_capture, &KeyCaptureView::capturingChanged, this, [this](bool capturing) {
        if (!capturing) {
            qCInfo(lcSettingsSheet) << "push-to-talk key chosen";
            m_context.settings.completeSetup();
        }
    });
}

void SettingsSheetView::tearDownKeyCapture()
{
    // The order matters: with this connection in place, disarming would pass for a key taken and
    // run completeSetup(). The destructor may call this again after the sheet was disabled;
    // disconnecting twice has no effect.
    disconnect(m_captureEnd);
    if (m_capture->isCapturing()) {
        qCInfo(lcSettingsSheet) << "closing with the key capture armed: no key taken";
    }
    m_capture->setCapturing(false);
}

// The sheet's dismissal disables the panel before it fades out and is deleted: from then on no
// key may be taken.
void SettingsSheetView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt passes a disabled ancestor's change down to its children, so disabling the surrounding
    // panel gets here too. The isEnabled() test skips the event sent on enabling.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        tearDownKeyCapture();
    }
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}
