/*
 * Keeps the assistant's memory as Markdown notes: an index, a folder of session transcripts and a
 * folder of knowledge notes under one root. `prepare` makes the folders and the index and should
 * come first, since a session note is written into one of those folders. `newSessionNote` picks a
 * free path without creating the file; the first `append` writes the header, and each call adds
 * one exchange. `instructions` reads the index, recent summaries and note names back into prompt
 * text, and `closingRequest` asks for the «Итог» section that `summary` later finds.
 */
#include "Services/CodingAgents/Memory/KesMemory.h"

#include "Core/Base/GraphemeCount.h"
#include "Core/Base/LogCategory.h"
#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"
#include "Services/CodingAgents/Programs/AgentText.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcKesMemory, "KesMemory")

namespace {

constexpr qint64 kMaxNoteBytes = 16 * 1024 * 1024;

QString readNote(const QString& path)
{
    // A missing, unreadable or too large note gives an empty string, which `instructions` shows as
    // an empty index.
    const auto bytes = PrivateFile::read(path, kMaxNoteBytes);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

std::optional<QString> readNoteIfAny(const QString& path)
{
    const auto bytes = PrivateFile::read(path, kMaxNoteBytes);
    if (!bytes) {
        return std::nullopt;
    }
    return QString::fromUtf8(*bytes);
}

// ISO 8601 with the local offset: "+hh:mm", or "Z" for a zero offset.
QString internetDateTime(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    // An offset of -12600 seconds is 210 minutes, written -03:30; abs comes first so that the
    // division and remainder stay positive.
    const int offset = local.offsetFromUtc();
    QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (offset == 0) {
        return text + QLatin1Char('Z');
    }
    const int minutes = std::abs(offset) / 60;
    return text + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString baseName(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".md")) ? fileName.chopped(3) : fileName;
}

// Code-point order, as the notes' names are compared.
bool codePointLess(const QString& a, const QString& b)
{
    // QString compares UTF-16 units, which would put surrogate pairs, U+10000 and up, before
    // U+E000 to U+FFFF.
    const auto left = a.toUcs4();
    const auto right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

} // namespace

void SessionNote::append(const QString& user, const QString& kes)
{
    // The first exchange replaces whatever `path` holds with a fresh header, so `turns` must stay
    // above 0 for a note that already has text.
    if (turns == 0) {
        const auto written = PrivateFile::write(path, header().toUtf8());
        if (!written) {
            // A failure is logged and not returned; the open below, lacking O_CREAT, then fails
            // too if the file is not there.
            qCWarning(lcKesMemory) << "session note header not written:" << written.error().describe();
        }
    }
    // Counted before the exchange is written, so one that fails does not make the next call write
    // the header again over earlier text.
    ++turns;
    const QByteArray exchange =
        (QStringLiteral("\n**Вы:** ") + AgentText::oneLine(user) + QStringLiteral("\n\n**Kes:** ") +
         AgentText::oneLine(kes) + QLatin1Char('\n'))
            .toUtf8();
    // O_APPEND puts the text after whatever the file ends with now, including edits made between
    // turns. O_NOFOLLOW refuses a link put in place of the note.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        qCWarning(lcKesMemory) << "session note not opened for an exchange, errno" << errno;
        return;
    }
    qsizetype done = 0;
    // write may take fewer bytes than asked, so the loop goes on from `done`; a signal's EINTR is
    // tried again, other errors leave the part already written.
    while (done < exchange.size()) {
        const ssize_t wrote = ::write(fd, exchange.constData() + done, size_t(exchange.size() - done));
        if (wrote <= 0) {
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            qCWarning(lcKesMemory) << "session note exchange not written whole, errno" << errno;
            break;
        }
        done += wrote;
    }
    ::close(fd);
}

QString SessionNote::header() const
{
    QString text = QStringLiteral("---\nтип: сессия Kes\nначало: ") + internetDateTime(startedAt);
    // The link is there twice, in the properties and in the body; the quotes keep YAML from
    // reading [[ as a nested list.
    if (previous) {
        text += QStringLiteral("\nпредыдущая: \"[[") + *previous + QStringLiteral("]]\"");
    }
    text += QStringLiteral("\n---\n");
    if (previous) {
        text +=
            QStringLiteral("Предыдущая сессия: [[") + *previous + QStringLiteral("]] · память: [[Kes]]\n");
    } else {
        text += QStringLiteral("Память: [[Kes]]\n");
    }
    return text + QStringLiteral("\n# Разговор\n");
}

QString KesMemory::indexTemplate()
{
    return QStringLiteral(
        "---\nтип: память Kes\n---\n# Kes — что я знаю\n\n## О пользователе\n\n## Предпочтения\n\n"
        "## Текущие дела\n\n## Заметки\nПодробности — в папке «Знания», разговоры — в папке "
        "«Сессии».\n");
}

KesMemory KesMemory::standard()
{
    return KesMemory(AppPaths::applicationSupportKestro() + QStringLiteral("/Память Kes"));
}

