#pragma once

#include <QString>

// The kestro:// handler that scripts/run registers for a build folder (the user's
// io.kestro.Kestro.Devel.desktop, the default handler of the scheme in mimeapps.list) outlives the
// folder. Desktops that read TryExec pass over it once its program is gone, but xdg-open outside a
// desktop session does not: any Kestro that starts removes such an entry, and the user's choice of
// it, so the installed package's entry takes the addresses again. Earlier versions of scripts/run
// wrote their entry under the package's own id, without TryExec; once its build folder is gone that
// one hides the package's entry from xdg-open, and it goes too.
namespace BuildSchemeEntry {

inline constexpr auto kId = "io.kestro.Kestro.Devel.desktop";
inline constexpr auto kPackageId = "io.kestro.Kestro.desktop";

// `dataHome` and `configHome` are the user's XDG folders. True when an entry was removed.
bool removeIfGone(const QString& dataHome, const QString& configHome);
// The user's entry of the package's id, when it starts a build folder's program
// (<clone>/build/<preset>/src/App/kestro) that is gone. Any other entry of that id stays, and so
// does the user's choice of the id: the package's entry answers to it. True when it was removed.
bool removeBuildShadowIfGone(const QString& dataHome);
// Both in the user's own folders.
bool removeIfGone();

} // namespace BuildSchemeEntry
