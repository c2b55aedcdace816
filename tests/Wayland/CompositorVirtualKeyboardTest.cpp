#include "Platform/Wayland/CompositorVirtualKeyboard.h"

#include "BuildTreePath.h"
#include "CompiledKeymap.h"
#include "HeadlessSway.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/FakeX11/FakeKeyEventSource.h"
#include "Platform/ModifierKeyMapping.h"
#include "Platform/Wayland/DataControlSelection.h"
#include "Platform/Wayland/VirtualKeyboardCopyChordSender.h"
#include "Platform/Wayland/VirtualKeyboardDesktopInput.h"
#include "Platform/Wayland/VirtualKeyboardPasteKeystrokePoster.h"
#include "Platform/Wayland/XkbKeyLayout.h"
#include "SeatOnlyCompositor.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

constexpr int kKeyboardTestCeilingMs = 30000;
constexpr std::chrono::milliseconds kSwayAnswerCeiling{kKeyboardTestCeilingMs};
constexpr int kFocusAttempts = 10;
constexpr int kFocusAttemptMs = 3000;

// The test text client run natively on the compositor: one focused text field that reports its
// whole text after every change.
class NativeTextField
{
public:
    ~NativeTextField()
    {
        m_process.kill();
        m_process.waitForFinished(kKeyboardTestCeilingMs);
    }

    // Starts it and waits until its window is shown.
    bool start(const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(buildTreePath(KESTRO_TEST_TEXT_CLIENT), {});
        return m_process.waitForStarted(kKeyboardTestCeilingMs) && waitFor([this] { return m_shown; });
    }

    // Waits until the field holds the text; the text it holds then.
    QString waitForText(const QString& text)
    {
        waitFor([&] { return m_text == text; });
        return m_text;
    }

    // Taps the key until the field shows what it typed: the window is shown before the compositor
    // hands it the keyboard, and keys before that go nowhere. The field's text then.
    QString tapUntilTyped(VirtualKeyboard& keyboard, quint16 key)
    {
        for (int attempt = 0; attempt < kFocusAttempts && m_text.isEmpty(); ++attempt) {
            keyboard.key(key, true);
            keyboard.key(key, false);
            waitFor([this] { return !m_text.isEmpty(); }, kFocusAttemptMs);
        }
        return m_text;
    }

    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    template <typename Done>
    bool waitFor(Done done, int ceilingMs = kKeyboardTestCeilingMs)
    {
        const QDeadlineTimer deadline(ceilingMs);
        while (!done() && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
            QTest::qWait(20);
            readReports();
        }
        return done();
    }

    void readReports()
    {
        while (m_process.canReadLine()) {
            const QJsonObject report = QJsonDocument::fromJson(m_process.readLine()).object();
            m_shown = m_shown || report.contains(QStringLiteral("window"));
            if (report.contains(QStringLiteral("text"))) {
                m_text = report.value(QStringLiteral("text")).toString();
            }
        }
    }

    QProcess m_process;
    bool m_shown = false;
    QString m_text;
};

// Types the whole text as the UI actuator does, step by step.
void typeAll(DesktopInput& input, QStringView text)
{
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype taken = input.mapKeys(text.mid(at));
        ASSERT_GT(taken, 0) << "no key for " << text.mid(at).toString().toStdString();
        input.typeMapped();
        input.unmapKeys();
        at += taken;
    }
}

