#include "CompiledKeymap.h"
#include "HeadlessSway.h"
#include "Platform/Wayland/CompositorVirtualKeyboard.h"
#include "ReportingProgram.h"
#include "VirtualPointer.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <linux/input-event-codes.h>

// The companion's island on a wlroots desktop as a Sway user meets it: a headless Sway with XWayland,
// the island an X window of its own process with the overlay hints the application gives a wlroots
// session (its overlays unmanaged), a native Wayland text field in front, and the user's mouse and
// keyboard on the compositor's seat.
// A namespace of its own: this file shares a batch with the folder's other suites.
namespace IslandKeyboardOnSway {

namespace {

constexpr int kCeilingMs = 30000;
constexpr int kTapAttempts = 10;
constexpr int kTapAttemptMs = 3000;
constexpr QSize kLayout{1280, 720};
constexpr int kClickSpacing = 40;

class IslandKeyboardOnSwayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HeadlessSway::installed() || !HeadlessWlroots::xwaylandInstalled()) {
            GTEST_SKIP() << "sway, xwayland or xhost is not installed (scripts/setup-deps installs them)";
        }
        const std::optional<QString> failed = m_sway.start();
        ASSERT_FALSE(failed) << failed->toStdString();
        const QString display = m_sway.clientEnvironment().value(QStringLiteral("WAYLAND_DISPLAY"));
        auto keyboard = CompositorVirtualKeyboard::create(compiledKeymap("us"), display,
                                                          std::chrono::milliseconds(kCeilingMs));
        ASSERT_TRUE(keyboard) << CompositorVirtualKeyboard::describe(keyboard.error()).toStdString();
        m_keyboard = std::move(*keyboard);
        m_pointer = VirtualPointer::create(display, kLayout);
        ASSERT_TRUE(m_pointer) << "the compositor took no virtual pointer";

        ASSERT_TRUE(m_native.start(KESTRO_TEST_TEXT_CLIENT, m_sway.clientEnvironment()));
        // The field is shown before the compositor hands it the keyboard.
        ASSERT_TRUE(tapUntil(m_native, KEY_A, QStringLiteral("a"))) << m_native.errors().toStdString();

        QProcessEnvironment x11 = QProcessEnvironment::systemEnvironment();
        x11.remove(QStringLiteral("WAYLAND_DISPLAY"));
        x11.insert(QStringLiteral("DISPLAY"), m_sway.xDisplay());
        x11.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_x11 = x11;
        ASSERT_TRUE(m_island.start(KESTRO_TEST_ISLAND, x11));
        ASSERT_TRUE(m_island.waitFor([&] { return m_island.frameOf(QStringLiteral("island")).has_value(); }))
            << m_island.errors().toStdString();
    }

    void tap(quint16 key)
    {
        m_keyboard->key(key, true);
        m_keyboard->key(key, false);
    }

    // Taps the key until the program's text is the one given; keys tapped before its window got the
    // keyboard went elsewhere.
    bool tapUntil(ReportingProgram& program, quint16 key, const QString& text)
    {
        for (int attempt = 0; attempt < kTapAttempts && program.text() != text; ++attempt) {
            tap(key);
            program.waitFor([&] { return program.text() == text; }, kTapAttemptMs);
        }
        return program.text() == text;
    }

    // The pointer over the island opens it and shows the field; the field's centre once the island,
    // growing, holds it.
    std::optional<QPoint> openIsland()
    {
        const std::optional<QRect> island = m_island.frameOf(QStringLiteral("island"));
        const auto fieldShown = [&] {
            const std::optional<QRect> field = m_island.frameOf(QStringLiteral("field"));
            const std::optional<QRect> grown = m_island.frameOf(QStringLiteral("island"));
            return field && grown && grown->contains(*field);
        };
        if (!island || !m_pointer->moveTo(island->center()) || !m_island.waitFor(fieldShown)) {
            return std::nullopt;
        }
        return m_island.frameOf(QStringLiteral("field"))->center();
    }

    // Clicks into the island's field, this far right of its centre, and taps the key until the field
    // shows what it typed. Clicks in a row land apart: two at one place read as a double click.
    void clickIntoField(quint16 key, const QString& typed, int offset = 0)
    {
        // The compositor sends the click where it last sent the pointer: to the island once it
        // knows the island's new size there. Before, the island saw no move there (it may even
        // have seen the pointer leave as the compositor raised another X window over it, and
        // closed): it is opened again and the pointer comes again from aside.
        std::optional<QPoint> at;
        const auto reached = [&] {
            const QJsonArray pointer = m_island.latest(QStringLiteral("pointer")).toArray();
            return at && pointer.size() == 2 && QPoint(pointer[0].toInt(), pointer[1].toInt()) == *at;
        };
        for (int attempt = 0; attempt < kTapAttempts && !reached(); ++attempt) {
            const std::optional<QPoint> field = openIsland();
            ASSERT_TRUE(field) << "the island showed no field under the pointer";
            at = *field + QPoint(offset, 0);
            ASSERT_TRUE(m_pointer->moveTo(*at + QPoint(0, 1)) && m_pointer->moveTo(*at));
            m_island.waitFor(reached, kTapAttemptMs);
        }
        ASSERT_TRUE(reached()) << "the pointer did not reach the island's field";
        ASSERT_TRUE(m_pointer->click());
        ASSERT_TRUE(m_island.waitFor([&] { return m_island.latest(QStringLiteral("keyboard")).toBool(); }))
            << "the click did not give the field the keyboard: " << m_island.errors().toStdString();
        ASSERT_TRUE(tapUntil(m_island, key, typed))
            << "the field got no key: " << m_island.text().toStdString() << m_island.errors().toStdString();
    }

    HeadlessSway m_sway{HeadlessSway::XWayland::Enabled};
    std::unique_ptr<CompositorVirtualKeyboard> m_keyboard;
    std::unique_ptr<VirtualPointer> m_pointer;
    QProcessEnvironment m_x11;
    ReportingProgram m_native;
    ReportingProgram m_island;
};

} // namespace

