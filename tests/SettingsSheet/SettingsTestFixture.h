#pragma once

#include "Core/Protocols/LaunchAtLoginControlling.h"
#include "Features/Settings/SettingsSheetContext.h"
#include "Platform/UserDefaults.h"
#include "PreviewSupport/Main/SettingsPreviewPlatform.h"
#include "Services/Preferences/SettingsViewModel.h"

#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// A login item the test scripts: it may refuse changes or wait for approval.
class ScriptedLoginItem : public LaunchAtLoginControlling
{
public:
    bool enabled = false;
    bool approval = false;
    bool refuses = false;
    int changes = 0;

    bool isEnabled() const override { return enabled; }
    bool requiresApproval() const override { return approval; }
    bool setEnabled(bool value) override
    {
        ++changes;
        if (!refuses) {
            enabled = value;
        }
        return !refuses;
    }
};

// Preferences in a temporary file, read back through a second reader of the same file, and the
// sheet's desktop from the preview stand-ins with a counted scan of the sample applications.
class SettingsTestFixture : public ::testing::Test
{
protected:
    // A scan may still run on the pool when a test ends; it counts into this fixture.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    SettingsSheetContext context()
    {
        SettingsSheetContext context = m_platform.context(m_settings);
        context.scanInstalledApps = [this] {
            ++m_scans;
            return SettingsPreviewPlatform::sampleApps();
        };
        return context;
    }

    // What the settings file holds now, as a new reader finds it.
    std::unique_ptr<UserDefaults> stored() const { return std::make_unique<UserDefaults>(m_file); }

    QTemporaryDir m_dir;
    QString m_file = m_dir.filePath(QStringLiteral("Kestro.conf"));
    UserDefaults m_defaults{m_file};
    ScriptedLoginItem m_loginItem;
    SettingsViewModel m_settings{m_defaults, m_loginItem};
    SettingsPreviewPlatform m_platform{m_defaults};
    std::atomic<int> m_scans = 0;
};
