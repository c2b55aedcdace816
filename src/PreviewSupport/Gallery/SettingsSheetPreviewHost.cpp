/*
 * Shows the settings sheet over preferences kept in a temporary folder, which is removed together
 * with the host. The supporting objects build on one another, and the sheet comes last, on a
 * context made from them.
 */
#include "SettingsSheetPreviewHost.h"

#include "Features/Settings/SettingsSheetView.h"
#include "Platform/UserDefaults.h"
#include "PreviewSupport/Main/PreviewLaunchAtLogin.h"
#include "PreviewSupport/Main/SettingsPreviewPlatform.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Shared/Styles/DSColors.h"

#include <QTemporaryDir>
#include <QVBoxLayout>

// Initialisers run in the order of the declarations in the header: the folder must precede the
// preferences file, and that file the settings and the platform.
SettingsSheetPreviewHost::SettingsSheetPreviewHost(SettingsTab tab, QWidget* parent)
    : QWidget(parent), m_folder(std::make_unique<QTemporaryDir>()),
      m_defaults(std::make_unique<UserDefaults>(m_folder->filePath(QStringLiteral("Kestro.conf")))),
      m_launchAtLogin(std::make_unique<PreviewLaunchAtLogin>()),
      m_settings(std::make_unique<SettingsViewModel>(*m_defaults, *m_launchAtLogin)),
      m_platform(std::make_unique<SettingsPreviewPlatform>(*m_defaults))
{
    m_sheet = new SettingsSheetView(
        m_platform->context(*m_settings), [] {}, this);
    m_sheet->selectTab(tab);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sheet);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, DSColors::dsSheet());
    setPalette(palette);
    setFixedSize(kSize);
}

SettingsSheetPreviewHost::~SettingsSheetPreviewHost()
{
    // Deleted before the members, since the sheet works on the settings and platform they own.
    delete m_sheet;
}