// The island shows and opens under the pointer without taking the keyboard; a click into its field
// gives the field the keyboard, and the field letting it go (Escape, Return sending the message, the
// pointer leaving the island) gives it back to the native window.
TEST_F(IslandKeyboardOnSwayTest, TheFieldHasTheKeyboardFromTheClickUntilItLetsItGo)
{
    ASSERT_TRUE(openIsland()) << "the island showed no field under the pointer";
    tap(KEY_B);
    ASSERT_TRUE(m_native.waitFor([&] { return m_native.text() == QLatin1String("ab"); }))
        << "the island took the keyboard without a click: " << m_island.text().toStdString();
    EXPECT_TRUE(m_island.text().isEmpty());

    const QPoint away{kLayout.width() / 4, kLayout.height() * 3 / 4};
    const struct
    {
        const char* name;
        std::function<void()> letGo;
        QString left;
        QString sent;
    } lettingGo[] = {
        {"Escape", [&] { tap(KEY_ESC); }, QStringLiteral("cd"), {}},
        {"Return", [&] { tap(KEY_ENTER); }, {}, QStringLiteral("cdcd")},
        {"the pointer leaving", [&] { ASSERT_TRUE(m_pointer->moveTo(away)); }, QStringLiteral("cd"),
         QStringLiteral("cdcd")},
    };
    int offset = 0;
    for (const auto& way : lettingGo) {
        SCOPED_TRACE(way.name);
        const QString before = m_island.text();
        ASSERT_NO_FATAL_FAILURE(clickIntoField(KEY_C, before + QLatin1Char('c'), offset));
        offset += kClickSpacing;
        const QString native = m_native.text();
        tap(KEY_D);
        ASSERT_TRUE(m_island.waitFor([&] { return m_island.text() == before + QLatin1String("cd"); }))
            << m_island.text().toStdString();

        way.letGo();
        ASSERT_TRUE(m_island.waitFor([&] { return !m_island.latest(QStringLiteral("keyboard")).toBool(); }));
        EXPECT_TRUE(tapUntil(m_native, KEY_E, native + QLatin1Char('e')))
            << "the native window did not get the keyboard back: " << m_native.text().toStdString();
        EXPECT_EQ(m_island.text(), way.left);
        EXPECT_EQ(m_island.latest(QStringLiteral("sent")).toString(), way.sent);
        EXPECT_EQ(m_native.text(), native + QLatin1Char('e'))
            << "a key of the field reached the native window";
    }
}

