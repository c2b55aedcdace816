#pragma once

#include "Core/Base/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The coding agents' own settings files as the hook installer reads and writes them. A read takes
// only a regular file (through a link, as dotfile managers leave them) of a sane size: a device, a
// pipe or a huge file is refused at once with a sentence for the user instead of hanging or
// filling memory. A write first keeps the old bytes in "<file>.kestro-backup", then replaces the
// file (the target of a link) with one written whole and synced, and gives it back its mode; a
// full disk or any other failure leaves the old file as it was and says so. A file that is not ours
// to write in place (the user made it read-only, another user owns it, or we may not write it; a
// link's target counts) is never written or removed: replacing it would take another user's file
// over as ours. Nor is one whose folder takes no new file (the link's or its target's): the
// change would stop halfway, so it is not begun.
namespace HookSettingsFile {

inline constexpr qint64 maxBytes = 8 * 1024 * 1024;

// The file's bytes, none when it does not exist, or why it is not read.
Result<std::optional<QByteArray>, QString> read(const QString& path);

// The sentence saying the file is left alone because it is read-only for us (its owner may not
// write it, its owner is another user, we may not write it in place, or its folder or its link's
// takes no new file), or none (also when there is no file).
std::optional<QString> leftAloneProblem(const QString& path);

// Why a JSON text would not come back the same once read and written again (numbers beyond what a
// double holds exactly, a key given twice in one object), or none.
std::optional<QString> roundTripProblem(const QByteArray& json);

// Writes `content` over `path`, keeping `before` (the bytes it holds now, none when there is no
// file) as the backup; an error sentence on failure, and for a read-only file.
std::optional<QString> write(const QString& path, const std::optional<QByteArray>& before,
                             const QByteArray& content);

} // namespace HookSettingsFile
