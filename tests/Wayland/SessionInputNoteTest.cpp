/*
 * Checks which Russian note SessionInputNote gives for a session, comparing whole strings, so
 * rewording a note means changing the expected text here too. Two tests walk tables: each row is
 * copied over the capabilities from FakeSessionProbe::x11Session(), and the result is compared
 * with the row's text, where an empty one means there is nothing to tell the user. The last test
 * covers overlayNotice(), which also depends on the name of the window platform in use. No
 * desktop, bus or X server is contacted, since the capabilities are plain values filled in by
 * hand.
 */
#include "Platform/SessionInputNote.h"

#include "Platform/FakeX11/FakeSessionProbe.h"

#include <gtest/gtest.h>

namespace {

// The rows cover two separate needs, seeing the key and pasting, and a note is due only when no
// route is left for one of them. For example, shortcuts 1 with declined set gives the refusal
// note, but the same row with evdev set gives none, because the key can still be read from the
// devices.
TEST(SessionInputNoteTest, SaysWhatKeepsTheKeyOrThePasteAndWhatTheUserCanDo)
{
    using Type = SessionCapabilities::SessionType;
    const QString inputGroup = QStringLiteral("Клавиша видна только в окнах X11: вступите в группу input и "
                                              "войдите в сеанс заново");
    const struct
    {
        const char* name;
        Type type;
        // Goes into x11Display, so the plain X11 row sets it as well. When it is false, a Wayland
        // row needs the remote desktop portal or the compositor's keyboard to paste.
        bool xWayland;
        uint shortcuts;
        // Separate from the portal's version: the refused rows keep shortcuts at 1, so a portal
        // that is present but declined gets a different note from one that is absent (0).
        bool declined;
        bool evdev;
        QString note;
        // The fields from here on have defaults, so a row may stop early. Rows are filled by
        // position: a new field belongs at the end, or the existing values shift.
        uint remoteDesktop = 0;
        bool remoteDesktopDeclined = false;
        bool unbound = false;
        bool virtualKeyboard = false;
        // Set together with virtualKeyboard in its row: the loss must win over the protocol still
        // being offered.
        bool virtualKeyboardLost = false;
    } cases[] = {
        {"x11", Type::X11, true, 0, false, false, {}},
        {"no session", Type::Unknown, false, 0, false, false, QStringLiteral("Нужен сеанс X11")},
        {"wayland with the portal", Type::Wayland, true, 1, false, false, {}},
        {"wayland, input group", Type::Wayland, true, 0, false, true, {}},
        {"wayland, neither", Type::Wayland, true, 0, false, false, inputGroup},
        {"wayland, shortcuts refused", Type::Wayland, true, 1, true, false,
         QStringLiteral(
             "Рабочий стол не дал глобальную клавишу: разрешите её в его настройках или вступите в "
             "группу input и войдите в сеанс заново")},
        {"wayland, refused but input group", Type::Wayland, true, 1, true, true, {}},
        {"wayland without XWayland", Type::Wayland, false, 1, false, false,
         QStringLiteral("Вставка текста в другие приложения требует XWayland")},
        {"wayland without XWayland, remote desktop", Type::Wayland, false, 1, false, false, {}, 1},
        {"wayland without XWayland, remote desktop refused", Type::Wayland, false, 1, false, false,
         QStringLiteral("Рабочий стол не разрешил вставку текста в другие приложения: разрешите её, когда он "
                        "спросит при следующем запуске"),
         1, true},
        // XTEST pastes into XWayland's windows, and the permission row says so.
        {"wayland, remote desktop refused", Type::Wayland, true, 1, false, false, {}, 1, true},
        // The application binds them itself: nothing keeps the key.
        {"wayland, shortcuts not bound yet", Type::Wayland, true, 1, false, false, {}, 0, false, true},
        {"wayland without XWayland, the compositor's keyboard",
         Type::Wayland,
         false,
         1,
         false,
         false,
         {},
         0,
         false,
         false,
         true},
        {"wayland, the compositor's keyboard lost", Type::Wayland, false, 1, false, false,
         QStringLiteral("Композитор закрыл виртуальную клавиатуру Kestro: перезапустите Kestro, чтобы снова "
                        "вставлять текст в другие приложения"),
         0, false, false, true, true},
    };
    for (const auto& c : cases) {
        // Built anew for each row, so nothing carries over from the row before. What the table
        // does not set, such as the XTEST and XInput 2 flags, keeps the fake's value.
        SessionCapabilities capabilities = FakeSessionProbe::x11Session();
        capabilities.sessionType = c.type;
        capabilities.x11Display = c.xWayland;
        capabilities.globalShortcutsPortal = c.shortcuts;
        capabilities.globalShortcutsDeclined = c.declined;
        capabilities.evdevReadable = c.evdev;
        capabilities.remoteDesktopPortal = c.remoteDesktop;
        capabilities.remoteDesktopDeclined = c.remoteDesktopDeclined;
        capabilities.globalShortcutsUnbound = c.unbound;
        capabilities.virtualKeyboardProtocol = c.virtualKeyboard;
        capabilities.virtualKeyboardLost = c.virtualKeyboardLost;
        EXPECT_EQ(SessionInputNote::text(capabilities), c.note) << c.name;
    }
}

} // namespace