// A headless Sway (wlroots: it offers the virtual-keyboard protocol and, having no input device,
// no keyboard of its own) with the test text client as a native Wayland window in front.
class CompositorVirtualKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HeadlessSway::installed()) {
            GTEST_SKIP() << "sway is not installed (scripts/setup-deps installs it)";
        }
        m_sway.emplace();
        const std::optional<QString> failed = m_sway->start();
        ASSERT_FALSE(failed) << failed->toStdString();
        m_display = m_sway->clientEnvironment().value(QStringLiteral("WAYLAND_DISPLAY"));
    }

    std::unique_ptr<CompositorVirtualKeyboard> makeKeyboard(const QByteArray& keymap)
    {
        auto made = CompositorVirtualKeyboard::create(keymap, m_display, kSwayAnswerCeiling);
        EXPECT_TRUE(made) << "failed: " << CompositorVirtualKeyboard::describe(made.error()).toStdString();
        return made ? std::move(*made) : nullptr;
    }

    // The UI actuator's input over the keyboard, with every layout of its keymap.
    std::unique_ptr<DesktopInput> typingOn(CompositorVirtualKeyboard& keyboard, const QByteArray& keymap,
                                           const KeyEventSource* userKeys = nullptr)
    {
        std::optional<XkbKeyLayout> layout = XkbKeyLayout::fromKeymap(keymap, XkbKeyLayout::Layouts::Any);
        EXPECT_TRUE(layout);
        return layout ? std::make_unique<VirtualKeyboardDesktopInput>(keyboard, std::move(*layout), m_x11,
                                                                      nullptr, userKeys)
                      : nullptr;
    }

    // Starts the field and taps the key until it has the keyboard; what the key typed there, empty
    // when it never got the keyboard.
    QString startFocusedField(VirtualKeyboard& keyboard, quint16 key)
    {
        if (!m_field.start(m_sway->clientEnvironment())) {
            ADD_FAILURE() << "the text field did not start: " << m_field.errors().toStdString();
            return {};
        }
        const QString typed = m_field.tapUntilTyped(keyboard, key);
        EXPECT_FALSE(typed.isEmpty()) << "the field never got the keyboard";
        return typed;
    }

    std::optional<HeadlessSway> m_sway;
    QString m_display;
    NativeTextField m_field;
    FakeDesktopInput m_x11;
};

// The keymap's first layout is Russian: Latin letters come from the second, selected by the
// keyboard itself, and capitals, punctuation and "№" need Shift in theirs. The user's own keyboard
// (another one on the seat) has the second layout switched on and typed last: the text still comes
// out as the application's keyboard selects it.
TEST_F(CompositorVirtualKeyboardTest, ANativeTextFieldReceivesTextOfBothLayoutsWithShift)
{
    const QByteArray keymap = compiledKeymap("ru,us");
    ASSERT_FALSE(keymap.isEmpty());
    ASSERT_TRUE(CompositorVirtualKeyboard::offered(m_display, kSwayAnswerCeiling));
    const std::unique_ptr<CompositorVirtualKeyboard> users = makeKeyboard(keymap);
    const std::unique_ptr<CompositorVirtualKeyboard> keyboard = makeKeyboard(keymap);
    ASSERT_TRUE(users && keyboard);
    ASSERT_TRUE(users->selectLayout(1));
    const QString typed = startFocusedField(*users, KEY_Q);
    ASSERT_FALSE(typed.isEmpty());
    ASSERT_EQ(typed, QString(typed.size(), u'q')) << "the user's keyboard types its second layout";
    const std::unique_ptr<DesktopInput> input = typingOn(*keyboard, keymap);
    ASSERT_TRUE(input);

    const QString text = QStringLiteral("Привет, World! №5 Ёж: {x}");
    typeAll(*input, text);

    EXPECT_EQ(m_field.waitForText(typed + text), typed + text);
    EXPECT_TRUE(m_x11.events.isEmpty()) << "nothing went through the X11 input";
    EXPECT_TRUE(keyboard->isOpen());
}

