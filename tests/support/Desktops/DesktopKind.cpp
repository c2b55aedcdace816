/*
 * Turns a Desktop value into its name, its missing program or a new session, so a suite can be
 * parameterised by the enum alone. A new desktop needs a case in each switch; a value without one
 * yields an empty result, which for makeDesktop() is a null pointer.
 */
#include "DesktopKind.h"

#include "GnomeDesktop.h"
#include "PlasmaDesktop.h"
#include "XfceDesktop.h"

const char* nameOf(Desktop desktop)
{
    switch (desktop) {
    case Desktop::Xfce:
        return "Xfce";
    case Desktop::Gnome:
        return "GnomeShell";
    case Desktop::Plasma:
        return "KdePlasma";
    }
    return "";
}

void PrintTo(Desktop desktop, std::ostream* out)
{
    *out << nameOf(desktop);
}

// GoogleTest takes only letters, digits and underscores here and wants each name unique, which
// binds the strings in nameOf().
std::string caseName(const ::testing::TestParamInfo<Desktop>& info)
{
    return nameOf(info.param);
}

QString missingProgram(Desktop desktop)
{
    switch (desktop) {
    case Desktop::Xfce:
        return XfceDesktop::missingProgram();
    case Desktop::Gnome:
        return GnomeDesktop::missingProgram();
    case Desktop::Plasma:
        return PlasmaDesktop::missingProgram();
    }
    return {};
}

std::unique_ptr<DesktopSession> makeDesktop(Desktop desktop)
{
    switch (desktop) {
    case Desktop::Xfce:
        return std::make_unique<XfceDesktop>();
    case Desktop::Gnome:
        return std::make_unique<GnomeDesktop>();
    case Desktop::Plasma:
        return std::make_unique<PlasmaDesktop>();
    }
    return {};
}
