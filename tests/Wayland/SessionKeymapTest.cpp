#include "Platform/Wayland/SessionKeymap.h"

#include "CompiledKeymap.h"
#include "HeadlessSway.h"
#include "OpenDescriptors.h"
#include "Platform/Wayland/CompositorGlobals.h"
#include "Platform/Wayland/CompositorVirtualKeyboard.h"
#include "Platform/Wayland/XkbKeyLayout.h"
#include "SeatOnlyCompositor.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

using Keyboard = SeatOnlyCompositor::Keyboard;

// The reading's ceiling in the cases where the compositor never answers: what the test waits.
constexpr std::chrono::milliseconds kShortCeiling{300};
// How long a real compositor may take to start and answer on a loaded machine.
constexpr std::chrono::milliseconds kCompositorCeiling{30000};
constexpr quint32 kNoKeymapFormat = 0;

TEST(SessionKeymapTest, TheSeatKeyboardsKeymapIsReadBackExactlyAndTypesItsLayout)
{
    const QByteArray russian = compiledKeymap("ru");
    ASSERT_FALSE(russian.isEmpty());
    const int before = openDescriptors();
    std::optional<QByteArray> keymap;
    {
        SeatOnlyCompositor compositor(Keyboard{russian});
        ASSERT_TRUE(compositor.isListening());
        keymap = SessionKeymap::read(compositor.socket());
    }
    // Counted with the compositor gone, which holds its own end of the connection until then.
    EXPECT_EQ(openDescriptors(), before) << "the keymap's file and the connection are closed";
    ASSERT_TRUE(keymap);
    EXPECT_EQ(*keymap, russian);
    const std::optional<XkbKeyLayout> layout = XkbKeyLayout::fromKeymap(*keymap);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->character(U'п'), (XkbKeyLayout::Keystroke{KEY_G, {}}));
}

struct NoKeymapCase
{
    const char* name;
    std::optional<Keyboard> keyboard;
};

TEST(SessionKeymapTest, NoKeymapFromASeatWithoutKeyboardAnotherFormatOrASizeItsFileDoesNotHold)
{
    const QByteArray russian = compiledKeymap("ru");
    const NoKeymapCase cases[] = {
        {"a seat without a keyboard", std::nullopt},
        {"a keyboard without a keymap", Keyboard{russian, kNoKeymapFormat}},
        {"a size beyond the file", Keyboard{russian, 1, quint32(russian.size() + 64 * 1024)}},
        {"a size beyond what is taken", Keyboard{russian, 1, SessionKeymap::kMaxKeymapBytes + 1}},
    };
    for (const NoKeymapCase& c : cases) {
        const int before = openDescriptors();
        {
            SeatOnlyCompositor compositor(c.keyboard);
            ASSERT_TRUE(compositor.isListening()) << c.name;
            EXPECT_FALSE(SessionKeymap::read(compositor.socket())) << c.name;
        }
        EXPECT_EQ(openDescriptors(), before) << c.name;
    }
}

// A compositor that takes the connection and never answers holds the reading no longer than its
// ceiling; none listening gives nothing at once.
TEST(SessionKeymapTest, ACompositorThatNeverAnswersOrIsNotThereGivesNoKeymap)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(dir.filePath(QStringLiteral("wayland-silent"))));
    EXPECT_FALSE(SessionKeymap::read(silent.fullServerName(), kShortCeiling));
    EXPECT_FALSE(SessionKeymap::read(dir.filePath(QStringLiteral("wayland-none")), kShortCeiling));
}

// Sway's headless back end has no input device, so its seat has no keyboard: the reading says so
// instead of waiting for a keymap.
TEST(SessionKeymapTest, HeadlessSwaysSeatHasNoKeyboardAndGivesNoKeymap)
{
    if (!HeadlessSway::installed()) {
        GTEST_SKIP() << "sway is not installed (scripts/setup-deps installs it)";
    }
    HeadlessSway sway;
    const std::optional<QString> failed = sway.start();
    ASSERT_FALSE(failed) << failed->toStdString();
    EXPECT_FALSE(SessionKeymap::read(sway.clientEnvironment().value(QStringLiteral("WAYLAND_DISPLAY"))));
}

