/*
 * Reads, checks and replaces a coding agent's settings file, answering with a ready sentence for
 * the user when something stands in the way. `read` gives the bytes to plan from,
 * `roundTripProblem` scans JSON for content a parse and rewrite would alter, and `write` repeats
 * the permission check of `leftAloneProblem` before it touches the disk. In `write` the order is
 * backup, reading the mode, new content, restoring the mode, so a failure up to the replacement
 * leaves the old file in place. The functions share no state; the bytes for the backup come from
 * the caller.
 */
#include "Services/CodingAgents/Hooks/HookSettingsFile.h"

#include "Platform/PrivateFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HookSettingsFile {

namespace {

// 2^53: every integer up to it is exact in a double.
constexpr quint64 kExactIntegers = 9007199254740992ULL;

QString shown(const QString& path)
{
    return QFileInfo(path).fileName();
}

bool mayWrite(const QByteArray& name)
{
    // AT_EACCESS asks for the effective user, the one the later writes run as; plain access()
    // would ask for the real one.
    return ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0;
}

// Whether the folder holding `path` takes new files and renames: a write puts its new file (and
// the backup) beside the old one and renames it over, so a folder that is read-only, mounted
// read-only or immutable cannot take the change even where the file itself could be written.
bool folderTakesNewFiles(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // Making or renaming an entry in a folder needs both write and search permission on it.
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

QString writeFailure(const QString& path, const PrivateFile::Error& error)
{
    if (error.failure == PrivateFile::Failure::NoSpace) {
        return QCoreApplication::translate("HookSettingsFile",
                                           "Не удалось записать %1: диск заполнен; файл остался прежним")
            .arg(path);
    }
    return QCoreApplication::translate("HookSettingsFile",
                                       "Не удалось записать %1; файл остался прежним (%2)")
        .arg(path, error.describe());
}

// An integer literal that a double cannot hold exactly.
bool isInexactInteger(QByteArrayView number)
{
    // A fraction or an exponent makes it no integer literal, so such numbers pass unchecked.
    if (number.contains('.') || number.contains('e') || number.contains('E')) {
        return false;
    }
    const QByteArrayView digits = number.startsWith('-') ? number.sliced(1) : number;
    // 2^53 has 16 digits, so anything longer is beyond it and is refused without parsing.
    if (digits.size() > 16) {
        return true;
    }
    bool ok = false;
    const quint64 value = QByteArray(digits.data(), digits.size()).toULongLong(&ok);
    // 9007199254740992 passes, 9007199254740993 does not: a double would round it to its
    // neighbour.
    return !ok || value > kExactIntegers;
}

// Reads one string token starting at the opening quote; returns the index after its closing quote.
qsizetype skipString(const QByteArray& json, qsizetype at, QByteArray* raw)
{
    qsizetype i = at + 1;
    while (i < json.size() && json.at(i) != '"') {
        i += json.at(i) == '\\' ? 2 : 1;
    }
    if (raw) {
        *raw = json.mid(at + 1, i - at - 1);
    }
    // For an unclosed string the result lies beyond the end, which stops the caller's bounded
    // loops.
    return i + 1;
}

} // namespace

Result<std::optional<QByteArray>, QString> read(const QString& path)
{
    // exists() follows links, so a link whose target is gone looks absent; the isSymLink test
    // sends it on to the real read instead.
    if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path)) {
        return std::optional<QByteArray>();
    }
    const auto bytes = PrivateFile::read(path, maxBytes, PrivateFile::Links::follow);
    if (bytes) {
        return std::optional(*bytes);
    }
    switch (bytes.error().failure) {
    case PrivateFile::Failure::Missing:
        return std::optional<QByteArray>();
    case PrivateFile::Failure::NotRegular:
        return makeError(
            QCoreApplication::translate("HookSettingsFile", "%1 — не обычный файл; Kestro его не трогает")
                .arg(shown(path)));
    case PrivateFile::Failure::TooLarge:
        return makeError(
            QCoreApplication::translate("HookSettingsFile", "%1 больше 8 МБ; Kestro его не трогает")
                .arg(shown(path)));
    default:
        return makeError(
            QCoreApplication::translate("HookSettingsFile", "%1 не читается; Kestro его не трогает")
                .arg(shown(path)));
    }
}

