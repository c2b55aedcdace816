#include "Services/ContextEngine/ContextRecords.h"

#include "Core/Base/GraphemeCount.h"
#include "Services/ContextEngine/ProcessScanner.h"

#include <QHash>
#include <QSet>

namespace {

QString firstWords(const QString& command, int count)
{
    return command.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, count).join(QLatin1Char(' '));
}

} // namespace

bool ProcessInfoLite::isShell() const
{
    return ProcessScanner::shells().contains(name);
}

quint32 FocusInfo::dotHex() const
{
    // Identities of well-known applications on this desktop (.desktop ids and window classes).
    static const QList<QPair<QStringList, quint32>> table{
        {{QStringLiteral("code"), QStringLiteral("Code")}, 0x3EA6FF},
        {{QStringLiteral("org.telegram.desktop"), QStringLiteral("TelegramDesktop")}, 0x2AABEE},
        {{QStringLiteral("slack"), QStringLiteral("Slack")}, 0xE01E5A},
        {{QStringLiteral("org.gnome.Evolution"), QStringLiteral("thunderbird")}, 0x3B82F6},
        {{QStringLiteral("cursor"), QStringLiteral("Cursor")}, 0x9A9AA0},
        {{QStringLiteral("notion-app"), QStringLiteral("Notion")}, 0xF5A623},
        {{QStringLiteral("firefox"), QStringLiteral("firefox-esr")}, 0x28C840},
        {{QStringLiteral("figma-linux")}, 0xA259FF},
        {{QStringLiteral("org.gnome.Nautilus"), QStringLiteral("org.kde.dolphin")}, 0x5DB2F0},
        {{QStringLiteral("org.gnome.Terminal"), QStringLiteral("org.kde.konsole"), QStringLiteral("kitty"),
          QStringLiteral("Alacritty"), QStringLiteral("xterm")},
         0x4EC9B0},
    };
    const QString id = bundleID.value_or(QString());
    for (const auto& [ids, colour] : table) {
        if (ids.contains(id)) {
            return colour;
        }
    }
    return 0xB8AFEA;
}

QString ContextText::lastCharacters(const QString& text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype start = text.size();
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous == -1) {
            return text;
        }
        start = previous;
    }
    return text.mid(start);
}

QString ContextText::lastPathComponent(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) {
        trimmed.chop(1);
    }
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

QStringList ContextSnapshot::runningCommands() const
{
    QSet<qint32> shells;
    for (const ProcessInfoLite& process : processes) {
        if (process.isShell()) {
            shells.insert(process.pid);
        }
    }
    QStringList commands;
    for (const ProcessInfoLite& process : processes) {
        if (!process.isShell() && shells.contains(process.ppid)) {
            commands.append(process.command);
        }
    }
    return commands;
}

QString ContextSnapshot::modelText(const QDateTime& now) const
{
    using namespace ContextText;
    QStringList lines;
    if (appName) {
        QString line = QStringLiteral("Активное приложение: ") + *appName;
        if (windowTitle) {
            line += QStringLiteral(", окно «") + *windowTitle + QStringLiteral("»");
        }
        lines.append(line);
    }
    if (projectRoot) {
        lines.append(QStringLiteral("Проект: ") + lastPathComponent(*projectRoot));
    }
    if (const QStringList commands = runningCommands(); !commands.isEmpty()) {
        lines.append(QStringLiteral("В терминале запущено: ") +
                     commands.mid(0, 5).join(QStringLiteral("; ")));
    }
    if (git) {
        lines.append(QStringLiteral("Git: ветка ") + git->branch + QStringLiteral(", изменено файлов ") +
                     QString::number(git->changed.size()) + QStringLiteral(": ") +
                     git->changed.mid(0, 8).join(QStringLiteral(", ")));
    }
    if (!recentFiles.isEmpty()) {
        QStringList names;
        for (const RecentFile& file : recentFiles.mid(0, 6)) {
            const qint64 age = file.at.msecsTo(now) / 1000;
            names.append(lastPathComponent(file.path) + QStringLiteral(" (") + QString::number(age) +
                         QStringLiteral(" с назад)"));
        }
        lines.append(QStringLiteral("Недавно менялись: ") + names.join(QStringLiteral(", ")));
    }
    if (selectedText && !selectedText->isEmpty()) {
        lines.append(QStringLiteral("Выделено: ") + leftGraphemes(*selectedText, 500));
    }
    if (screenLines && !screenLines->isEmpty()) {
        lines.append(
            QStringLiteral("Текст на экране (последние строки):\n") +
            screenLines->mid(std::max<qsizetype>(0, screenLines->size() - 25)).join(QLatin1Char('\n')));
    }
    return lines.join(QLatin1Char('\n'));
}

QString ContextSnapshot::spoken(const QDateTime& now) const
{
    using namespace ContextText;
    if (!appName) {
        return QStringLiteral("Не вижу активного приложения.");
    }
    QStringList phrases;
    QString opened = QStringLiteral("Сейчас открыто ") + *appName;
    if (windowTitle && !windowTitle->isEmpty()) {
        opened += QStringLiteral(", окно «") + leftGraphemes(*windowTitle, 80) + QStringLiteral("»");
    }
    phrases.append(opened);
    if (projectRoot) {
        phrases.append(QStringLiteral("Проект ") + lastPathComponent(*projectRoot));
    }
    QStringList commands;
    for (const QString& command : runningCommands().mid(0, 3)) {
        commands.append(firstWords(command, 3));
    }
    if (!commands.isEmpty()) {
        phrases.append(QStringLiteral("В терминале запущено: ") + commands.join(QStringLiteral(", ")));
    }
    QStringList fresh;
    for (const RecentFile& file : recentFiles) {
        if (file.at.msecsTo(now) >= 180'000) {
            continue;
        }
        const QString name = lastPathComponent(file.path);
        if (!fresh.contains(name)) {
            fresh.append(name);
        }
    }
    if (!fresh.isEmpty()) {
        phrases.append(QStringLiteral("Только что менялись: ") + fresh.mid(0, 3).join(QStringLiteral(", ")));
    }
    if (git && !git->changed.isEmpty()) {
        phrases.append(QStringLiteral("Всего изменено файлов: ") + QString::number(git->changed.size()));
    }
    if (selectedText && !selectedText->isEmpty()) {
        phrases.append(QStringLiteral("Выделено: «") + leftGraphemes(*selectedText, 160) +
                       QStringLiteral("»"));
    }
    if (screenLines) {
        for (auto line = screenLines->crbegin(); line != screenLines->crend(); ++line) {
            if (graphemeCount(*line) > 12) {
                phrases.append(QStringLiteral("Последнее на экране: «") + leftGraphemes(*line, 160) +
                               QStringLiteral("»"));
                break;
            }
        }
    }
    if (!axTrusted) {
        phrases.append(QStringLiteral("Доступа к специальным возможностям нет, так что вижу не всё"));
    }
    return phrases.join(QStringLiteral(". ")) + QLatin1Char('.');
}