// KDE's compositor on its virtual back end (no screen, no session bus: it does without), with the
// keyboard layouts given by name, in a folder of its own. Its seat has a keyboard. It runs from a
// copy of its program: the installed one carries a file capability, which a process that may gain
// none (a container) is refused to run.
class VirtualKWin
{
public:
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("kwin_wayland")); }

    ~VirtualKWin()
    {
        m_kwin.terminate();
        if (!m_kwin.waitForFinished(int(kCompositorCeiling.count()))) {
            m_kwin.kill();
            m_kwin.waitForFinished();
        }
    }

    // Starts it and waits for its socket; the reason when it does not come up.
    std::optional<QString> start(const QString& layouts)
    {
        const QString copy = m_dir.filePath(QStringLiteral("kwin_wayland"));
        const QString runtime = m_dir.filePath(QStringLiteral("run"));
        if (!m_dir.isValid() || !QFile::copy(program(), copy) || !QDir().mkpath(runtime) ||
            !QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner)) {
            return QStringLiteral("its folder cannot be made");
        }
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=/nonexistent"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XKB_DEFAULT_LAYOUT"), layouts);
        m_kwin.setProcessEnvironment(environment);
        const QString log = m_dir.filePath(QStringLiteral("kwin.log"));
        m_kwin.setStandardOutputFile(log);
        m_kwin.setStandardErrorFile(log);
        m_kwin.start(copy, {QStringLiteral("--virtual"), QStringLiteral("--no-lockscreen"),
                            QStringLiteral("--socket"), QStringLiteral("wayland-kwin")});
        m_socket = runtime + QStringLiteral("/wayland-kwin");
        const QDeadlineTimer deadline(kCompositorCeiling);
        while (!deadline.hasExpired() && m_kwin.state() != QProcess::NotRunning) {
            if (QFile::exists(m_socket)) {
                return std::nullopt;
            }
            QThread::msleep(50);
        }
        QFile written(log);
        const QByteArray said =
            written.open(QIODevice::ReadOnly) ? written.readAll().right(4000) : QByteArray();
        return QStringLiteral("kwin_wayland made no socket: ") + m_kwin.errorString() + u'\n' +
               QString::fromLocal8Bit(said);
    }

    QString socket() const { return m_socket; }

private:
    QTemporaryDir m_dir;
    QProcess m_kwin;
    QString m_socket;
};

// A real compositor's keyboard: the keymap of the layouts it was started with, Russian first.
TEST(SessionKeymapTest, KWinsKeyboardGivesTheKeymapOfItsLayouts)
{
    if (VirtualKWin::program().isEmpty()) {
        GTEST_SKIP() << "kwin_wayland is not installed (scripts/setup-deps installs it)";
    }
    VirtualKWin kwin;
    const std::optional<QString> failed = kwin.start(QStringLiteral("ru,us"));
    ASSERT_FALSE(failed) << failed->toStdString();
    const std::optional<QByteArray> keymap = SessionKeymap::read(kwin.socket(), kCompositorCeiling);
    ASSERT_TRUE(keymap);
    const std::optional<XkbKeyLayout> layout = XkbKeyLayout::fromKeymap(*keymap);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->character(U'я'), (XkbKeyLayout::Keystroke{KEY_Z, {}}));
    EXPECT_EQ(layout->character(U'Ё'), (XkbKeyLayout::Keystroke{KEY_GRAVE, {KEY_LEFTSHIFT}}));
    EXPECT_FALSE(layout->character(U'z')) << "the Latin layout is the second";
    EXPECT_EQ(layout->shortcutKey(XKB_KEY_z), (XkbKeyLayout::Keystroke{KEY_Z, {}}));
    // KWin keeps the virtual-keyboard protocol to its own input method: on KDE the road is the
    // portal's; it is no wlroots compositor, and the overlays stay managed.
    EXPECT_FALSE(CompositorVirtualKeyboard::offered(kwin.socket(), kCompositorCeiling));
    const std::optional<QSet<QByteArray>> interfaces =
        CompositorGlobals::read(kwin.socket(), kCompositorCeiling);
    ASSERT_TRUE(interfaces);
    EXPECT_TRUE(interfaces->contains("wl_seat"));
    EXPECT_FALSE(CompositorGlobals::areWlroots(*interfaces));
}

} // namespace
