#include "Features/VoiceLayerHUD/ContextSectionText.h"

#include "Core/Base/GraphemeCount.h"

#include <QStringDecoder>

namespace ContextSectionText {

namespace {

std::optional<QString> nonEmpty(const std::optional<QString>& text)
{
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    return text;
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9') {
        return c.unicode() - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c.unicode() - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c.unicode() - u'A' + 10;
    }
    return -1;
}

} // namespace

QString abbreviated(const QString& path, const QString& home)
{
    if (home.isEmpty() || home == QLatin1String("/")) {
        return path;
    }
    if (path == home) {
        return QStringLiteral("~");
    }
    if (path.startsWith(home + u'/')) {
        return u'~' + path.mid(home.size());
    }
    return path;
}

std::optional<QString> percentDecoded(const QString& text)
{
    QByteArray bytes;
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes.append(utf8[i]);
            continue;
        }
        if (i + 2 >= utf8.size()) {
            return std::nullopt;
        }
        const int high = hexValue(QChar(utf8[i + 1]));
        const int low = hexValue(QChar(utf8[i + 2]));
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return decoded;
}

QString timeOfDay(const QDateTime& at)
{
    return at.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QString> application(const ContextSnapshot& snapshot)
{
    QStringList parts;
    if (const auto name = nonEmpty(snapshot.appName)) {
        parts.append(*name);
    }
    if (const auto identity = nonEmpty(snapshot.bundleID)) {
        parts.append(u'(' + *identity + u')');
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return parts.join(u' ');
}

std::optional<QString> document(const ContextSnapshot& snapshot)
{
    const auto value = nonEmpty(snapshot.document);
    if (!value) {
        return std::nullopt;
    }
    return percentDecoded(*value).value_or(*value);
}

std::optional<QString> selection(const ContextSnapshot& snapshot)
{
    const auto value = nonEmpty(snapshot.selectedText);
    return value ? std::optional(leftGraphemes(*value, kSelectionCharacters)) : std::nullopt;
}

std::optional<QString> focusedText(const ContextSnapshot& snapshot)
{
    const auto value = nonEmpty(snapshot.focusedText);
    return value ? std::optional(ContextText::lastCharacters(*value, kFocusedTextCharacters)) : std::nullopt;
}

QString accessibilityTiming(const ContextSnapshot& snapshot)
{
    return QString::asprintf("AX за %.3f с · ", snapshot.readTime) + timeOfDay(snapshot.takenAt);
}

QStringList processLines(const ContextSnapshot& snapshot, const QString& home)
{
    QStringList lines;
    for (const ProcessInfoLite& process : snapshot.processes.mid(0, kProcessLines)) {
        QString line = QString(2 * qMax<qint64>(0, process.depth), u' ') + process.command;
        if (process.isShell()) {
            line += QStringLiteral("  — ") + (process.cwd ? abbreviated(*process.cwd, home) : QString());
        }
        lines.append(line);
    }
    return lines;
}

std::optional<QString> git(const ContextSnapshot& snapshot)
{
    if (!snapshot.git) {
        return std::nullopt;
    }
    return snapshot.git->branch + QStringLiteral(" · изменено ") +
           QString::number(snapshot.git->changed.size());
}

std::optional<QString> changed(const ContextSnapshot& snapshot)
{
    if (!snapshot.git || snapshot.git->changed.isEmpty()) {
        return std::nullopt;
    }
    return snapshot.git->changed.mid(0, kChangedPaths).join(u'\n');
}

std::optional<QString> recent(const ContextSnapshot& snapshot, const QDateTime& now)
{
    QStringList lines;
    for (const RecentFile& file : snapshot.recentFiles.mid(0, kRecentFiles)) {
        // Whole seconds, cut towards zero.
        const qint64 seconds = file.at.msecsTo(now) / 1000;
        lines.append(ContextText::lastPathComponent(file.path) + QStringLiteral(" — ") +
                     QString::number(seconds) + QStringLiteral(" с назад"));
    }
    if (lines.isEmpty()) {
        return std::nullopt;
    }
    return lines.join(u'\n');
}

std::optional<QString> screenTiming(const ContextSnapshot& snapshot)
{
    if (snapshot.screenStatus || !snapshot.screenLines) {
        return std::nullopt;
    }
    return QString::asprintf("%d строк за %.2f с · последние:", int(snapshot.screenLines->size()),
                             snapshot.screenTime);
}

std::optional<QString> screenText(const ContextSnapshot& snapshot)
{
    if (snapshot.screenStatus || !snapshot.screenLines) {
        return std::nullopt;
    }
    const QStringList& lines = *snapshot.screenLines;
    return lines.mid(qMax<qsizetype>(0, lines.size() - kScreenLines)).join(u'\n');
}

QStringList eventParts(const ContextEvent& event)
{
    return {timeOfDay(event.at), event.app, event.kind, event.detail};
}

} // namespace ContextSectionText
