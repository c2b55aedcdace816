#include "Platform/ModifierKeyMapping.h"
#include "Platform/SyntheticKeyLedger.h"
#include "Platform/X11/X11KeyEventSource.h"
#include "Platform/XTest/XTestCopyChordSender.h"
#include "Platform/XTest/XTestPasteKeystrokePoster.h"
#include "Services/System/GlobalHotkeyMonitor.h"
#include "TestKeys.h"
#include "XTestDisplay.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace synthetic_keys {

using M = ModifierKeyMapping;
using TestKeys::kDownUp;
constexpr quint16 kMarker = 88; // F12, never armed here
constexpr quint16 kF9 = 67;
constexpr int kWaitMs = 10000;

struct Case
{
    const char* name;
    quint16 keyCode;
    bool usesFlags;
    // Which of this application's keystrokes is typed.
    bool copy;
};

// The copy and paste shortcuts this application types through XTEST, with the push-to-talk key
// idle and held: the user's own presses (typed through XTEST as well, like a remote desktop's)
// are reported, the shortcut's Ctrl and the modifiers let go of before it never are.
class X11SyntheticKeysTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || !m_x.isUsable()) {
            GTEST_SKIP() << "needs an X server with XTest (run under xvfb-run -a)";
        }
        QObject::connect(&m_source, &KeyEventSource::keyEvent, &m_context, [this](const KeyEvent& event) {
            if (event.keyCode == kMarker && !event.pressed) {
                ++m_markers;
            }
        });
        m_monitor.start(
            GetParam().keyCode, GetParam().usesFlags, nullptr,
            [this] { m_reports << QStringLiteral("down"); }, [this] { m_reports << QStringLiteral("up"); });
        ASSERT_TRUE(m_monitor.isWatching());
        ASSERT_TRUE(m_source.isListening());
    }

    void typeShortcut()
    {
        if (GetParam().copy) {
            m_copy.sendCopyChord();
        } else {
            m_paste.postPaste();
        }
    }

    QStringList settle()
    {
        const int expected = m_markers + 1;
        m_x.tap(kMarker);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_markers >= expected; }, kWaitMs));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return std::exchange(m_reports, {});
    }

    XTestDisplay m_x;
    SyntheticKeyLedger m_ledger;
    X11KeyEventSource m_source{QByteArray(), &m_ledger};
    GlobalHotkeyMonitor m_monitor{m_source};
    XTestCopyChordSender m_copy{&m_ledger};
    XTestPasteKeystrokePoster m_paste{&m_ledger};
    QObject m_context;
    QStringList m_reports;
    int m_markers = 0;
};

TEST_P(X11SyntheticKeysTest, OwnShortcutsNeitherStartNorStopADictation)
{
    ASSERT_TRUE(m_copy.isSyntheticInputAvailable());

    typeShortcut();
    typeShortcut();
    EXPECT_EQ(settle(), QStringList{}) << "shortcut with the key idle";

    m_x.press(GetParam().keyCode);
    // A modifier counts once held alone: the marker settle() taps would make it a shortcut sooner.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_reports.isEmpty(); }, kWaitMs));
    EXPECT_EQ(settle(), QStringList{QStringLiteral("down")});
    typeShortcut();
    EXPECT_EQ(settle(), QStringList{}) << "shortcut while the key is held";
    m_x.release(GetParam().keyCode);
    EXPECT_EQ(settle(), QStringList{QStringLiteral("up")});

    m_x.tap(GetParam().keyCode);
    EXPECT_EQ(settle(), kDownUp) << "the user's next press";
}

// The application stops listening around its own paste; what it typed meanwhile must not swallow
// the user's next press once it listens again.
TEST_P(X11SyntheticKeysTest, ShortcutsTypedWhileNotListeningNeverSwallowTheNextPress)
{
    m_monitor.stop();
    ASSERT_FALSE(m_source.isListening());
    typeShortcut();
    m_monitor.start(
        GetParam().keyCode, GetParam().usesFlags, nullptr, [this] { m_reports << QStringLiteral("down"); },
        [this] { m_reports << QStringLiteral("up"); });
    ASSERT_TRUE(m_source.isListening());

    m_x.tap(GetParam().keyCode);
    EXPECT_EQ(settle(), kDownUp);
}

INSTANTIATE_TEST_SUITE_P(, X11SyntheticKeysTest,
                         ::testing::Values(Case{"LeftCtrlCopy", M::kLeftCtrl, true, true},
                                           Case{"LeftCtrlPaste", M::kLeftCtrl, true, false},
                                           Case{"RightCtrlCopy", M::kRightCtrl, true, true},
                                           Case{"LeftAltCopy", M::kLeftAlt, true, true},
                                           Case{"RightAltPaste", M::kRightAlt, true, false},
                                           Case{"F9Paste", kF9, false, false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace synthetic_keys
} // namespace
