#include "Services/IndicatorControl/TextFieldFocusMonitor.h"

#include "Platform/FakeX11/FakeActiveWindowTracker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

using Published = std::pair<std::optional<QString>, bool>;

ActiveWindowInfo fieldWindow(const QString& desktopId, qint64 pid = 4242)
{
    ActiveWindowInfo window;
    window.windowId = 7;
    window.pid = pid;
    window.wmClassName = QStringLiteral("Window-Class");
    window.desktopId = desktopId;
    return window;
}

class TextFieldFocusMonitorTest : public ::testing::Test
{
protected:
    TextFieldFocusMonitorTest()
    {
        QFile entry(m_dir.filePath("org.gnome.TextEditor.desktop"));
        EXPECT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Text Editor\nExec=gnome-text-editor\n");
    }

    std::unique_ptr<TextFieldFocusMonitor> create()
    {
        m_entries = DesktopEntryIndex::load(QStringList{m_dir.path()});
        auto monitor = std::make_unique<TextFieldFocusMonitor>(m_tracker, m_entries);
        // Records every publication as the pair a follower of the flag sees.
        QObject::connect(monitor.get(), &TextFieldFocusMonitor::isFocusedInTextFieldChanged, monitor.get(),
                         [this, raw = monitor.get()](bool focused) {
                             const auto app = raw->focusedApp();
                             m_published.emplace_back(app ? std::optional(app->bundleID) : std::nullopt,
                                                      focused);
                         });
        return monitor;
    }

    QTemporaryDir m_dir;
    DesktopEntryIndex m_entries;
    FakeActiveWindowTracker m_tracker;
    std::vector<Published> m_published;
};

struct AllowCase
{
    const char* name;
    QString desktopId;
    QSet<QString> allowed;
    bool focused;
    std::optional<QString> app;

    friend void PrintTo(const AllowCase& c, std::ostream* out) { *out << c.name; }
};

class FocusAllowListTest : public TextFieldFocusMonitorTest, public ::testing::WithParamInterface<AllowCase>
{};

} // namespace

// Applications are matched by their well-known identifier; one without a desktop entry is matched
// as "unknown".
TEST_P(FocusAllowListTest, AllowsListedApplicationsOrAllWithAnEmptyList)
{
    const AllowCase& c = GetParam();
    auto monitor = create();
    monitor->setAllowedBundleIDs(c.allowed);

    m_tracker.setActiveWindow(fieldWindow(c.desktopId));

    ASSERT_EQ(m_published.size(), 1u);
    EXPECT_EQ(m_published.back(), Published(c.app, c.focused));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FocusAllowListTest,
    ::testing::Values(
        AllowCase{"emptyListAllowsAll", "firefox-esr", {}, true, QStringLiteral("org.mozilla.firefox")},
        AllowCase{"listedByIdentifier",
                  "firefox-esr",
                  {"org.mozilla.firefox"},
                  true,
                  QStringLiteral("org.mozilla.firefox")},
        AllowCase{"notListed", "firefox-esr", {"org.telegram.desktop"}, false, std::nullopt},
        AllowCase{"desktopIdOfOtherApp",
                  "org.gnome.TextEditor",
                  {"org.gnome.TextEditor"},
                  true,
                  QStringLiteral("org.gnome.TextEditor")},
        AllowCase{
            "matchIsCaseSensitive", "org.gnome.TextEditor", {"org.gnome.texteditor"}, false, std::nullopt},
        AllowCase{"unknownNotListed", "", {"org.mozilla.firefox"}, false, std::nullopt},
        AllowCase{"unknownWithEmptyList", "", {}, true, std::nullopt},
        AllowCase{"unknownListedAsUnknown", "", {"unknown"}, true, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFieldFocusMonitorTest, AtCreationTheActiveApplicationIsAlreadyPublished)
{
    m_tracker.setActiveWindow(fieldWindow("org.gnome.TextEditor"));

    auto monitor = create();

    EXPECT_TRUE(monitor->isFocusedInTextField());
    ASSERT_TRUE(monitor->focusedApp());
    EXPECT_EQ(monitor->focusedApp()->bundleID, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(monitor->focusedApp()->name, QStringLiteral("Text Editor"));
}

TEST_F(TextFieldFocusMonitorTest, OwnWindowsAndADisabledBubbleNeverCount)
{
    auto monitor = create();

    m_tracker.setActiveWindow(fieldWindow("io.kestro.Kestro", QCoreApplication::applicationPid()));
    auto own = fieldWindow("firefox");
    own.isOwnProcess = true;
    m_tracker.setActiveWindow(own);
    monitor->setBubbleEnabled(false);
    m_tracker.setActiveWindow(fieldWindow("firefox"));

    EXPECT_EQ(m_published,
              (std::vector<Published>{{std::nullopt, false}, {std::nullopt, false}, {std::nullopt, false}}));
}

TEST_F(TextFieldFocusMonitorTest, SettingsTakeEffectOnTheNextEvaluation)
{
    auto monitor = create();
    m_tracker.setActiveWindow(fieldWindow("firefox"));
    ASSERT_TRUE(monitor->isFocusedInTextField());

    monitor->setAllowedBundleIDs({"org.telegram.desktop"});
    monitor->setBubbleEnabled(true);
    EXPECT_TRUE(monitor->isFocusedInTextField());
    EXPECT_EQ(m_published.size(), 1u);

    monitor->reevaluate();
    EXPECT_FALSE(monitor->isFocusedInTextField());
    EXPECT_FALSE(monitor->focusedApp());
}

TEST_F(TextFieldFocusMonitorTest, EveryEvaluationPublishesEvenUnchangedValues)
{
    auto monitor = create();
    m_tracker.setActiveWindow(fieldWindow("firefox"));
    m_tracker.setActiveWindow(fieldWindow("firefox"));
    // No active window at all (the desktop itself, say) changes nothing.
    m_tracker.setActiveWindow(std::nullopt);
    monitor->reevaluate();

    const Published firefox{QStringLiteral("org.mozilla.firefox"), true};
    EXPECT_EQ(m_published, (std::vector<Published>{firefox, firefox}));
}

TEST_F(TextFieldFocusMonitorTest, TheActiveWindowEnteringOrLeavingFullScreenActivatesNothing)
{
    auto monitor = create();
    ActiveWindowInfo window = fieldWindow("firefox");
    m_tracker.setActiveWindow(window);
    window.isFullScreen = true;
    m_tracker.setActiveWindow(window);
    window.isFullScreen = false;
    m_tracker.setActiveWindow(window);
    ActiveWindowInfo other = fieldWindow("org.gnome.TextEditor");
    other.windowId = 8;
    other.isFullScreen = true;
    m_tracker.setActiveWindow(other);

    const Published firefox{QStringLiteral("org.mozilla.firefox"), true};
    const Published editor{QStringLiteral("org.gnome.TextEditor"), true};
    EXPECT_EQ(m_published, (std::vector<Published>{firefox, editor}));
}
