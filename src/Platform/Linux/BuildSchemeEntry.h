#pragma once

#include <QString>

// The kestro:// handler that scripts/run registers for a build folder (the user's
// io.kestro.Kestro.Devel.desktop, the default handler of the scheme in mimeapps.list) outlives the
// folder. Desktops that read TryExec pass over it once its program is gone, but xdg-open outside a
// desktop session does not: any Kestro that starts removes such an entry, and the user's choice of
// it, so the installed package's entry takes the addresses again.
namespace BuildSchemeEntry {

inline constexpr auto kId = "io.kestro.Kestro.Devel.desktop";

// `dataHome` and `configHome` are the user's XDG folders. True when an entry was removed.
bool removeIfGone(const QString& dataHome, const QString& configHome);
// The same in the user's own folders.
bool removeIfGone();

} // namespace BuildSchemeEntry