std::optional<QString> leftAloneProblem(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    // stat follows links, so owner and mode are those of the target. A missing file is no problem
    // here, since there is nothing to protect.
    if (::stat(name.constData(), &info) != 0) {
        return std::nullopt;
    }
    // Root passes access checks whatever the mode says, so the owner's write bit is tested on its
    // own to respect a file made read-only.
    const bool ours = info.st_uid == ::geteuid() && (info.st_mode & S_IWUSR) != 0;
    // The backup goes beside the path, the new file beside a link's target.
    if (ours && mayWrite(name) && folderTakesNewFiles(path) &&
        folderTakesNewFiles(QFileInfo(path).canonicalFilePath())) {
        return std::nullopt;
    }
    return QCoreApplication::translate(
               "HookSettingsFile", "%1 только для чтения — Kestro его не меняет; хук можно вписать вручную")
        .arg(shown(path));
}

std::optional<QString> roundTripProblem(const QByteArray& json)
{
    // One set of keys per open object; none for an open array.
    QList<std::optional<QSet<QByteArray>>> open;
    for (qsizetype i = 0; i < json.size();) {
        const char c = json.at(i);
        if (c == '"') {
            QByteArray raw;
            i = skipString(json, i, &raw);
            // A string is a key when a colon follows it, blanks aside, inside an object; in ["a",
            // "a"] the repeats are plain values and pass.
            qsizetype next = i;
            while (next < json.size() && QByteArrayView(" \t\r\n").contains(json.at(next))) {
                ++next;
            }
            const bool key = next < json.size() && json.at(next) == ':' && !open.isEmpty() && open.last();
            if (key) {
                QSet<QByteArray>& keys = *open.last();
                if (keys.contains(raw)) {
                    return QCoreApplication::translate("HookSettingsFile", "в файле ключ «%1» повторяется")
                        .arg(QString::fromUtf8(raw));
                }
                keys.insert(raw);
            }
            continue;
        }
        if (c == '{' || c == '[') {
            open.append(c == '{' ? std::optional(QSet<QByteArray>()) : std::nullopt);
        } else if ((c == '}' || c == ']') && !open.isEmpty()) {
            open.removeLast();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // Takes the whole literal in one go, so the digits of 1.5e3 are not judged piece by
            // piece.
            qsizetype end = i + 1;
            while (end < json.size() && QByteArrayView("0123456789.eE+-").contains(json.at(end))) {
                ++end;
            }
            if (isInexactInteger(QByteArrayView(json).sliced(i, end - i))) {
                return QCoreApplication::translate("HookSettingsFile",
                                                   "в файле есть целые числа длиннее, чем сохранятся точно");
            }
            i = end;
            continue;
        }
        ++i;
    }
    return std::nullopt;
}

std::optional<QString> write(const QString& path, const std::optional<QByteArray>& before,
                             const QByteArray& content)
{
    if (std::optional<QString> readOnly = leftAloneProblem(path)) {
        return readOnly;
    }
    const QFileInfo info(path);
    if (before) {
        // The copy must be saved before the file is replaced; if it cannot be, nothing else is
        // done.
        const QString backup = path + QStringLiteral(".kestro-backup");
        if (const auto saved = PrivateFile::write(backup, *before); !saved) {
            return QCoreApplication::translate("HookSettingsFile",
                                               "Не удалось сохранить копию %1; файл остался прежним")
                .arg(backup);
        }
    }
    // A link (a dotfile manager's) stays a link: its target gets the new text.
    const QString target = info.isSymLink() ? info.canonicalFilePath() : path;
    // Read before the replacement, while the old file still holds the mode; a new file has none to
    // restore.
    const std::optional<QFile::Permissions> mode =
        before ? std::optional(QFile::permissions(target)) : std::nullopt;
    if (const auto written = PrivateFile::write(target, content); !written) {
        return writeFailure(path, written.error());
    }
    if (mode) {
        QFile::setPermissions(target, *mode);
    }
    return std::nullopt;
}

} // namespace HookSettingsFile
