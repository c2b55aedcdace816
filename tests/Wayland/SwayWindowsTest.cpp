/*
 * Tests the reading of Sway's layout tree, the live window list built on it, and the choice of the
 * socket it comes from. The tree tests pass JSON, recorded or built by view() and workspace(),
 * straight to SwayTree::read and need no compositor. The fixture's tests run a headless Sway and
 * clients on it: a SwayWindows listens on the IPC socket, waitFor() keeps the event loop turning
 * until the expected change shows, and windowOf() picks out a client's window by its process id.
 * The last test puts other listeners at a socket of Sway's name and checks which of them is
 * accepted.
 */
#include "Platform/Wayland/SwayWindows.h"
#include "BuildTreePath.h"
#include "HeadlessSway.h"
#include "Platform/Wayland/CompositorProcess.h"
#include "Platform/Wayland/SwayIpcChannel.h"
#include "Platform/Wayland/SwayTree.h"
#include "ReportingProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

// Sway's windows as its IPC socket reports them: a layout tree recorded from Sway 1.7, and a
// headless Sway with XWayland running native and X clients (the test text client).
namespace SwayWindowsOnSway {

namespace {

// The ceiling of each wait, not its usual length: a wait ends as soon as its condition holds.
constexpr int kCeilingMs = 30000;
// The flag that keeps native ids apart from X window ids. Container 5 becomes kNative | 5, while
// an X window's 4194310 is used as it is; masking the flag off gives the container's id back.
constexpr quint64 kNative = CompositorWindows::kNativeWindow;

// A file that cannot be opened gives an empty object, which has none of the three windows the
// tests count.
QJsonObject recordedTree()
{
    QFile file(buildTreePath(KESTRO_SWAY_TREE));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Returns a copy of the first match in the list's order. The copy does not follow later changes,
// so a test that waits for a new state has to call this again on each check.
std::optional<CompositorWindows::Window> windowOf(const CompositorWindows& windows, qint64 pid)
{
    for (const CompositorWindows::Window& window : windows.windows()) {
        if (window.processId == pid) {
            return window;
        }
    }
    return std::nullopt;
}

} // namespace

// Recorded with three test text clients: a native one focused and full screen, an X one tiled
// behind it, and a native one moved to the scratchpad.
TEST(SwayTree, ListsEveryViewMostRecentlyFocusedFirstWithItsOwnSurfacesFrame)
{
    const SwayTree tree = SwayTree::read(recordedTree());
    ASSERT_EQ(tree.windows.size(), 3);

    const CompositorWindows::Window& focused = tree.windows[0];
    EXPECT_EQ(focused.id, kNative | 5);
    EXPECT_EQ(tree.active, kNative | 5);
    EXPECT_EQ(focused.processId, 9476);
    EXPECT_EQ(focused.title, QStringLiteral("Kestro test text client"));
    EXPECT_EQ(focused.appId, QStringLiteral("kestro-test-text-client"));
    EXPECT_TRUE(focused.fullScreen);
    EXPECT_FALSE(focused.minimized);
    EXPECT_EQ(focused.frame, QRect(0, 0, 1280, 720));

    const CompositorWindows::Window& x11 = tree.windows[1];
    EXPECT_EQ(x11.id, 4194310U) << "an XWayland window keeps its X window's id";
    EXPECT_EQ(x11.processId, 11306);
    EXPECT_EQ(x11.appId, QStringLiteral("kestro-test-text-client")) << "its class";
    EXPECT_FALSE(x11.fullScreen);
    // The figures add up to the 1280 by 720 output: 2 + 1276 leaves a border of 2 on the right,
    // and 25 + 693 = 718 leaves 2 at the bottom.
    EXPECT_EQ(x11.frame, QRect(2, 25, 1276, 693)) << "inside the container's border, below its title bar";

    const CompositorWindows::Window& hidden = tree.windows[2];
    EXPECT_EQ(hidden.id, kNative | 6);
    EXPECT_TRUE(hidden.minimized) << "in the scratchpad";
    EXPECT_TRUE(hidden.frame.isEmpty());

    // An X window's id says nothing of its container, here 7, so the map is needed to address it.
    // For a native window the map gives the id without the flag.
    EXPECT_EQ(tree.containers.value(4194310U), 7) << "Sway's commands name the container";
    EXPECT_EQ(tree.containers.value(kNative | 6), 6);
}

TEST(SwayTree, ADesktopWithOnlyAnEmptyWorkspaceFocusedHasNoActiveWindow)
{
    QJsonObject tree = recordedTree();
    const QJsonDocument text(tree);
    // The flag sits deep in nested objects, so it is changed in the text. The compact form
    // matters: it puts no space after the colon, and the indented form would leave the pattern
    // below without a match.
    QByteArray json = text.toJson(QJsonDocument::Compact);
    json.replace("\"focused\":true", "\"focused\":false");
    const SwayTree read = SwayTree::read(QJsonDocument::fromJson(json).object());
    // Losing the focused flag costs no window its place in the list; it takes away just the active
    // one, and 0 stands for none.
    EXPECT_EQ(read.windows.size(), 3);
    EXPECT_EQ(read.active, 0U);
}

// A leaf of the tree in the shape of a native window. The process id follows from the id, so
// view(2) has 4002, and there is no focused flag.
QJsonObject view(qint64 id)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), QStringLiteral("con")},
            {QStringLiteral("pid"), 4000 + id},
            {QStringLiteral("shell"), QStringLiteral("xdg_shell")},
            {QStringLiteral("app_id"), QStringLiteral("crafted")},
            {QStringLiteral("name"), QStringLiteral("View %1").arg(id)}};
}