// A modifier the user holds on their own keyboard is not read with the application's keys: the
// compositor gives the window the modifiers of the keyboard that typed.
TEST_F(CompositorVirtualKeyboardTest, AModifierTheUserHoldsIsNotReadWithTheTypedKeys)
{
    const QByteArray keymap = compiledKeymap("us");
    const std::unique_ptr<CompositorVirtualKeyboard> users = makeKeyboard(keymap);
    const std::unique_ptr<CompositorVirtualKeyboard> keyboard = makeKeyboard(keymap);
    ASSERT_TRUE(users && keyboard);
    const QString typed = startFocusedField(*users, KEY_Q);
    ASSERT_FALSE(typed.isEmpty());
    ASSERT_TRUE(users->key(KEY_LEFTSHIFT, true)) << "the user holds Shift";
    // So the keys need not wait for the user's Shift to go up, though the user's keys show it.
    FakeKeyEventSource usersKeys;
    usersKeys.setHeldModifiers(ModifierKeyMapping::kShiftFlag);
    const std::unique_ptr<DesktopInput> input = typingOn(*keyboard, keymap, &usersKeys);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->heldModifiers(), HeldModifiers::None);
    EXPECT_EQ(VirtualKeyboardPasteKeystrokePoster(*keyboard, nullptr, nullptr, &usersKeys).heldModifiers(),
              HeldModifiers::None);

    typeAll(*input, u"lower case");

    const QString lower = typed + QStringLiteral("lower case");
    EXPECT_EQ(m_field.waitForText(lower), lower);
    // The user's own next key is read with their Shift.
    ASSERT_TRUE(users->key(KEY_Q, true) && users->key(KEY_Q, false));
    EXPECT_EQ(m_field.waitForText(lower + u'Q'), lower + u'Q');
}

// The paste chord on a keymap whose first layout has no Latin V pastes the compositor's clipboard.
TEST_F(CompositorVirtualKeyboardTest, ThePasteChordPastesTheCompositorsClipboardIntoANativeField)
{
    const std::unique_ptr<CompositorVirtualKeyboard> keyboard = makeKeyboard(compiledKeymap("ru,us"));
    ASSERT_TRUE(keyboard);
    const std::unique_ptr<DataControlSelection> clipboard = DataControlSelection::connect(m_display);
    ASSERT_TRUE(clipboard);
    const QString typed = startFocusedField(*keyboard, KEY_A);
    ASSERT_FALSE(typed.isEmpty());
    const QString text = QStringLiteral("Вставлено — pasted");
    clipboard->set({{QStringLiteral("text/plain;charset=utf-8"), text.toUtf8()}});

    VirtualKeyboardPasteKeystrokePoster(*keyboard).postPaste();

    EXPECT_EQ(m_field.waitForText(typed + text), typed + text);
}

// The copy shortcut copies the native field's selection onto the compositor's clipboard.
TEST_F(CompositorVirtualKeyboardTest, TheCopyChordCopiesTheNativeFieldsSelection)
{
    const QByteArray keymap = compiledKeymap("ru,us");
    const std::unique_ptr<CompositorVirtualKeyboard> keyboard = makeKeyboard(keymap);
    ASSERT_TRUE(keyboard);
    const std::unique_ptr<DataControlSelection> clipboard = DataControlSelection::connect(m_display);
    ASSERT_TRUE(clipboard);
    const QString typed = startFocusedField(*keyboard, KEY_A);
    ASSERT_FALSE(typed.isEmpty());
    const std::unique_ptr<DesktopInput> input = typingOn(*keyboard, keymap);
    ASSERT_TRUE(input);
    typeAll(*input, u"Скопировано, copied!");
    const QString text = typed + QStringLiteral("Скопировано, copied!");
    ASSERT_EQ(m_field.waitForText(text), text);
    ASSERT_TRUE(input->pressKeys({XKB_KEY_Control_L}, XKB_KEY_a)) << "select all";
    FakeActiveWindowTracker front;
    ActiveWindowInfo editor;
    editor.wmClassName = QStringLiteral("kestro-test-text-client");
    front.setActiveWindow(editor);

    VirtualKeyboardCopyChordSender(*keyboard, front).sendCopyChord();

    const QString mime = QStringLiteral("text/plain;charset=utf-8");
    EXPECT_TRUE(QTest::qWaitFor([&] { return clipboard->formats().contains(mime); }, kKeyboardTestCeilingMs));
    const std::optional<QByteArray> copied = clipboard->read(mime, QDeadlineTimer(kKeyboardTestCeilingMs));
    ASSERT_TRUE(copied);
    EXPECT_EQ(QString::fromUtf8(*copied), text);
}

TEST_F(CompositorVirtualKeyboardTest, AKeymapThatDoesNotCompileMakesNoKeyboard)
{
    auto made =
        CompositorVirtualKeyboard::create(QByteArrayLiteral("xkb_keymap {"), m_display, kSwayAnswerCeiling);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), CompositorVirtualKeyboard::Failure::BadKeymap);
}

