/*
 * Compares and hashes transcript lines and supplies the sample script. Equality and hash use the
 * same five fields and must change together.
 */
#include "Models/Meetings/LiveTranscriptLine.h"

#include "Models/Meetings/MeetingText.h"

#include <QHash>

bool operator==(const LiveTranscriptLine& a, const LiveTranscriptLine& b)
{
    return a.id == b.id && a.at == b.at && MeetingText::equal(a.speaker, b.speaker) &&
           a.colorHex == b.colorHex && MeetingText::equal(a.text, b.text);
}

size_t qHash(const LiveTranscriptLine& line, size_t seed)
{
    // Speaker and text are hashed through MeetingText because equality compares them through it;
    // lines that compare equal must have equal hashes to work as keys in a QHash or QSet.
    return qHashMulti(seed, line.id, line.at, MeetingText::hash(line.speaker), line.colorHex,
                      MeetingText::hash(line.text));
}

QList<LiveTranscriptLine> LiveTranscriptLine::mockScript()
{
    // A local static is initialised once, even when first calls overlap. Callers get an implicitly
    // shared copy, so changing theirs leaves this one as it was.
    static const QList<LiveTranscriptLine> script = [] {
        const std::pair<QString, quint32> speakers[] = {{QStringLiteral("Спикер 1"), 0x7C70C0},
                                                        {QStringLiteral("Спикер 2"), 0xE07A5F},
                                                        {QStringLiteral("Спикер 3"), 0x3D8A9A}};
        // The number is an index into speakers and must stay between 0 and 2.
        const std::pair<int, QString> lines[] = {
            {0, QStringLiteral("Так, все подключились? Начинаем, у нас есть полчаса.")},
            {1, QStringLiteral("Да, я тут. Мария подключится через пару минут, начинайте.")},
            {0, QStringLiteral("Хорошо. Первый пункт — релиз. Успеваем к четвергу?")},
            {1, QStringLiteral("По Telegram обходной путь готов, остались только тесты.")},
            {2, QStringLiteral("Транслит тоже в ветке, сборка будет вечером.")},
            {0, QStringLiteral("Отлично. Тогда фиксируем четверг, идём дальше.")},
            {0, QStringLiteral("Давай в конце, если останется время.")},
        };
        QList<LiveTranscriptLine> built;
        for (qsizetype i = 0; i < qsizetype(std::size(lines)); ++i) {
            const auto& [speaker, colour] = speakers[lines[i].first];
            // The times run 3, 7, 11 and so on, up to 27 for the last line, where i is 6.
            built.append({i, 4 * i + 3, speaker, colour, lines[i].second});
        }
        return built;
    }();
    return script;
}
