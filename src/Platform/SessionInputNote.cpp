/*
 * Turns the capability flags into sentences for the user. Two families work side by side: text()
 * and pasteText() explain what is blocked, testing causes in a fixed order and giving the first
 * that fits, while road() and keyRoad() name the route that SessionCapabilities picked.
 * overlayNotice() stands apart and looks at Qt's platform as well. Nothing is stored, so a
 * sentence is as current as the capabilities passed in.
 */
#include "Platform/SessionInputNote.h"

#include <QCoreApplication>

namespace SessionInputNote {

namespace {

// Outside a Wayland session: the X11 session that is missing, or what its X server lacks for the
// paste (and, with `keys`, for seeing the key in every application).
QString x11Text(const SessionCapabilities& capabilities, bool keys)
{
    // An Unknown session gets this sentence too, even with a display.
    if (capabilities.sessionType != SessionCapabilities::SessionType::X11 || !capabilities.x11Display) {
        // The Russian text is itself the lookup key for translations, here and below: rewording it
        // detaches the existing ones, and without a translation it is shown as it stands.
        return QCoreApplication::translate("SessionInputNote", "Нужен сеанс X11");
    }
    // One obstacle is named at a time: a server lacking both extensions is reported for XTEST
    // first, and for XInput 2 once that is solved.
    if (!capabilities.xTest) {
        return QCoreApplication::translate("SessionInputNote",
                                           "На X-сервере нет расширения XTEST: без него Kestro не вставляет "
                                           "текст в другие приложения. Запустите X-сервер с XTEST");
    }
    if (keys && !capabilities.xInput2) {
        return QCoreApplication::translate("SessionInputNote",
                                           "На X-сервере нет расширения XInput 2: без него Kestro не видит "
                                           "клавишу в других приложениях. Запустите X-сервер с XInput 2");
    }
    return {};
}

} // namespace

QString text(const SessionCapabilities& capabilities)
{
    if (capabilities.canSynthesizeInput() && capabilities.canObserveKeys()) {
        return {};
    }
    if (!capabilities.isWayland()) {
        return x11Text(capabilities, true);
    }
    // A declined portal matters only if evdev can't step in. With globalShortcutsPortal 1,
    // globalShortcutsDeclined true and evdevReadable false, keyRoute() is None and this sentence
    // is given; with evdevReadable true the key is seen and the paste is looked at instead.
    if (!capabilities.canObserveKeys() && capabilities.globalShortcutsDeclined) {
        return QCoreApplication::translate("SessionInputNote",
                                           "Рабочий стол не дал глобальную клавишу: разрешите её в его "
                                           "настройках или вступите в группу input и войдите в сеанс заново");
    }
    if (!capabilities.canObserveKeys()) {
        return QCoreApplication::translate("SessionInputNote",
                                           "Клавиша видна только в окнах X11: вступите в группу input и "
                                           "войдите в сеанс заново");
    }
    // The key is seen by now, so it must be the paste that failed the first test.
    return pasteText(capabilities);
}

QString pasteText(const SessionCapabilities& capabilities)
{
    // Under Wayland this function returns a sentence even when the paste works, so an empty answer
    // is no test for it; canSynthesizeInput() is. With virtualKeyboardLost true but XTEST present,
    // typingRoute() is X11 and text() can be empty, while this still reports the lost keyboard.
    if (!capabilities.isWayland()) {
        return x11Text(capabilities, false);
    }
    if (capabilities.virtualKeyboardProtocol && capabilities.virtualKeyboardLost) {
        return QCoreApplication::translate("SessionInputNote",
                                           "Композитор закрыл виртуальную клавиатуру Kestro: "
                                           "перезапустите Kestro, чтобы снова вставлять текст в "
                                           "другие приложения");
    }
    if (capabilities.remoteDesktopDeclined) {
        return QCoreApplication::translate("SessionInputNote",
                                           "Рабочий стол не разрешил вставку текста в другие приложения: "
                                           "разрешите её, когда он спросит при следующем запуске");
    }
    // Reached when no keyboard was lost or declined.
    return QCoreApplication::translate("SessionInputNote",
                                       "Вставка текста в другие приложения требует XWayland");
}

namespace {

QString typingRoad(const SessionCapabilities& capabilities)
{
    // There is no default case, so a compiler can warn when a new route has no sentence. X11 and
    // None share the one after the switch.
    switch (capabilities.typingRoute()) {
    case SessionCapabilities::TypingRoute::RemoteDesktopPortal:
        return QCoreApplication::translate(
            "SessionInputNote",
            "Специальные возможности и портал рабочего стола — чтобы Kestro ставил текст туда, где курсор");
    case SessionCapabilities::TypingRoute::VirtualKeyboardProtocol:
        return QCoreApplication::translate("SessionInputNote",
                                           "Специальные возможности и виртуальная клавиатура композитора — "
                                           "чтобы Kestro ставил текст туда, где курсор");
    case SessionCapabilities::TypingRoute::Uinput:
        return QCoreApplication::translate("SessionInputNote",
                                           "Специальные возможности и виртуальная клавиатура /dev/uinput — "
                                           "чтобы Kestro ставил текст туда, где курсор");
    case SessionCapabilities::TypingRoute::X11:
    case SessionCapabilities::TypingRoute::None:
        break;
    }
    return QCoreApplication::translate(
        "SessionInputNote",
        "Специальные возможности и сеанс X11 — чтобы Kestro ставил текст туда, где курсор");
}

} // namespace

QString road(const SessionCapabilities& capabilities)
{
    const QString key = keyRoad(capabilities);
    // The separator is added only with a key part, so the sentence doesn't end in a stray ". ".
    return key.isEmpty() ? typingRoad(capabilities) : typingRoad(capabilities) + QStringLiteral(". ") + key;
}

QString keyRoad(const SessionCapabilities& capabilities)
{
    if (!capabilities.isWayland()) {
        return {};
    }
    switch (capabilities.keyRoute()) {
    case SessionCapabilities::KeyRoute::GlobalShortcutsPortal:
        return QCoreApplication::translate("SessionInputNote", "Горячие клавиши через портал рабочего стола");
    case SessionCapabilities::KeyRoute::Evdev:
        return QCoreApplication::translate("SessionInputNote",
                                           "Горячие клавиши через устройства ввода (группа input)");
    // Under Wayland keyRoute() never returns X11; the case is listed to keep the switch complete.
    case SessionCapabilities::KeyRoute::X11:
    case SessionCapabilities::KeyRoute::None:
        break;
    }
    return {};
}

std::optional<Notice> overlayNotice(const SessionCapabilities& capabilities, QStringView platformName)
{
    // Any platform name but "xcb" counts as native windows, an empty one included.
    if (!capabilities.isWayland() || platformName == u"xcb") {
        return std::nullopt;
    }
    return Notice{
        QCoreApplication::translate("SessionInputNote", "Панели Kestro не закрепляются поверх окон"),
        QCoreApplication::translate("SessionInputNote",
                                    "В этом сеансе нет XWayland: индикатор записи и остров "
                                    "открываются как обычные окна там, где их поставит рабочий "
                                    "стол, а вставка текста работает только через портал "
                                    "рабочего стола или виртуальную клавиатуру композитора. "
                                    "Установите XWayland (пакет xwayland) и войдите в сеанс заново")};
}

} // namespace SessionInputNote