namespace {

// Without XWayland the overlays are native windows the desktop places: the start says so once.
// An X server without one of the extensions Kestro needs is named for what it lacks: the user is
// in an X11 session already, and "an X11 session is needed" would send them looking for the wrong
// thing. The paste's card says the same as the rows.
TEST(SessionInputNoteTest, AnXServerWithoutAnExtensionIsToldWhichOneIsMissing)
{
    using Type = SessionCapabilities::SessionType;
    const QString noXTest =
        QStringLiteral("На X-сервере нет расширения XTEST: без него Kestro не вставляет текст в "
                       "другие приложения. Запустите X-сервер с XTEST");
    const QString noXInput =
        QStringLiteral("На X-сервере нет расширения XInput 2: без него Kestro не видит клавишу в "
                       "других приложениях. Запустите X-сервер с XInput 2");
    const struct
    {
        const char* name;
        bool display;
        bool xTest;
        bool xInput2;
        // The two columns differ only for a missing XInput 2: the key is not seen, but pasting
        // does not need it, so the card stays empty. With both extensions missing, XTEST is the
        // one named in both.
        QString rows;
        QString card;
        // Last and defaulted, so only the unknown session spells it out. That row has a display
        // and no extensions, yet expects the session note, which therefore comes before the
        // extension notes.
        Type type = Type::X11;
    } cases[] = {
        {"no X server", false, false, false, QStringLiteral("Нужен сеанс X11"),
         QStringLiteral("Нужен сеанс X11")},
        {"no XTEST", true, false, true, noXTest, noXTest},
        {"an unknown session", true, false, false, QStringLiteral("Нужен сеанс X11"),
         QStringLiteral("Нужен сеанс X11"), Type::Unknown},
        {"neither extension", true, false, false, noXTest, noXTest},
        {"no XInput 2", true, true, false, noXInput, {}},
        {"both", true, true, true, {}, {}},
    };
    for (const auto& c : cases) {
        SessionCapabilities capabilities = FakeSessionProbe::x11Session();
        capabilities.sessionType = c.type;
        capabilities.x11Display = c.display;
        capabilities.xTest = c.xTest;
        capabilities.xInput2 = c.xInput2;
        EXPECT_EQ(SessionInputNote::text(capabilities), c.rows) << c.name;
        EXPECT_EQ(SessionInputNote::pasteText(capabilities), c.card) << c.name;
    }
}

TEST(SessionInputNoteTest, AWaylandSessionWithoutXWaylandIsToldWhatTheOverlaysLack)
{
    SessionCapabilities wayland = FakeSessionProbe::x11Session();
    wayland.sessionType = SessionCapabilities::SessionType::Wayland;
    wayland.x11Display = false;
    const auto notice = SessionInputNote::overlayNotice(wayland, u"wayland");
    // Must stop the test on failure, as the notice is dereferenced next.
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title, QStringLiteral("Панели Kestro не закрепляются поверх окон"));
    EXPECT_TRUE(notice->body.contains(QStringLiteral("Установите XWayland (пакет xwayland)")));

    // The same capabilities now give opposite answers by platform name alone, so having XWayland
    // is not enough to silence the notice.
    wayland.x11Display = true;
    EXPECT_FALSE(SessionInputNote::overlayNotice(wayland, u"xcb")) << "the overlays are XWayland's";
    EXPECT_TRUE(SessionInputNote::overlayNotice(wayland, u"wayland")) << "the user chose native windows";
    EXPECT_FALSE(SessionInputNote::overlayNotice(FakeSessionProbe::x11Session(), u"xcb"));
}

} // namespace
