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
    return qHashMulti(seed, line.id, line.at, MeetingText::hash(line.speaker), line.colorHex,
                      MeetingText::hash(line.text));
}

QList<LiveTranscriptLine> LiveTranscriptLine::mockScript()
{
    const QString anna = QStringLiteral("Анна");
    const QString igor = QStringLiteral("Игорь");
    const QString you = QStringLiteral("Вы");
    constexpr quint32 kAnna = 0x7C70C0;
    constexpr quint32 kIgor = 0xE07A5F;
    constexpr quint32 kYou = 0x3D8B6E;
    const std::pair<QString, quint32> speakers[] = {{anna, kAnna}, {igor, kIgor}, {you, kYou}};
    const std::pair<int, QString> lines[] = {
        {0, QStringLiteral("Давайте начнём: сегодня сверяем план выпуска на следующую неделю.")},
        {1, QStringLiteral("Сборка готова, осталось закрыть две ошибки в экспорте.")},
        {2, QStringLiteral("Кто возьмёт ошибки? Хочется успеть до среды.")},
        {1, QStringLiteral("Я возьму обе, к вторнику будут исправлены.")},
        {0, QStringLiteral("Тогда заметки к выпуску готовлю я, черновик пришлю в понедельник.")},
        {2, QStringLiteral("Отлично. Что с проверкой на старых версиях системы?")},
        {1, QStringLiteral("Прогоню в четверг, результаты выложу в общий канал.")},
        {0, QStringLiteral("Договорились. Встречаемся снова в пятницу в это же время.")},
    };
    QList<LiveTranscriptLine> script;
    for (qsizetype i = 0; i < qsizetype(std::size(lines)); ++i) {
        const auto& [speaker, colour] = speakers[lines[i].first];
        script.append({i, 4 * i + 3, speaker, colour, lines[i].second});
    }
    return script;
}