// With an X window in front, the click into the field takes the keyboard from it and Escape gives it
// back to that window.
TEST_F(IslandKeyboardOnSwayTest, TheKeyboardGoesBackToTheXWindowThatHadIt)
{
    ReportingProgram x11Field;
    ASSERT_TRUE(x11Field.start(KESTRO_TEST_TEXT_CLIENT, m_x11));
    // Mapped, the X window has the keyboard.
    ASSERT_TRUE(tapUntil(x11Field, KEY_A, QStringLiteral("a")));
    ASSERT_NO_FATAL_FAILURE(clickIntoField(KEY_C, QStringLiteral("c")));
    EXPECT_EQ(x11Field.text(), QStringLiteral("a"));

    tap(KEY_ESC);
    ASSERT_TRUE(m_island.waitFor([&] { return !m_island.latest(QStringLiteral("keyboard")).toBool(); }));
    EXPECT_TRUE(tapUntil(x11Field, KEY_B, QStringLiteral("ab")))
        << "the X window did not get the keyboard back";
    EXPECT_EQ(m_island.text(), QStringLiteral("c"));
}
// An X window under the island's field, which the compositor raises above every other X window, the
// island too, as it gives it the keyboard: once as it opens after the island, again each time the
// field gives the keyboard back. Each click into the field reaches the field, and the keys typed
// there arrive in it, not in the X window.
TEST_F(IslandKeyboardOnSwayTest, ClicksReachTheFieldOverTheXWindowTheCompositorFocused)
{
    ReportingProgram x11Field;
    ASSERT_TRUE(x11Field.start(KESTRO_TEST_TEXT_CLIENT, m_x11));
    ASSERT_TRUE(tapUntil(x11Field, KEY_A, QStringLiteral("a")));
    // Floating over the whole output, as a dialog or a floating main window may be.
    const std::optional<QString> failed = m_sway.command(
        QStringLiteral("[class=\"kestro-test-text-client\"] floating enable, border none, resize set %1 %2, "
                       "move position 0 0")
            .arg(kLayout.width())
            .arg(kLayout.height()));
    ASSERT_FALSE(failed) << failed->toStdString();
    const std::optional<QPoint> field = openIsland();
    ASSERT_TRUE(field) << "the island showed no field under the pointer";
    ASSERT_TRUE(x11Field.waitFor([&] {
        return x11Field.frameOf(QStringLiteral("frame")).value_or(QRect()).contains(*field);
    })) << "the X window is not under the field";

    QString typed;
    QString x11Typed = x11Field.text();
    for (int hold = 0; hold < 3; ++hold) {
        SCOPED_TRACE(hold);
        typed += QLatin1Char('c');
        ASSERT_NO_FATAL_FAILURE(clickIntoField(KEY_C, typed, hold * kClickSpacing));
        tap(KEY_ESC);
        ASSERT_TRUE(m_island.waitFor([&] { return !m_island.latest(QStringLiteral("keyboard")).toBool(); }));
        x11Typed += QLatin1Char('b');
        ASSERT_TRUE(tapUntil(x11Field, KEY_B, x11Typed)) << "the X window did not get the keyboard back";
        EXPECT_EQ(m_island.text(), typed);
    }
}

// An X window that opens while the field has the keyboard gets it, as the compositor gives every new
// window: none of its keys reach the field, which lets the keyboard go.
TEST_F(IslandKeyboardOnSwayTest, AnXWindowOpeningTakesTheKeyboardFromTheField)
{
    ASSERT_NO_FATAL_FAILURE(clickIntoField(KEY_C, QStringLiteral("c")));
    ReportingProgram x11Field;
    ASSERT_TRUE(x11Field.start(KESTRO_TEST_TEXT_CLIENT, m_x11));
    // Keys tapped before the window is there still go to the field.
    ASSERT_TRUE(tapUntil(x11Field, KEY_A, QStringLiteral("a"))) << "the new X window got no key";
    EXPECT_TRUE(m_island.waitFor([&] { return !m_island.latest(QStringLiteral("keyboard")).toBool(); }))
        << "the field still holds the keyboard";
    const QString field = m_island.text();
    EXPECT_TRUE(tapUntil(x11Field, KEY_B, QStringLiteral("ab")));
    EXPECT_EQ(m_island.text(), field) << "a key of the new window reached the field";
}

} // namespace IslandKeyboardOnSway
