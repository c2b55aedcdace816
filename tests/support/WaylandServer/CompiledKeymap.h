#pragma once

#include <QByteArray>

// The XKB text of the keymap libxkbcommon compiles from the system's keyboard data for the
// "evdev" rules and the "pc105" model, as a compositor configured with these names gives it to
// its clients: layouts and variants comma-separated ("ru,us"), options as setxkbmap takes them.
// Empty when they do not compile.
QByteArray compiledKeymap(const char* layouts, const char* variants = "", const char* options = "");
