/*
 * Runs the indicator settings section against preferences in the test fixture, with the list of
 * installed applications and the file picker injected as functions, so no real application is
 * looked up. A test usually prepares the preferences, builds the section through makeSection,
 * which waits for the asynchronous load, and then acts on the section or its tiles. Results are
 * checked in the live settings object and often in the stored values too, since a change has to
 * reach both. Marking the applications as configured before the load keeps the first-time defaults
 * out of tests about something else.
 */
#include "Features/Settings/IndicatorSection.h"

#include "Features/Settings/AppTile.h"
#include "SettingsTestFixture.h"
#include "Shared/Styles/Controls/DSSegmented.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {

// An upper bound rather than a delay: the wait ends as soon as its condition holds.
constexpr int kWaitMs = 10000;
const QString kTelegram = QStringLiteral("org.telegram.desktop");
const QString kWhatsApp = QStringLiteral("net.whatsapp.WhatsApp");

class IndicatorSectionTest : public SettingsTestFixture
{
protected:
    // The list is captured by value because the loader can run after this call has returned. The
    // picker reads m_picked when it is called, so a test may set the answer after building the
    // section. A load that times out marks the test as failed but still returns the section.
    std::unique_ptr<IndicatorSection> makeSection(std::vector<BubbleAppsRegistry::Resolved> installed)
    {
        auto section = std::make_unique<IndicatorSection>(
            m_settings, [installed] { return installed; }, [this](QWidget*) { return m_picked; });
        const bool loaded = QTest::qWaitFor([&] { return !section->isLoading(); }, kWaitMs);
        EXPECT_TRUE(loaded);
        return section;
    }