QString KesMemory::index() const
{
    return m_root + QLatin1Char('/') + QLatin1String(indexName);
}

QString KesMemory::sessions() const
{
    return m_root + QLatin1Char('/') + QString::fromUtf8(sessionsName);
}

QString KesMemory::knowledge() const
{
    return m_root + QLatin1Char('/') + QString::fromUtf8(knowledgeName);
}

Result<void, QString> KesMemory::prepare() const
{
    // Root first, since the other two lie inside it.
    for (const QString& folder : {m_root, sessions(), knowledge()}) {
        if (!AppPaths::ensureFolder(folder, true)) {
            return tl::make_unexpected(QStringLiteral("folder not made: ") + folder);
        }
    }
    // An index already there is left as it is; isSymLink also covers a link whose target is
    // missing, which exists() reports as absent.
    if (QFileInfo(index()).exists() || QFileInfo(index()).isSymLink()) {
        return {};
    }
    const auto written = PrivateFile::write(index(), indexTemplate().toUtf8());
    if (!written) {
        return tl::make_unexpected(written.error().describe());
    }
    return {};
}

QStringList KesMemory::sessionFileNames() const
{
    QStringList names = QDir(sessions()).entryList({QStringLiteral("*.md")}, QDir::Files | QDir::Hidden);
    // The arguments are swapped for descending order: names begin with year, month, day and time,
    // so sessions of later minutes come first.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return codePointLess(b, a); });
    return names;
}