// A workspace of the views with the ids from..to, its focus list naming them last to first.
QJsonObject workspace(qint64 id, qint64 from, qint64 to)
{
    QJsonArray nodes;
    QJsonArray focus;
    for (qint64 child = from; child <= to; ++child) {
        nodes.append(view(child));
        // Prepending reverses the order: workspace(1, 2, 4) has the nodes 2, 3, 4 and the focus
        // list 4, 3, 2.
        focus.prepend(child);
    }
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), QStringLiteral("workspace")},
            {QStringLiteral("name"), QString::number(id)},
            {QStringLiteral("nodes"), nodes},
            {QStringLiteral("focus"), focus}};
}

// A tree a hostile program serving Sway's protocol could send: a container of a hundred thousand
// children, focused in the reverse of their order, is read (matching each focus entry by scanning
// the children took minutes); its windows are the first kMaxChildren, in focus order.
TEST(SwayTree, AHugeContainerIsReadWithinItsBounds)
{
    constexpr qint64 kChildren = 100000;
    // The workspace takes id 1, so the children run from 2 to 100001.
    const SwayTree tree = SwayTree::read(workspace(1, 2, kChildren + 1));
    ASSERT_EQ(tree.windows.size(), SwayTree::kMaxChildren);
    // The children read are 2 to kMaxChildren + 1. The focus list starts with higher ids, whose
    // children were not read; those entries are passed over, and the first one that matches is
    // kMaxChildren + 1.
    EXPECT_EQ(tree.windows.first().id, kNative | quint64(SwayTree::kMaxChildren + 1))
        << "the most recently focused of the children read first";
    EXPECT_EQ(tree.windows.last().id, kNative | 2);
    // The workspace itself counts as a node beside its children.
    EXPECT_EQ(tree.nodes, SwayTree::kMaxChildren + 1);
}

// Many containers of many children each, and a chain of containers deeper than any layout: the
// reading stops at its bounds of nodes and depth.
TEST(SwayTree, ATreeOfMoreNodesOrLevelsThanTheBoundsIsCutThere)
{
    QJsonArray workspaces;
    qint64 next = 100;
    for (int i = 0; i < 30; ++i) {
        // Each workspace uses a block of kMaxChildren ids, one for itself and the rest for its
        // views, so no id occurs twice and no single workspace exceeds the bound on children. It
        // is their sum that reaches the bound on nodes.
        workspaces.append(workspace(next, next + 1, next + SwayTree::kMaxChildren - 1));
        next += SwayTree::kMaxChildren;
    }
    const QJsonObject wide{{QStringLiteral("id"), 1}, {QStringLiteral("nodes"), workspaces}};
    const SwayTree cut = SwayTree::read(wide);
    EXPECT_EQ(cut.nodes, SwayTree::kMaxNodes);
    // The root and the workspaces use up nodes without being windows, so the windows stay below
    // the bound. The lower limit that follows shows that the nodes read before the cut are kept.
    EXPECT_LT(cut.windows.size(), SwayTree::kMaxNodes);
    EXPECT_GT(cut.windows.size(), SwayTree::kMaxNodes / 2);

    QJsonObject deep = view(1);
    for (qint64 level = 2; level < SwayTree::kMaxDepth + 50; ++level) {
        // The chain is built from the inside out: the view with id 1 is the innermost, and each
        // turn wraps what exists in one more container. The view ends up kMaxDepth + 48 levels
        // below the root.
        deep = QJsonObject{{QStringLiteral("id"), level}, {QStringLiteral("nodes"), QJsonArray{deep}}};
    }
    const SwayTree shallow = SwayTree::read(deep);
    EXPECT_TRUE(shallow.windows.isEmpty()) << "the view below the bound of levels is left out";
    // The root is level 0 and level kMaxDepth is still read, which makes kMaxDepth + 1 nodes.
    EXPECT_EQ(shallow.nodes, SwayTree::kMaxDepth + 1);
}