// The compositor ending mid-session closes the keyboard with its reason: a key afterwards is
// refused, never sent into a broken connection.
TEST_F(CompositorVirtualKeyboardTest, TheCompositorGoingAwayClosesTheKeyboardWithItsReason)
{
    const std::unique_ptr<CompositorVirtualKeyboard> keyboard = makeKeyboard(compiledKeymap("us"));
    ASSERT_TRUE(keyboard);
    QSignalSpy closed(keyboard.get(), &CompositorVirtualKeyboard::closed);

    m_sway.reset();
    const QDeadlineTimer deadline(kKeyboardTestCeilingMs);
    while (keyboard->isOpen() && !deadline.hasExpired()) {
        keyboard->key(KEY_A, true);
        keyboard->key(KEY_A, false);
        QTest::qWait(20);
    }

    EXPECT_FALSE(keyboard->isOpen());
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed.first().first().value<CompositorVirtualKeyboard::Failure>(),
              CompositorVirtualKeyboard::Failure::ConnectionLost);
    EXPECT_EQ(keyboard->failure(), CompositorVirtualKeyboard::Failure::ConnectionLost);
    EXPECT_FALSE(keyboard->key(KEY_A, true));
    EXPECT_FALSE(keyboard->selectLayout(0));
}

TEST(CompositorVirtualKeyboardRefusalTest, NoKeyboardWhereTheCompositorOffersNoProtocolRefusesItOrNoneAnswers)
{
    const QByteArray keymap = compiledKeymap("us");
    {
        SeatOnlyCompositor compositor;
        ASSERT_TRUE(compositor.isListening());
        EXPECT_FALSE(CompositorVirtualKeyboard::offered(compositor.socket(), kSwayAnswerCeiling));
        auto made = CompositorVirtualKeyboard::create(keymap, compositor.socket(), kSwayAnswerCeiling);
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error(), CompositorVirtualKeyboard::Failure::NoManager);
        EXPECT_EQ(CompositorVirtualKeyboard::describe(made.error()),
                  QStringLiteral("the compositor offers no virtual-keyboard protocol"));
    }
    {
        SeatOnlyCompositor refusing({}, SeatOnlyCompositor::VirtualKeyboards::Refused);
        ASSERT_TRUE(refusing.isListening());
        EXPECT_TRUE(CompositorVirtualKeyboard::offered(refusing.socket(), kSwayAnswerCeiling));
        auto made = CompositorVirtualKeyboard::create(keymap, refusing.socket(), kSwayAnswerCeiling);
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error(), CompositorVirtualKeyboard::Failure::Refused);
    }
    {
        SeatOnlyCompositor refusing({}, SeatOnlyCompositor::VirtualKeyboards::RefusedAtFirstKey);
        ASSERT_TRUE(refusing.isListening());
        auto made = CompositorVirtualKeyboard::create(keymap, refusing.socket(), kSwayAnswerCeiling);
        ASSERT_TRUE(made);
        const std::unique_ptr<CompositorVirtualKeyboard> keyboard = std::move(*made);
        QSignalSpy closed(keyboard.get(), &CompositorVirtualKeyboard::closed);
        EXPECT_TRUE(keyboard->key(KEY_A, true)) << "sent; the compositor answers later";
        ASSERT_TRUE(closed.wait(kKeyboardTestCeilingMs)) << "the compositor's error closes the keyboard";
        EXPECT_EQ(closed.first().first().value<CompositorVirtualKeyboard::Failure>(),
                  CompositorVirtualKeyboard::Failure::Refused);
        EXPECT_FALSE(keyboard->isOpen());
        EXPECT_FALSE(keyboard->key(KEY_A, false));
    }
    const QTemporaryDir nowhere;
    const QString missing = nowhere.filePath(QStringLiteral("wayland-none"));
    EXPECT_FALSE(CompositorVirtualKeyboard::offered(missing));
    auto made = CompositorVirtualKeyboard::create(keymap, missing);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), CompositorVirtualKeyboard::Failure::NoCompositor);
}

} // namespace
