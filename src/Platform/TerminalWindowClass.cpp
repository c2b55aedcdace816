/*
 * Decides from a window's class strings whether it is a terminal or an editor that may contain
 * one. Both checks lowercase each string and look it up in a fixed set, returning true at the
 * first hit; the editor check also accepts a name prefix.
 */
#include "Platform/TerminalWindowClass.h"

#include <QSet>

namespace {

// Entries must be lower case: matches() lowercases the window's name before the lookup, so an
// entry with a capital would never be found. The set is built on the first call and shared
// afterwards.
const QSet<QString>& terminalClasses()
{
    static const QSet<QString> classes = {
        QStringLiteral("xterm"),
        QStringLiteral("uxterm"),
        QStringLiteral("gnome-terminal"),
        QStringLiteral("gnome-terminal-server"),
        QStringLiteral("org.gnome.terminal"),
        QStringLiteral("org.gnome.console"),
        QStringLiteral("org.gnome.ptyxis"),
        QStringLiteral("ptyxis"),
        QStringLiteral("kgx"),
        QStringLiteral("konsole"),
        QStringLiteral("org.kde.konsole"),
        QStringLiteral("xfce4-terminal"),
        QStringLiteral("terminator"),
        QStringLiteral("tilix"),
        QStringLiteral("com.gexperts.tilix"),
        QStringLiteral("alacritty"),
        QStringLiteral("kitty"),
        QStringLiteral("urxvt"),
        QStringLiteral("rxvt"),
        QStringLiteral("st"),
        QStringLiteral("st-256color"),
        QStringLiteral("lxterminal"),
        QStringLiteral("mate-terminal"),
        QStringLiteral("qterminal"),
        QStringLiteral("terminology"),
        QStringLiteral("wezterm"),
        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("foot"),
        QStringLiteral("footclient"),
        QStringLiteral("sakura"),
        QStringLiteral("guake"),
        QStringLiteral("yakuake"),
        QStringLiteral("tilda"),
        QStringLiteral("deepin-terminal"),
        QStringLiteral("cool-retro-term"),
        QStringLiteral("termite"),
        QStringLiteral("io.elementary.terminal"),
        QStringLiteral("com.mitchellh.ghostty"),
        QStringLiteral("ghostty"),
        QStringLiteral("x-terminal-emulator"),
        QStringLiteral("terminal"),
    };
    return classes;
}

// Kept apart from terminalClasses(), so that "code" gives false from matches() and true from
// hostsTerminal(). Lower case is required here too: "Code - OSS" is found as "code - oss".
const QSet<QString>& terminalHostClasses()
{
    static const QSet<QString> classes = {
        QStringLiteral("code"),
        QStringLiteral("code-oss"),
        QStringLiteral("codium"),
        QStringLiteral("vscodium"),
        QStringLiteral("code - oss"),
        QStringLiteral("com.visualstudio.code"),
        QStringLiteral("com.vscodium.codium"),
        QStringLiteral("cursor"),
        QStringLiteral("zed"),
        QStringLiteral("dev.zed.zed"),
    };
    return classes;
}

// JetBrains IDEs name their windows and desktop entries "jetbrains-<product>".
constexpr auto kJetBrainsPrefix = "jetbrains-";

} // namespace

// Whole names are compared, not parts: "XTerm" matches through "xterm", while "xterm-256color"
// does not. An empty list gives false.
bool TerminalWindowClass::matches(const QStringList& windowClass)
{
    for (const QString& name : windowClass) {
        if (terminalClasses().contains(name.toLower())) {
            return true;
        }
    }
    return false;
}

bool TerminalWindowClass::hostsTerminal(const QStringList& windowClass)
{
    for (const QString& name : windowClass) {
        const QString lower = name.toLower();
        // The prefix spares a list of products: "jetbrains-idea" is not in the set but passes the
        // second test.
        if (terminalHostClasses().contains(lower) || lower.startsWith(QLatin1String(kJetBrainsPrefix))) {
            return true;
        }
    }
    return false;
}