// Gives each test a Sway of its own, so windows and focus left by one test cannot reach the next.
class SwayWindowsTest : public ::testing::Test
{
protected:
    // A skip or a failed assertion here keeps the test's body from running, so the tests use
    // m_sway and m_socket without checking them.
    void SetUp() override
    {
        if (!HeadlessSway::installed() || !HeadlessWlroots::xwaylandInstalled()) {
            GTEST_SKIP() << "sway, xwayland or xhost is not installed (scripts/setup-deps installs them)";
        }
        m_sway = std::make_unique<HeadlessSway>(HeadlessWlroots::XWayland::Enabled);
        const std::optional<QString> failed = m_sway->start();
        ASSERT_FALSE(failed) << failed->toStdString();
        const std::optional<QString> socket = m_sway->ipcSocket();
        ASSERT_TRUE(socket) << "sway made no IPC socket";
        m_socket = *socket;
        // A test run as root runs Sway as another user: the windows are that user's Sway's.
        m_user = QFileInfo(m_socket).ownerId();
    }

    // Built from the test's own environment, which may belong to a Wayland desktop. Without the
    // removal and the forced xcb platform the client could open as a native window, or on the
    // tester's screen, instead of in this Sway's XWayland.
    QProcessEnvironment x11Environment() const
    {
        QProcessEnvironment x11 = QProcessEnvironment::systemEnvironment();
        x11.remove(QStringLiteral("WAYLAND_DISPLAY"));
        x11.insert(QStringLiteral("DISPLAY"), m_sway->xDisplay());
        x11.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return x11;
    }

    // Handles events between the checks, so signals and socket data arrive during the wait; a
    // plain sleep would hold them back.
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kCeilingMs); }

    // The Wayland socket of the session the headless Sway runs.
    QString sessionSocket() const { return CompositorProcess::waylandSocket(m_sway->clientEnvironment()); }

    std::unique_ptr<HeadlessSway> m_sway;
    QString m_socket;
    uint m_user = 0;
};