    // A .desktop file in the test's folder; its name is the application's desktop id.
    QString desktopFile(const QString& fileName, const QString& name)
    {
        // The file is closed when the local QFile goes out of scope, so its contents are complete
        // by the time the caller uses the path.
        const QString path = m_dir.filePath(fileName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(
            QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\n").arg(name).toUtf8());
        return path;
    }

    // Compared as a set because the order of the ids carries no meaning. A missing key reads as an
    // empty set, so this can't tell "never stored" from "stored empty".
    QSet<QString> storedAllowed() const
    {
        const QStringList ids =
            stored()->stringListValue(QStringLiteral("bubbleAllowedBundleIDs")).value_or(QStringList());
        return QSet<QString>(ids.begin(), ids.end());
    }

    // Empty until a test sets it, which the picker reports as no file picked.
    std::optional<QString> m_picked;
};

// Apart from id and name the entries differ in the last flag, true for Telegram and false for
// WhatsApp. That is why the first-load tests expect Telegram alone as the default selection.
std::vector<BubbleAppsRegistry::Resolved> telegramAndWhatsApp()
{
    return {{{kTelegram, QStringLiteral("Telegram"), {}, false}, true},
            {{kWhatsApp, QStringLiteral("WhatsApp"), {}, false}, false}};
}

} // namespace

// The first load in the life of the preferences replaces the selection by the defaults; later
// loads keep what the user chose.
TEST_F(IndicatorSectionTest, OnlyTheFirstLoadChoosesTheDefaults)
{
    // The preferences are not marked as configured here, so this earlier choice has to give way to
    // the defaults.
    m_settings.setBubbleAllowedBundleIDs({QStringLiteral("chosen.before.the.scan")});
    auto first = makeSection(telegramAndWhatsApp());
    EXPECT_EQ(m_settings.bubbleAllowedBundleIDs(), QSet<QString>{kTelegram});
    EXPECT_TRUE(m_settings.bubbleAppsConfigured());
    EXPECT_EQ(storedAllowed(), QSet<QString>{kTelegram});
    EXPECT_EQ(stored()->boolValue(QStringLiteral("bubbleAppsConfigured")), true);

    // Switches Telegram off again. If the second load applied the defaults once more, Telegram
    // would be back and the set would not be empty.
    first->toggle({kTelegram, {}, {}, false});
    auto second = makeSection(telegramAndWhatsApp());
    EXPECT_TRUE(m_settings.bubbleAllowedBundleIDs().isEmpty());
}

TEST_F(IndicatorSectionTest, AFirstLoadWithNothingInstalledLeavesTheSelectionEmpty)
{
    // Starts from a filled selection, so the empty set below can only come from the load replacing
    // it.
    m_settings.setBubbleAllowedBundleIDs({kTelegram});
    auto section = makeSection({});
    EXPECT_TRUE(m_settings.bubbleAllowedBundleIDs().isEmpty());
    // An empty scan uses up the one-time default as well.
    EXPECT_TRUE(m_settings.bubbleAppsConfigured());
    EXPECT_EQ(section->tiles().size(), 1) << "only the add tile";
}

// A scan that ends after the section is gone still makes the first-time selection; one that ends
// after the preferences are gone as well changes nothing and breaks nothing.
TEST_F(IndicatorSectionTest, AScanThatOutlivesTheSectionOrThePreferencesEndsQuietly)
{
    for (const bool preferencesLive : {true, false}) {
        SCOPED_TRACE(preferencesLive ? "the preferences live on" : "the preferences are gone");
        // Each pass has its own folder and preferences file, so the second can't read what the
        // first one stored.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Kestro.conf"));
        UserDefaults defaults(file);
        auto settings = std::make_unique<SettingsViewModel>(defaults, m_loginItem);
        // Starts at zero, so the scan blocks inside the loader until the test releases it. The
        // loader holds it by reference, so the worker must be finished before this scope ends.
        QSemaphore release;
        auto section = std::make_unique<IndicatorSection>(
            *settings,
            [&release] {
                release.acquire();
                return telegramAndWhatsApp();
            },
            [](QWidget*) { return std::optional<QString>(); });
        // The scan is still blocked at this point, so destroying the section must not wait for it:
        // the release only comes afterwards, and waiting would hang the test.
        section.reset();
        if (!preferencesLive) {
            settings.reset();
        }
        release.release();
        // First the worker finishes, then the event loop delivers what it queued for this thread.
        // Without the second step the result could still be pending when the file is read.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();

        // A fresh reader on the same file sees what was written there, and it works in the pass
        // where the settings object no longer exists.
        const QStringList stored = UserDefaults(file)
                                       .stringListValue(QStringLiteral("bubbleAllowedBundleIDs"))
                                       .value_or(QStringList());
        EXPECT_EQ(stored, preferencesLive ? QStringList{kTelegram} : QStringList());
    }
}

// Selecting all or none touches the listed applications only; ids of applications not listed stay.
TEST_F(IndicatorSectionTest, SelectAllAndResetTouchOnlyListedApplications)
{
    m_settings.markBubbleAppsConfigured();
    const QString unlisted = QStringLiteral("uninstalled.app");
    m_settings.setBubbleAllowedBundleIDs({unlisted});
    auto section = makeSection(telegramAndWhatsApp());
    // The stored set holds one id, but the count covers listed applications only, so it is 0.
    EXPECT_EQ(section->selectedCount(), 0);

    section->setAll(true);
    EXPECT_EQ(m_settings.bubbleAllowedBundleIDs(), (QSet<QString>{unlisted, kTelegram, kWhatsApp}));
    // Three ids are selected by now, yet the text says 2 of 2 because the unlisted one is left out
    // of both numbers.
    EXPECT_EQ(section->countText(), QStringLiteral("Выбрано <b>2</b> из 2"));
    section->setAll(false);
    EXPECT_EQ(m_settings.bubbleAllowedBundleIDs(), QSet<QString>{unlisted});
    EXPECT_EQ(storedAllowed(), QSet<QString>{unlisted});
}

TEST_F(IndicatorSectionTest, AClickOnATileTogglesItAndSaves)
{
    m_settings.markBubbleAppsConfigured();
    auto section = makeSection(telegramAndWhatsApp());
    // Tiles follow the order of the installed list, so the first one is Telegram.
    auto* tile = qobject_cast<AppTile*>(section->tiles().first());
    ASSERT_NE(tile, nullptr);
    tile->click();
    EXPECT_TRUE(tile->isOn());
    EXPECT_EQ(storedAllowed(), QSet<QString>{kTelegram});
    tile->click();
    EXPECT_FALSE(tile->isOn());
    EXPECT_TRUE(storedAllowed().isEmpty());
}

// A known application also added by hand, from any of its .desktop files, is listed and counted
// once, and adding it changes nothing.
TEST_F(IndicatorSectionTest, AnApplicationListedAlreadyIsNotAddedAgain)
{
    m_settings.markBubbleAppsConfigured();
    auto section = makeSection(telegramAndWhatsApp());
    // The file name gives the id "telegram-desktop", not "org.telegram.desktop", so comparing ids
    // alone would not find the duplicate.
    m_picked = desktopFile(QStringLiteral("telegram-desktop.desktop"), QStringLiteral("Telegram Desktop"));
    section->pickCustomApp();
    EXPECT_EQ(section->allApps().size(), 2u);
    EXPECT_TRUE(m_settings.bubbleCustomAppPaths().isEmpty());
    EXPECT_TRUE(m_settings.bubbleAllowedBundleIDs().isEmpty()) << "its selection is not touched";

    // Restored from the stored paths (added before the catalogue knew it), it still counts once.
    m_settings.setBubbleCustomAppPaths({*m_picked});
    auto restored = makeSection(telegramAndWhatsApp());
    EXPECT_EQ(restored->allApps().size(), 2u);
    // Listing the application twice would make this text end in 3 instead of 2.
    m_settings.setBubbleAllowedBundleIDs({kTelegram});
    EXPECT_EQ(restored->countText(), QStringLiteral("Выбрано <b>1</b> из 2"));
}

TEST_F(IndicatorSectionTest, ACustomApplicationIsAddedSelectedAndRemovedWithItsPath)
{
    m_settings.markBubbleAppsConfigured();
    auto section = makeSection(telegramAndWhatsApp());
    const QString editor =
        desktopFile(QStringLiteral("org.example.Editor.desktop"), QStringLiteral("Editor"));
    const QString gone = m_dir.filePath(QStringLiteral("moved.desktop"));
    // This file is never created; its path stands for an application that was added once and has
    // since moved.
    m_settings.setBubbleCustomAppPaths({gone});

    EXPECT_FALSE(section->addCustomApp(m_dir.filePath(QStringLiteral("missing.desktop"))));
    ASSERT_TRUE(section->addCustomApp(editor));
    EXPECT_FALSE(section->addCustomApp(editor)) << "the same application twice";
    EXPECT_EQ(section->allApps().size(), 3u);
    // The new path goes behind the one that doesn't resolve, which is kept.
    EXPECT_EQ(m_settings.bubbleCustomAppPaths(), (QStringList{gone, editor}));
    EXPECT_TRUE(m_settings.bubbleAllowedBundleIDs().contains(QStringLiteral("org.example.Editor")));

    // Indexes 0 and 1 are the two installed applications, so the added one is at 2.
    auto* tile = qobject_cast<AppTile*>(section->tiles().at(2));
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->offersRemoval());
    tile->requestRemoval();
    EXPECT_EQ(section->allApps().size(), 2u);
    EXPECT_EQ(m_settings.bubbleCustomAppPaths(), QStringList{gone}) << "a path that no longer resolves stays";
    EXPECT_FALSE(m_settings.bubbleAllowedBundleIDs().contains(QStringLiteral("org.example.Editor")));
    EXPECT_EQ(stored()->stringListValue(QStringLiteral("bubbleCustomAppPaths")), QStringList{gone});
}

TEST_F(IndicatorSectionTest, TheModeIsStoredAndShowsThePickerOnlyForChosenApplications)
{
    auto section = makeSection(telegramAndWhatsApp());
    // isVisible() is false for a child of a hidden widget, so the section has to be shown before
    // the picker can be checked.
    section->show();
    EXPECT_TRUE(section->picker()->isVisible());
    // The picker starts visible, is hidden by the first two modes and has to come back with the
    // last, so both directions are covered.
    for (const BubbleMode mode : {BubbleMode::everywhere, BubbleMode::disabled, BubbleMode::selectedApps}) {
        Q_EMIT section->modeControl()->selectionChanged(static_cast<int>(mode));
        EXPECT_EQ(m_settings.bubbleMode(), mode);
        EXPECT_EQ(stored()->stringValue(QStringLiteral("bubbleMode")), bubbleModeRawValue(mode));
        EXPECT_EQ(section->picker()->isVisible(), mode == BubbleMode::selectedApps);
    }
}
