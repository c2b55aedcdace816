/*
 * Exercises the clipboard that saves, reads and puts back what is on both the compositor's
 * clipboard and the X one, first with real wl-copy and wl-paste processes on a headless Sway, then
 * with an in-memory compositor clipboard. The fixture starts the compositor, connects a
 * data-control selection to it and builds the clipboard under test from that selection and an X
 * clipboard seeded with other text. Compositor changes arrive as events, so the tests wait by
 * running the Qt event loop until the expected state shows.
 */
#include "Services/TextTransform/CompositorCaptureClipboard.h"

#include "HeadlessSway.h"
#include "Platform/Fake/FakeCompositorClipboard.h"
#include "Platform/Wayland/DataControlSelection.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// An upper bound, not a delay: each wait ends as soon as its condition holds.
constexpr int kCopyCeilingMs = 30000;

// The X clipboard, kept in memory: what was copied in XWayland windows before.
class MemoryCaptureClipboard : public CaptureClipboard
{
public:
    qint64 changeCount() const override { return count; }
    // Empty contents become nullopt, so after restore({}) a reader sees "nothing to save" rather
    // than a snapshot without formats.
    std::optional<ClipboardSnapshot> snapshot() const override
    {
        return contents.isEmpty() ? std::nullopt : std::optional<ClipboardSnapshot>(contents);
    }
    // Matches the type exactly: contents holding just "text/plain;charset=utf-8" read as no text
    // here.
    std::optional<QString> text() const override
    {
        for (const auto& [type, bytes] : contents) {
            if (type == QLatin1String("text/plain")) {
                return QString::fromUtf8(bytes);
            }
        }
        return std::nullopt;
    }
    void restore(const ClipboardSnapshot& snapshot) override
    {
        contents = snapshot;
        // Counts every restore, even of equal contents; seeding the contents field directly leaves
        // the count as it was.
        ++count;
    }

    ClipboardSnapshot contents;
    qint64 count = 0;
};

// The copy shortcut's road in a native window on a headless Sway: wl-copy stands for the native
// window that copies its selection, wl-paste for the next native reader.
class CompositorCaptureClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HeadlessSway::installed() ||
            QStandardPaths::findExecutable(QStringLiteral("wl-copy")).isEmpty()) {
            GTEST_SKIP() << "sway or wl-clipboard is not installed (scripts/setup-deps installs them)";
        }
        const std::optional<QString> failed = m_sway.start();
        ASSERT_FALSE(failed) << failed->toStdString();
        m_selection = DataControlSelection::connect(
            m_sway.clientEnvironment().value(QStringLiteral("WAYLAND_DISPLAY")));
        ASSERT_TRUE(m_selection) << "no data-control clipboard on Sway";
        auto x = std::make_unique<MemoryCaptureClipboard>();
        // Taken before ownership moves into the clipboard below, and valid only as long as that
        // clipboard keeps the object.
        m_x = x.get();
        m_x->contents = {{QStringLiteral("text/plain"), QByteArrayLiteral("X only")}};
        m_clipboard = std::make_unique<CompositorCaptureClipboard>(std::move(x), *m_selection);
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, when no copier was ever started.
        if (m_copier.state() != QProcess::NotRunning) {
            m_copier.kill();
            m_copier.waitForFinished(kCopyCeilingMs);
        }
    }

    // A native window copies: it owns the compositor's clipboard until another owner comes.
    void copyInNativeWindow(const QString& text)
    {
        m_copier.setProcessEnvironment(m_sway.clientEnvironment());
        // --foreground keeps wl-copy from forking into the background, so killing m_copier really
        // ends the owner of the clipboard. An earlier copier must have finished first, as a
        // running QProcess cannot be started again.
        m_copier.start(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), text});
        ASSERT_TRUE(m_copier.waitForStarted(kCopyCeilingMs));
    }

    QString pasteInNativeWindow()
    {
        QProcess reader;
        reader.setProcessEnvironment(m_sway.clientEnvironment());
        QEventLoop loop;
        // Blocking in waitForFinished would stop this thread's event loop, which has to serve the
        // restored bytes to wl-paste. If the ceiling ends the loop instead, the output so far is
        // returned and the caller's comparison fails.
        QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kCopyCeilingMs, &loop, &QEventLoop::quit);
        reader.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")});
        if (!reader.waitForStarted(kCopyCeilingMs)) {
            return {};
        }
        loop.exec();
        return QString::fromUtf8(reader.readAllStandardOutput());
    }

    // Destruction runs upwards from the last member: the clipboard goes before the selection it
    // was built on, and Sway goes last.
    HeadlessSway m_sway;
    QProcess m_copier;
    std::unique_ptr<DataControlSelection> m_selection;
    MemoryCaptureClipboard* m_x = nullptr;
    std::unique_ptr<CompositorCaptureClipboard> m_clipboard;
};

TEST_F(CompositorCaptureClipboardTest, TheCopyOfANativeWindowIsSeenAndReadAndTheSnapshotGoesBack)
{
    copyInNativeWindow(QStringLiteral("before: старый текст 📋"));
    // wl-copy having started does not mean its offer has arrived; while the compositor's clipboard
    // is empty, a snapshot would hold the X text "X only".
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_selection->formats().isEmpty(); }, kCopyCeilingMs));
    const qint64 savedCount = m_clipboard->changeCount();
    const std::optional<ClipboardSnapshot> saved = m_clipboard->snapshot();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->contains(
        {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("before: старый текст 📋").toUtf8()}));

    // The first owner is ended before the second copy, so the old text can later come only from
    // the saved snapshot.
    m_copier.kill();
    m_copier.waitForFinished(kCopyCeilingMs);
    copyInNativeWindow(QStringLiteral("выделено в окне 🎯"));

    // The count and the text are waited for separately: the end of the first owner may itself
    // count as a change, before the new text is there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_clipboard->changeCount() != savedCount; }, kCopyCeilingMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_clipboard->text() == QStringLiteral("выделено в окне 🎯"); },
                                kCopyCeilingMs));
    m_clipboard->restore(*saved);
    EXPECT_EQ(pasteInNativeWindow(), QStringLiteral("before: старый текст 📋"));
    // The restore reaches the X side as well, replacing its "X only" seed with the formats saved
    // from the compositor.
    EXPECT_EQ(m_x->contents, *saved);
}

TEST(CompositorCaptureClipboardFakeTest, AnEmptyCompositorClipboardLeavesTheXClipboardAsItWas)
{
    FakeCompositorClipboard wayland;
    auto x = std::make_unique<MemoryCaptureClipboard>();
    MemoryCaptureClipboard* xClipboard = x.get();
    xClipboard->contents = {{QStringLiteral("text/plain"), QByteArrayLiteral("from an XWayland window")}};
    CompositorCaptureClipboard clipboard(std::move(x), wayland);

    // With no formats on the compositor's side, both text and snapshot come from X; once "native"
    // is copied there, it wins although X still holds its own text.
    EXPECT_EQ(clipboard.text(), QStringLiteral("from an XWayland window"));
    EXPECT_EQ(clipboard.snapshot(), xClipboard->contents);
    wayland.copyElsewhere({{QStringLiteral("text/plain;charset=utf-8"), QByteArrayLiteral("native")}});
    EXPECT_EQ(clipboard.text(), QStringLiteral("native"));
    // Restoring an empty snapshot must clear both sides: if X kept its text, the fallback would
    // bring it back and text() would not be nullopt.
    clipboard.restore({});
    EXPECT_TRUE(wayland.formats().isEmpty());
    EXPECT_EQ(clipboard.text(), std::nullopt);
}

} // namespace