TEST_F(SwayWindowsTest, FollowsNativeAndXWaylandWindowsAndActivatesAndClosesThemThroughSway)
{
    SwayWindows windows(m_socket, sessionSocket(), m_user);
    // Connected before any client starts, so the changes they cause are counted.
    QSignalSpy changes(&windows, &CompositorWindows::windowsChanged);
    ASSERT_TRUE(windows.start());

    ReportingProgram first;
    ReportingProgram second;
    ReportingProgram x11;
    ASSERT_TRUE(first.start(KESTRO_TEST_TEXT_CLIENT, m_sway->clientEnvironment()));
    // Each client is waited for before the next starts. This fixes the order in which the windows
    // map, and with it that the X window comes last and holds the focus.
    ASSERT_TRUE(waitFor([&] { return windowOf(windows, first.processId()).has_value(); }))
        << first.errors().toStdString();
    ASSERT_TRUE(second.start(KESTRO_TEST_TEXT_CLIENT, m_sway->clientEnvironment()));
    ASSERT_TRUE(waitFor([&] { return windowOf(windows, second.processId()).has_value(); }))
        << second.errors().toStdString();
    ASSERT_TRUE(x11.start(KESTRO_TEST_TEXT_CLIENT, x11Environment()));
    ASSERT_TRUE(x11.waitFor([&] { return !x11.latest(QStringLiteral("window")).isUndefined(); }));
    const quint64 x11Id = x11.latest(QStringLiteral("window")).toString().toULongLong();
    ASSERT_TRUE(waitFor([&] {
        return windowOf(windows, x11.processId()) && windows.activeWindow() == x11Id;
    })) << "the window mapped last has the focus";
    EXPECT_GT(changes.size(), 0);

    const QList<CompositorWindows::Window> listed = windows.windows();
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0].id, x11Id) << "the active window first, by its X window's id";
    EXPECT_EQ(listed[0].appId, QStringLiteral("kestro-test-text-client"));
    const CompositorWindows::Window native = *windowOf(windows, first.processId());
    EXPECT_TRUE(CompositorWindows::isNative(native.id));
    EXPECT_EQ(native.title, QStringLiteral("Kestro test text client"));
    EXPECT_EQ(native.appId, QStringLiteral("kestro-test-text-client"));
    // Client and Sway report separately, and tiling a further window resizes the earlier ones, so
    // both sides are read afresh until they agree. Sizes alone are compared, since a Wayland
    // client is not told its position.
    ASSERT_TRUE(first.waitFor([&] {
        const auto size = first.frameOf(QStringLiteral("frame"));
        const auto now = windowOf(windows, first.processId());
        return size && now && size->size() == now->frame.size();
    })) << "the frame Sway reports is the size the client was given";

    // Activating is a request to Sway; the new focus shows once Sway reports it, hence the wait.
    windows.activate(native.id);
    EXPECT_TRUE(waitFor([&] { return windows.activeWindow() == native.id; }));
    EXPECT_EQ(windows.windows().first().id, native.id);

    windows.close(x11Id);
    EXPECT_TRUE(x11.waitFor([&] { return !x11.running(); }))
        << "the X client closed its only window and quit";
    EXPECT_TRUE(waitFor([&] { return !windowOf(windows, x11.processId()); }));

    const CompositorWindows::Window other = *windowOf(windows, second.processId());
    // Sway's con_id criterion takes the bare container id, so the native flag is masked off.
    ASSERT_FALSE(m_sway->command(QStringLiteral("[con_id=%1] move scratchpad").arg(other.id & ~kNative)));
    // A window in the scratchpad stays in the list, marked minimized and with an empty frame.
    ASSERT_TRUE(waitFor([&] { return windowOf(windows, second.processId())->minimized; }));
    EXPECT_TRUE(windowOf(windows, second.processId())->frame.isEmpty());
    windows.activate(other.id);
    EXPECT_TRUE(waitFor([&] { return windows.activeWindow() == other.id; })) << "shown from the scratchpad";
    EXPECT_FALSE(windowOf(windows, second.processId())->minimized);
}

TEST_F(SwayWindowsTest, TheListEmptiesWhenSwayQuits)
{
    SwayWindows windows(m_socket, sessionSocket(), m_user);
    ASSERT_TRUE(windows.start());
    ReportingProgram client;
    ASSERT_TRUE(client.start(KESTRO_TEST_TEXT_CLIENT, m_sway->clientEnvironment()));
    // There must be a window first, or the list would count as emptied without Sway having quit.
    ASSERT_TRUE(waitFor([&] { return windows.activeWindow() != 0; }));

    // Made after the client's window is up, so that window's arrival does not count as the change
    // expected here.
    QSignalSpy changes(&windows, &CompositorWindows::windowsChanged);
    m_sway.reset();
    EXPECT_TRUE(waitFor([&] { return windows.windows().isEmpty() && windows.activeWindow() == 0; }));
    EXPECT_GT(changes.size(), 0);
}