QString KesMemory::instructions() const
{
    const QString index = QLatin1String(indexName);
    const QString knowledgeFolder = QString::fromUtf8(knowledgeName);
    QString text =
        QStringLiteral("## Память\n\nКаждое включение Kes — новая сессия: прошлых разговоров в контексте "
                       "нет. Всё, что стоит помнить, хранится в папке «") +
        QDir::cleanPath(m_root) +
        QStringLiteral("» (хранилище Obsidian: Markdown, ссылки [[Название]]):\n- «") + index +
        QStringLiteral("» — главное: кто пользователь, его предпочтения, текущие дела. Держи коротким, "
                       "обновляй, а не дописывай без конца.\n- «") +
        knowledgeFolder +
        QStringLiteral("/» — по заметке на человека, проект, приложение, договорённость; ссылайся из ") +
        index + QStringLiteral(".\n- «") + QString::fromUtf8(sessionsName) +
        QStringLiteral(
            "/» — разговоры сессий; их ведёт Kestro, ты в конце добавляешь итог.\n"
            "Если в задаче нужно то, что могло быть раньше («как в прошлый раз», имя, проект), — сначала "
            "поищи в памяти (Grep, Read). Запоминай без напоминаний устойчивое (имя, роль, предпочтение, "
            "проект, обещание) — в конце сессии, когда Kestro попросит сохранить память, а не посреди "
            "разговора (каждая правка — лишнее ожидание); сразу — только если пользователь попросил "
            "запомнить. Не записывай пароли, коды, номера карт и содержимое чужих писем и документов.\n\n"
            "Связи — главное в памяти: Obsidian строит из ссылок [[…]] граф и обратные ссылки, по ним ты "
            "сам потом находишь нужное.\n"
            "- Одна заметка — одна сущность (человек, проект, приложение, место, договорённость); имя "
            "файла — её имя: «Иван Петров.md», «Kestro.md». Перед тем как создать заметку, поищи (Glob, "
            "Grep) — нет ли её уже под другим написанием; есть — дополни её.\n"
            "- Каждое упоминание сущности, у которой есть или должна быть заметка, пиши ссылкой: [[Иван "
            "Петров]], [[Kestro]]. Другое написание — через черту: [[Иван Петров|Ваня]].\n"
            "- В начале заметки — свойства: `тип:` (человек, проект, приложение, договорённость) и "
            "`связано:` — список ссылок в кавычках, например `связано: [\"[[Kestro]]\", \"[[Иван "
            "Петров]]\"]`. Внизу — раздел «## Связи»: с кем и чем связано и как.\n"
            "- Итог сессии кончается строкой «Связано: [[…]], [[…]]» — заметки, которые разговор "
            "затронул.\n"
            "- «") +
        index + QStringLiteral("» ссылается на главные заметки: людей, проекты, текущие дела.\n") +
        QStringLiteral("\n### Сейчас в ") + index + QStringLiteral("\n\n");

    // The limit bounds what a grown index adds to the prompt; a missing and a blank index both end
    // up as «(пусто)».
    const QString indexText = clip(readNote(this->index()), indexLimit);
    text += indexText.isEmpty() ? QStringLiteral("(пусто)\n") : indexText + QLatin1Char('\n');

    QStringList entries;
    // The names are taken before the summaries are looked for, so a session without one uses up a
    // place and fewer entries may appear.
    const QStringList notes = sessionFileNames().mid(0, recentSessions);
    for (const QString& name : notes) {
        const std::optional<QString> note = readNoteIfAny(sessions() + QLatin1Char('/') + name);
        const std::optional<QString> found = note ? summary(*note) : std::nullopt;
        if (found) {
            entries.append(QStringLiteral("### ") + baseName(name) + QLatin1Char('\n') +
                           clip(*found, summaryLimit));
        }
    }
    if (!entries.isEmpty()) {
        text += QStringLiteral("\n### Итоги последних сессий\n\n") + entries.join(QStringLiteral("\n\n")) +
                QLatin1Char('\n');
    }

    QStringList knowledgeNotes =
        QDir(knowledge()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    knowledgeNotes.removeIf([](const QString& name) { return !name.endsWith(QLatin1String(".md")); });
    std::sort(knowledgeNotes.begin(), knowledgeNotes.end(), codePointLess);
    if (!knowledgeNotes.isEmpty()) {
        QStringList lines;
        for (const QString& name : std::as_const(knowledgeNotes)) {
            lines.append(QStringLiteral("- ") + name);
        }
        text += QStringLiteral("\n### Заметки в «") + knowledgeFolder + QStringLiteral("/»\n\n") +
                lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return text;
}

SessionNote KesMemory::newSessionNote(const QDateTime& startedAt) const
{
    // A fixed locale keeps the digits and layout the same under any user setting, which the
    // sorting by name relies on; the hyphen in HH-mm avoids a colon in file names.
    const QString name = QLocale(QStringLiteral("en_US_POSIX"))
                             .toString(startedAt.toLocalTime(), QStringLiteral("yyyy-MM-dd HH-mm"));
    QString path = sessions() + QLatin1Char('/') + name + QStringLiteral(".md");
    // Two sessions in one minute get different files: the second takes the ending " (2)", the next
    // " (3)". A link with no target counts as taken.
    for (int number = 2; QFileInfo(path).exists() || QFileInfo(path).isSymLink(); ++number) {
        path = sessions() + QLatin1Char('/') + name + QStringLiteral(" (%1).md").arg(number);
    }
    SessionNote note;
    note.path = path;
    note.startedAt = startedAt;
    // The new note is not on disk yet, so the first name listed is an earlier session's.
    const QStringList existing = sessionFileNames();
    if (!existing.isEmpty()) {
        note.previous = baseName(existing.first());
    }
    return note;
}

QString KesMemory::closingRequest(const QString& notePath)
{
    // An absolute path reads the same whatever the agent's working folder. The heading asked for
    // here must stay the one `summary` searches for.
    return QStringLiteral(
               "[Kestro] Сессия закончена, пользователь выключил Kes — ему ничего не отвечай и вслух не "
               "говори. Сохрани память: в конец файла «") +
           QFileInfo(notePath).absoluteFilePath() +
           QStringLiteral("» добавь раздел «## Итог» — 2–5 строк: что просили, что сделано, что осталось или "
                          "обещано, последней строкой «Связано: [[…]]». Обнови «") +
           QLatin1String(indexName) + QStringLiteral("» и заметки в «") + QString::fromUtf8(knowledgeName) +
           QStringLiteral(
               "/», если узнал что-то устойчивое; ставь ссылки [[…]] по правилам памяти, в упоминаниях "
               "людей и проектов в разговоре выше тоже можно. Если сессия была пустой или пустяковой — "
               "итог одной строкой, остальное не трогай. Закончи словом «Сохранено».");
}

std::optional<QString> KesMemory::summary(const QString& noteText)
{
    // The leading feed ties the match to the start of a line; text mentioning the heading inside a
    // sentence is not taken.
    const QString heading = QStringLiteral("\n## Итог");
    const qsizetype found = noteText.indexOf(heading);
    if (found < 0) {
        return std::nullopt;
    }
    const qsizetype feed = noteText.indexOf(QLatin1Char('\n'), found + heading.size());
    if (feed < 0) {
        return std::nullopt;
    }
    QString rest = noteText.mid(feed + 1);
    // The section ends at the next second-level heading; a "### " inside it stays, because the
    // pattern needs a blank after two signs. "\n## Итог\nA\n\n## Связи\nB" gives "A".
    const qsizetype next = rest.indexOf(QStringLiteral("\n## "));
    if (next >= 0) {
        rest.truncate(next);
    }
    rest = rest.trimmed();
    if (rest.isEmpty()) {
        return std::nullopt;
    }
    return rest;
}

QString KesMemory::clip(const QString& text, qsizetype limit)
{
    const QString trimmed = text.trimmed();
    // Counts graphemes, not UTF-16 units, so a cut cannot split an emoji or part a letter from its
    // accent. With limit 3, "abcde" becomes "abc" and the notice, which comes on top of the limit.
    const QStringList characters = graphemes(trimmed);
    if (characters.size() <= limit) {
        return trimmed;
    }
    return characters.mid(0, limit).join(QString()) + QStringLiteral("\n…(обрезано, полностью — в файле)");
}
