/*
 * Runs a table of window-class string lists through TerminalWindowClass::matches and checks each
 * verdict, printing the joined list when one is wrong.
 */
#include "Platform/TerminalWindowClass.h"

#include <gtest/gtest.h>

TEST(TerminalWindowClassTest, TerminalsAreKnownByEitherWmClassString)
{
    // The false rows matter as much as the true ones: "terminal-notes" has the word terminal in it
    // and still must not match, and an empty list gives false.
    const std::vector<std::pair<QStringList, bool>> cases = {
        {{"xterm", "XTerm"}, true},
        {{"gnome-terminal-server", "Gnome-terminal"}, true},
        {{"konsole", "konsole"}, true},
        {{"Alacritty", "Alacritty"}, true},
        {{"kitty", "kitty"}, true},
        {{"st-256color", "st-256color"}, true},
        {{"org.wezfurlong.wezterm", "org.wezfurlong.wezterm"}, true},
        {{"Navigator", "firefox"}, false},
        {{"gedit", "Gedit"}, false},
        {{"kestro_paste_tests", "kestro_paste_tests"}, false},
        {{"terminal-notes", "TerminalNotes"}, false},
        {{}, false},
    };
    for (const auto& [windowClass, terminal] : cases) {
        EXPECT_EQ(TerminalWindowClass::matches(windowClass), terminal)
            << windowClass.join(QLatin1Char('/')).toStdString();
    }
}