TEST_F(SwayWindowsTest, TheSocketIsTheOneTheSessionNamesElseTheOneSwayMadeForThisUser)
{
    // Takes the running Sway's process id, the second number of the socket's name. The names made
    // up below need it, because the lookup also asks whether the process named is a Sway.
    const QRegularExpressionMatch made =
        QRegularExpression(QStringLiteral("sway-ipc\\.\\d+\\.(\\d+)\\.sock$")).match(m_socket);
    ASSERT_TRUE(made.hasMatch());
    const QString swayPid = made.captured(1);
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // The servers are kept until the test ends: a QLocalServer that is destroyed stops listening
    // and removes its socket file.
    std::vector<std::unique_ptr<QLocalServer>> sockets;
    const auto touch = [&](const QString& name) {
        sockets.push_back(std::make_unique<QLocalServer>());
        return sockets.back()->listen(runtime.filePath(name));
    };
    const QString uid = QString::number(m_user);
    // The user id with a 7 added, 10007 for user 1000, begins with the right digits, so a
    // comparison of the beginning alone would take it.
    ASSERT_TRUE(touch(QStringLiteral("sway-ipc.%1.%2.sock").arg(uid + QStringLiteral("7"), swayPid)));
    ASSERT_TRUE(
        touch(QStringLiteral("sway-ipc.%1.%2.sock").arg(uid).arg(QCoreApplication::applicationPid())));

    // Starts empty, without SWAYSOCK, so the lookup has to search the runtime folder.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    EXPECT_EQ(SwayIpcChannel::socketPath(environment, m_user), std::nullopt)
        << "another user's socket, and one named after a process that is no Sway";

    const QString mine = QStringLiteral("sway-ipc.%1.%2.sock").arg(uid, swayPid);
    ASSERT_TRUE(touch(mine));
    const QByteArray minePath = QFile::encodeName(runtime.filePath(mine));
    // The socket just made belongs to the user running the test. When Sway runs as another user,
    // it is first refused for its owner and then handed over; gid_t(-1) leaves the group as it is.
    if (m_user != getuid()) {
        EXPECT_EQ(SwayIpcChannel::socketPath(environment, m_user), std::nullopt)
            << "a socket of Sway's name that another user made";
        ASSERT_EQ(chown(minePath.constData(), m_user, gid_t(-1)), 0);
    }
    EXPECT_EQ(SwayIpcChannel::socketPath(environment, m_user), runtime.filePath(mine));

    // The variable goes before the search: the folder still holds a socket that was accepted a
    // moment ago.
    environment.insert(QStringLiteral("SWAYSOCK"), m_socket);
    EXPECT_EQ(SwayIpcChannel::socketPath(environment, m_user), m_socket);
    // A path with no socket behind it gives nothing; the lookup does not go back to the one in the
    // folder.
    environment.insert(QStringLiteral("SWAYSOCK"), runtime.filePath(QStringLiteral("none.sock")));
    EXPECT_EQ(SwayIpcChannel::socketPath(environment, m_user), std::nullopt) << "no socket there";

    EXPECT_FALSE(SwayWindows(runtime.filePath(QStringLiteral("none.sock")), sessionSocket(), m_user).start())
        << "nothing listens there";
}

// A program of the user's listening where Sway's socket should be, under Sway's own name: nothing
// is asked of it and nothing it says is read. The test itself, and a program copied as "sway" (root's
// own copy when the tests run as root, but in a folder others may write), are refused; the copy is
// taken only when it is the compositor the session's Wayland socket leads to.
TEST(SwayIpcChannel, ASocketWhoseListenerIsNotSwayIsRefused)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString path = runtime.filePath(QStringLiteral("sway-ipc.%1.%2.sock").arg(getuid()).arg(getpid()));
    const QString session = runtime.filePath(QStringLiteral("wayland-test"));
    {
        // The scope ends the test's own listening, which frees the path for the program started
        // below.
        QLocalServer impostor;
        ASSERT_TRUE(impostor.listen(path));
        SwayIpcChannel channel;
        EXPECT_FALSE(channel.open(path, QString()));
        SwayWindows windows(path, QString());
        EXPECT_FALSE(windows.start());
    }
    const QString copy = runtime.filePath(QStringLiteral("sway"));
    ASSERT_TRUE(QFile::copy(buildTreePath(KESTRO_KWIN_STANDIN), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
    struct Case
    {
        const char* what;
        bool sessionsCompositor;
    };
    for (const Case& row :
         {Case{"a copy named sway", false}, Case{"a copy named sway that runs the session", true}}) {
        SCOPED_TRACE(row.what);
        // A killed program leaves its socket files behind, and a new listener cannot bind to a
        // path that exists. In the first round there may be nothing to remove, which does no harm.
        QFile::remove(path);
        QFile::remove(session);
        QStringList arguments{QStringLiteral("-"), QStringLiteral("--listen"), path};
        // The same process then listens on both sockets, so the session's Wayland socket leads to
        // the listener on the IPC path. This is the one difference between the two rows.
        if (row.sessionsCompositor) {
            arguments << QStringLiteral("--listen") << session;
        }
        QProcess impostor;
        impostor.start(copy, arguments);
        // The program's output tells that it is ready; opening the channel earlier could fail for
        // want of a socket and pass the first row for the wrong reason.
        ASSERT_TRUE(impostor.waitForReadyRead(kCeilingMs)) << impostor.readAllStandardError().toStdString();
        ASSERT_TRUE(impostor.readAll().contains("ready"));
        SwayIpcChannel channel;
        EXPECT_EQ(channel.open(path, session), row.sessionsCompositor);
        impostor.kill();
        // Waits for the process to be gone before its QProcess is destroyed and the next row uses
        // the same paths.
        impostor.waitForFinished(kCeilingMs);
    }
}

} // namespace SwayWindowsOnSway
