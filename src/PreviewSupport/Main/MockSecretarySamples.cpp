/*
 * Builds five sample meetings whose start times are reckoned from a given moment, so they look
 * recent whenever a preview runs. One builder per meeting fills a Description with people,
 * transcript, quotes and, except for the pending note, a report. make() then turns it into a
 * Meeting: it parses the transcript times and has segments() invent a speaker timeline. That
 * timeline is pseudo-random but seeded from the title, so equal input gives equal output. People
 * are referred to by short keys, which person() resolves against the single table in people().
 */
#include "PreviewSupport/Main/MockSecretarySamples.h"

#include <cmath>

namespace {

// These keys tie the samples together: they stand as initials in people(), as assignee in tasks
// and as speaker in transcript lines. A key without an entry in people() is not reported; person()
// answers the user instead.
const QString kUserKey = QStringLiteral("АС");
const QString kColleagueKey = QStringLiteral("МВ");
const QString kEngineerKey = QStringLiteral("ДК");
const QString kDesignerKey = QStringLiteral("ЕЛ");
const QString kTrainerKey = QStringLiteral("ИП");

// Keeps the order of the keys, which matters later: segments() picks speakers by their position,
// and the provider's answer about participants names the first one as having spoken most.
QList<MeetingPerson> samplePeople(const QStringList& keys)
{
    QList<MeetingPerson> people;
    for (const QString& key : keys) {
        people.append(MockSecretarySamples::person(key));
    }
    return people;
}

// For texts that show a name directly, such as the protocol items and sharedBy. Tasks and
// transcript lines take the key itself.
QString firstName(const QString& key)
{
    return MockSecretarySamples::person(key).name;
}

// The task starts as not done. Ids have to be distinct within a meeting, because the provider's
// setTask() marks the first task with a matching id and stops there.
MeetingTask sampleTask(const QString& id, const QString& text, const QString& assignee,
                       std::optional<QString> due = std::nullopt)
{
    return MeetingTask{id, text, assignee, false, std::move(due)};
}

// The one sample without a report, so questions about it are answered from the transcript and a
// report can still be generated.
MockSecretarySamples::Description pendingNote(const QDateTime& now)
{
    MockSecretarySamples::Description d;
    d.id = QStringLiteral("pending");
    d.title = QStringLiteral("Без названия");
    // With 720 seconds of length, a start 52 minutes ago puts the end 40 minutes before now.
    d.startedAt = MockSecretarySamples::minutesAgo(52, now);
    d.durationSeconds = 720;
    d.people = samplePeople({kUserKey});
    d.transcript = {{QStringLiteral("00:03"), kUserKey,
                     QStringLiteral("Заметка для себя: проверить, как секретарь ведёт себя, если переключить "
                                    "микрофон во время записи.")}};
    // With a single speaker the quotes are used in the order given, starting again after the
    // third.
    d.quotes = {QStringLiteral("заметка для себя"), QStringLiteral("переключение микрофона"),
                QStringLiteral("проверить запись")};
    return d;
}

// The fullest of the sample reports: it also has keywords, summary points and protocol items,
// which the other builders leave at their defaults.
MeetingReport syncReport()
{
    MeetingReport report;
    report.overview = QStringLiteral("Обсудили готовность релиза 1.4.2. Выпуск переносим на четверг: до него "
                                     "нужно починить вставку в Telegram "
                                     "и транслит английских терминов в русской речи.");
    // Days and dates in these texts are fixed wording. They do not move with now, unlike the start
    // of the meeting.
    report.decisions = {
        QStringLiteral("Релиз 1.4.2 — в четверг, 24 сентября"),
        QStringLiteral("Фикс транслита идёт в этот же релиз, без отдельного флага"),
        QStringLiteral(
            "Проблему с Telegram закрываем обходным путём через буфер обмена, полноценный фикс — в 1.4.3"),
        QStringLiteral("Заметки к релизу публикуем на русском и английском одновременно"),
        QStringLiteral("После релиза два дня наблюдаем за крэшами, новые фичи в main не вливаем"),
    };
    // The id prefix repeats the meeting's id, which keeps task ids apart across meetings as well.
    // Only the first two tasks have a due text; the others take the nullopt default.
    report.tasks = {
        sampleTask(QStringLiteral("sync-t0"), QStringLiteral("Проверить вставку в Telegram на macOS 15"),
                   kUserKey, QStringLiteral("до среды")),
        sampleTask(QStringLiteral("sync-t1"), QStringLiteral("Исправить транслит терминов в смешанной речи"),
                   kEngineerKey, QStringLiteral("два дня")),
        sampleTask(QStringLiteral("sync-t2"), QStringLiteral("Подготовить заметки к релизу"), kColleagueKey),
        sampleTask(QStringLiteral("sync-t3"), QStringLiteral("Добавить обходной путь через буфер обмена"),
                   kEngineerKey),
        sampleTask(QStringLiteral("sync-t4"), QStringLiteral("Ответить на два обращения в поддержке"),
                   kColleagueKey),
        sampleTask(QStringLiteral("sync-t5"), QStringLiteral("Обновить скриншоты в App Store"), kDesignerKey),
        sampleTask(QStringLiteral("sync-t6"), QStringLiteral("Настроить алерты по крэшам на первые 48 часов"),
                   kUserKey),
    };
    report.openQuestions = {QStringLiteral("Предупреждать ли пользователей Telegram заранее?"),
                            QStringLiteral("Кто дежурит на выходных после релиза?")};
    report.keywords = {QStringLiteral("Релиз 1.4.2"), QStringLiteral("Telegram"), QStringLiteral("Транслит"),
                       QStringLiteral("Буфер обмена"), QStringLiteral("Крэши")};
    // The number after each text is a position in seconds that matches a line of the transcript in
    // releaseSync(): 12 is "00:12", 155 is "02:35" (2 * 60 + 35) and 280 is "04:40". Nothing
    // checks this, so a changed transcript time must be carried over by hand.
    report.summaryPoints = {
        {QStringLiteral(
             "Выпуск 1.4.2 держат две проблемы: вставка в Telegram на новой системе и транслит английских "
             "терминов в речи."),
         12},
        {QStringLiteral("Для Telegram в 1.4.2 — обходной путь через буфер обмена с возвратом его прежнего "
                        "содержимого, полный фикс в 1.4.3."),
         155},
        {QStringLiteral(
             "Транслит чинится включением базового словаря терминов; пользовательский словарь остаётся в "
             "приоритете, релиз в четверг."),
         280},
    };
    // The positions again follow the transcript: 155 is "02:35", 302 is "05:02" and 399 is
    // "06:39". The person is written as a name and not as a key, since one item adds words after
    // it.
    report.protocolItems = {
        {QStringLiteral("Обойти проблему вставки в Telegram через буфер обмена"), 155,
         QStringLiteral(
             "Telegram на macOS 15 иногда не принимает вставку; уже два обращения в поддержку, на macOS 14 "
             "не воспроизводится."),
         QStringLiteral(
             "Вставлять через буфер обмена и возвращать его прежнее содержимое; полноценный фикс переносим "
             "в 1.4.3."),
         firstName(kEngineerKey), QStringLiteral("К релизу 1.4.2")},
        {QStringLiteral("Включить базовый словарь терминов по умолчанию"), 302,
         QStringLiteral("Модель уже умеет транслит; не хватает словаря по умолчанию."),
         QStringLiteral(
             "Включить словарь, оставить пользовательские замены из «Моего стиля» первыми, прогнать "
             "тесты."),
         firstName(kEngineerKey), QStringLiteral("Два дня")},
        {QStringLiteral("Выпустить 1.4.2 в четверг"), 399,
         QStringLiteral("Обе проблемы закрываются до четверга."),
         QStringLiteral("Подготовить заметки к релизу с пометкой, что фикс Telegram временный; ответить на "
                        "обращения."),
         firstName(kColleagueKey) + QStringLiteral(" — заметки и поддержка"),
         QStringLiteral("Четверг, 24 сентября")},
    };
    return report;
}

// Combines the report from syncReport() with the transcript that the report's positions refer to,
// so the two functions have to be edited together.
MockSecretarySamples::Description releaseSync(const QDateTime& now)
{
    MockSecretarySamples::Description d;
    d.id = QStringLiteral("sync");
    d.title = QStringLiteral("Синк по релизу 1.4.2");
    // From just after 11:00 on, the meeting began today at 11:00. Earlier in the day it is placed
    // five hours back, so a preview at 09:30 shows a start at 04:30 and not one in the future.
    d.startedAt = MockSecretarySamples::todayAt(11, 0, 5, now);
    d.durationSeconds = 2040;
    d.people = samplePeople({kUserKey, kColleagueKey, kEngineerKey, kDesignerKey});
    d.report = syncReport();
    // Names spoken inside the lines are taken from people(), so renaming a person there changes
    // these sentences too.
    const QString dmitry = firstName(kEngineerKey);
    const QString maria = firstName(kColleagueKey);
    // Times are minutes and seconds, read by seconds(). make() keeps the lines in the order
    // written and does not sort them, so they have to be listed in ascending time. The last one,
    // at 11:02, lies well within the 34 minutes of the meeting.
    d.transcript = {
        {"00:12", kUserKey, QStringLiteral("Давайте коротко: что мешает выпустить 1.4.2 на этой неделе?")},
        {"00:31", kEngineerKey,
         QStringLiteral(
             "Две вещи. Вставка в Telegram на новой системе и транслит английских терминов в русской речи.")},
        {"01:05", kColleagueKey,
         QStringLiteral(
             "По Telegram у нас уже два обращения в поддержку, один пользователь прислал диагностику.")},
        {"01:40", kUserKey,
         QStringLiteral("Насколько это массово? У всех пользователей Telegram или только на новой системе?")},
        {"02:02", kEngineerKey,
         QStringLiteral(
             "Пока видим только на macOS 15, воспроизвели на двух машинах, на старой версии всё чисто.")},
        {"02:35", kDesignerKey,
         QStringLiteral(
             "А можно временно вставлять через буфер обмена, пока не разберёмся с настоящей причиной?")},
        {"03:10", kEngineerKey,
         QStringLiteral(
             "Можно, это день работы. Главное — вернуть старое содержимое буфера, чтобы ничего не терять.")},
        {"03:48", kUserKey,
         QStringLiteral("Давайте так: обходной путь в 1.4.2, настоящий фикс в 1.4.3. Есть возражения?")},
        {"04:05", kColleagueKey,
         QStringLiteral("Нет, но в заметках к релизу надо написать, что это временное решение.")},
        {"04:40", kUserKey,
         QStringLiteral("Согласен. Теперь транслит. ") + dmitry + QStringLiteral(", по срокам?")},
        {"05:02", kEngineerKey,
         QStringLiteral(
             "Модель уже умеет, не хватает только базового словаря терминов. Два дня вместе с тестами.")},
        {"05:44", kDesignerKey,
         QStringLiteral("А пользовательский словарь останется главнее базового словаря?")},
        {"06:01", kEngineerKey,
         QStringLiteral(
             "Да, пользовательские замены первыми, базовый словарь только если совпадения не нашлось.")},
        {"06:39", kUserKey,
         QStringLiteral("Отлично. Тогда релиз в четверг. ") + maria +
             QStringLiteral(", на тебе заметки и ответы в поддержку.")},
        {"07:12", kColleagueKey,
         QStringLiteral("Хорошо. Скриншоты в App Store, кстати, до сих пор со старым главным экраном.")},
        {"07:30", kDesignerKey, QStringLiteral("Скриншоты возьму, свежие макеты уже есть.")},
        {"08:52", kColleagueKey,
         QStringLiteral(
             "Я бы не делала отдельную ветку, проще включить флаг на аккаунте для бета-тестеров.")},
        {"09:30", kEngineerKey,
         QStringLiteral(
             "Флаг проще, но тестеры получат то же самое приложение, что и все. Это риск для релиза.")},
        {"10:05", kUserKey,
         QStringLiteral(
             "Не будем решать сейчас. Вернёмся на следующем синке, когда будут данные по крэшам.")},
        {"10:40", kDesignerKey,
         QStringLiteral("А кто дежурит на выходных? Вдруг что-то сломается после релиза.")},
        {"11:02", kUserKey, QStringLiteral("Хороший вопрос, график напишу сегодня. Всем спасибо!")},
    };
    // With four speakers and eight quotes, a speaker alternates between two of them: the one at
    // position 1 gets quotes 1 and 5, then 1 again. Reordering people or quotes therefore changes
    // who says what.
    d.quotes = {QStringLiteral("переносим на четверг"),  QStringLiteral("Telegram не вставляет"),
                QStringLiteral("два обращения уже"),     QStringLiteral("транслит терминов"),
                QStringLiteral("бету обсудим отдельно"), QStringLiteral("заметки к релизу"),
                QStringLiteral("проверю на macOS 15"),   QStringLiteral("фикс в этот релиз")};
    return d;
}

// Falls on the same day as onboardingCall() but starts later, at 12:04 against 10:30, so that day
// holds two meetings and this one comes first when sorted by latest start.
MockSecretarySamples::Description trainingWeights(const QDateTime& now)
{
    MockSecretarySamples::Description d;
    d.id = QStringLiteral("weights");
    d.title = QStringLiteral("Веса для разделённых батчей");
    d.startedAt = MockSecretarySamples::daysAgo(12, 12, 4, now);
    d.durationSeconds = 2880;
    d.people = samplePeople({kUserKey, kEngineerKey, kTrainerKey});
    // Only overview, decisions, tasks and open questions are filled, so anything that shows this
    // report meets empty keywords, summary points and protocol items.
    MeetingReport report;
    report.overview = QStringLiteral(
        "Разобрали, почему модель переобучается на коротких батчах. Решили взвешивать примеры по длине, "
        "перезапустить обучение на выходных и сравнить метрики в понедельник.");
    report.decisions = {QStringLiteral("Вес примера пропорционален его длине в токенах"),
                        QStringLiteral("Короткие записи до 3 секунд исключаем из обучения")};
    report.tasks = {sampleTask(QStringLiteral("weights-t0"),
                               QStringLiteral("Перезапустить обучение с новыми весами"), kTrainerKey),
                    sampleTask(QStringLiteral("weights-t1"),
                               QStringLiteral("Собрать сравнение метрик к понедельнику"), kEngineerKey)};
    report.openQuestions = {QStringLiteral("Нужно ли отдельно взвешивать смешанную речь?")};
    d.report = report;
    d.transcript = {
        {"00:08", kTrainerKey,
         QStringLiteral("На коротких батчах лосс падает слишком быстро, модель их просто запоминает.")},
        {"00:44", kEngineerKey,
         QStringLiteral("Можно взвесить по длине, тогда длинные записи весят больше.")},
        {"01:20", kUserKey, QStringLiteral("Давайте так и сделаем, и совсем короткие выкинем.")},
        {"02:05", kTrainerKey, QStringLiteral("Какой порог? Три секунды или пять?")},
        {"02:31", kEngineerKey, QStringLiteral("Три. С пятью потеряем почти все короткие команды.")},
        {"03:14", kUserKey, QStringLiteral("А смешанную речь взвешивать отдельно?")},
        {"03:50", kTrainerKey, QStringLiteral("Предлагаю сначала без этого, посмотрим на метрики.")},
        {"04:32", kEngineerKey, QStringLiteral("Согласен. Метрики сравню к понедельнику.")},
        {"05:10", kTrainerKey,
         QStringLiteral("Обучение запущу в субботу утром, к вечеру воскресенья будет.")},
        {"05:45", kUserKey, QStringLiteral("Отлично, тогда в понедельник решим со смешанной речью.")},
    };
    // Six quotes for three speakers give two to each: the speaker at position 2 gets quotes 2 and
    // 5 in turn.
    d.quotes = {QStringLiteral("лосс падает быстро"),    QStringLiteral("взвесим по длине"),
                QStringLiteral("короткие выкидываем"),   QStringLiteral("перезапуск на выходных"),
                QStringLiteral("сравним в понедельник"), QStringLiteral("смешанная речь?")};
    return d;
}

// The smallest conversation among the samples: two people, 25 minutes (1500 seconds).
MockSecretarySamples::Description onboardingCall(const QDateTime& now)
{
    MockSecretarySamples::Description d;
    d.id = QStringLiteral("onboarding");
    d.title = QStringLiteral("Созвон с дизайнером онбординга");
    d.startedAt = MockSecretarySamples::daysAgo(12, 10, 30, now);
    d.durationSeconds = 1500;
    d.people = samplePeople({kUserKey, kDesignerKey});
    MeetingReport report;
    report.overview = QStringLiteral(
        "Прошлись по экрану проверки горячей клавиши. Кнопка «Продолжить» остаётся чёрной, шаги в шапке "
        "становятся кликабельными, подсказка под клавиатурой короче.");
    report.decisions = {QStringLiteral("Главная кнопка онбординга — чёрная пилюля"),
                        QStringLiteral("Шаги в шапке кликабельны, можно вернуться назад")};
    report.tasks = {sampleTask(QStringLiteral("onboarding-t0"),
                               QStringLiteral("Обновить макет экрана «Попробовать»"), kDesignerKey),
                    sampleTask(QStringLiteral("onboarding-t1"),
                               QStringLiteral("Согласовать тексты подсказок"), kUserKey)};
    report.openQuestions = {QStringLiteral("Показывать ли клавиатуру на маленьких экранах?")};
    d.report = report;
    d.transcript = {
        {"00:05", kDesignerKey,
         QStringLiteral("Сейчас подсказка под клавиатурой слишком длинная, её не читают.")},
        {"00:40", kUserKey,
         QStringLiteral("Согласен, оставим одну строку. И шаги сверху сделаем кликабельными.")},
        {"01:22", kDesignerKey, QStringLiteral("Тогда пользователь сможет вернуться к выбору языка.")},
        {"02:04", kUserKey, QStringLiteral("Кнопку «Продолжить» оставляем чёрной, как на других экранах?")},
        {"02:30", kDesignerKey, QStringLiteral("Да, чёрная пилюля. Лавандовый только для состояний.")},
        {"03:15", kUserKey, QStringLiteral("А что с маленькими экранами, влезет?")},
        {"03:48", kDesignerKey, QStringLiteral("На 13 дюймах впритык. Можно показать только нижний ряд.")},
        {"04:20", kUserKey, QStringLiteral("Давай попробуем оба варианта в тесте.")},
    };
    // Five quotes do not divide evenly between two speakers, so both work through the whole list:
    // the first speaker gets quotes 0, 2, 4, 1 and 3 before 0 returns.
    d.quotes = {QStringLiteral("подсказка слишком длинная"), QStringLiteral("одна строка"),
                QStringLiteral("шаги кликабельные"), QStringLiteral("кнопка остаётся чёрной"),
                QStringLiteral("маленькие экраны?")};
    return d;
}

// The only sample that sets sharedBy; the other builders leave it untouched. It is also the
// longest, at 70 minutes.
MockSecretarySamples::Description quarterPlanning(const QDateTime& now)
{
    MockSecretarySamples::Description d;
    d.id = QStringLiteral("q4");
    d.title = QStringLiteral("Планирование Q4");
    d.startedAt = MockSecretarySamples::daysAgo(6, 16, 0, now);
    d.durationSeconds = 4200;
    // The colleague is listed first here and not the user, so the answer about participants names
    // her as the main speaker.
    d.people = samplePeople({kColleagueKey, kUserKey, kEngineerKey, kDesignerKey, kTrainerKey});
    d.sharedBy = firstName(kColleagueKey);
    MeetingReport report;
    report.overview = QStringLiteral("Главные цели квартала — Секретарь и офлайн-распознавание. Мобильное "
                                     "приложение переносим на Q1, найм "
                                     "второго iOS-разработчика стартует в октябре.");
    report.decisions = {QStringLiteral("Фокус Q4: Секретарь и офлайн-распознавание"),
                        QStringLiteral("Мобильное приложение — в Q1")};
    report.tasks = {
        sampleTask(QStringLiteral("q4-t0"), QStringLiteral("Открыть вакансию iOS-разработчика"),
                   kColleagueKey),
        sampleTask(QStringLiteral("q4-t1"), QStringLiteral("Оценить объём офлайн-модели"), kEngineerKey)};
    d.report = report;
    d.transcript = {
        {"00:10", kColleagueKey, QStringLiteral("Предлагаю сфокусироваться на двух вещах и не распыляться.")},
        {"01:05", kUserKey, QStringLiteral("Какие две? Секретарь точно, он почти готов.")},
        {"02:15", kEngineerKey,
         QStringLiteral("Офлайн-модель реально уложить в квартал, если начать сейчас.")},
        {"03:40", kTrainerKey,
         QStringLiteral("Но тогда мобильное приложение придётся отложить до следующего.")},
        {"04:22", kColleagueKey, QStringLiteral("Переносим мобилку на Q1 и ищем второго iOS-разработчика.")},
        {"05:30", kDesignerKey, QStringLiteral("Дизайн мобилки я могу начать уже сейчас.")},
        {"06:48", kUserKey, QStringLiteral("Хорошо. Вакансию открываем в октябре.")},
        {"09:02", kUserKey, QStringLiteral("Давайте посчитаем себестоимость и вернёмся к этому.")},
    };
    // Six quotes for five speakers: the first speaker gets quote 0, then 5, then 4, since the
    // index moves on by five and wraps at six.
    d.quotes = {QStringLiteral("не распыляться"),    QStringLiteral("Секретарь в приоритете"),
                QStringLiteral("офлайн за квартал"), QStringLiteral("мобилку в Q1"),
                QStringLiteral("вакансия iOS"),      QStringLiteral("начнём сейчас")};
    return d;
}

} // namespace

// The order is a rule and not a matter of taste: user() returns the first entry, and person()
// falls back to it. New people belong after it, with initials that no other entry uses. The list
// is built anew on every call.
QList<MeetingPerson> MockSecretarySamples::people()
{
    return {{kUserKey, QStringLiteral("Алексей"), 0x7C70C0},
            {kColleagueKey, QStringLiteral("Мария"), 0xE07A5F},
            {kEngineerKey, QStringLiteral("Дмитрий"), 0x3D8A9A},
            {kDesignerKey, QStringLiteral("Елена"), 0x8A7FC8},
            {kTrainerKey, QStringLiteral("Игорь"), 0x6C6A77}};
}

MeetingPerson MockSecretarySamples::person(const QString& initials)
{
    for (const MeetingPerson& candidate : people()) {
        if (candidate.initials == initials) {
            return candidate;
        }
    }
    // An unknown key gives the user and not an empty person, so a mistyped key shows up as lines
    // or tasks of the user.
    return user();
}

MeetingPerson MockSecretarySamples::user()
{
    // Relies on people() having at least one entry; the person is copied out before the temporary
    // list goes.
    return people().first();
}

// The builders receive the same now, so the start times fit together and a test can fix them by
// passing its own moment. The list is not sorted by start: "weights" and "onboarding" stand before
// the more recent "q4", and the provider does the sorting.
QList<Meeting> MockSecretarySamples::meetings(const QDateTime& now)
{
    return {make(pendingNote(now)), make(releaseSync(now)), make(trainingWeights(now)),
            make(onboardingCall(now)), make(quarterPlanning(now))};
}

QDateTime MockSecretarySamples::minutesAgo(int minutes, const QDateTime& now)
{
    // Widened to 64 bits before multiplying, so a large number of minutes cannot overflow int. For
    // 52 minutes it adds -3120 seconds.
    return now.addSecs(-qint64(minutes) * 60);
}

// Gives the wanted time of day on now's date if that is already past, and otherwise a moment
// hoursBack hours before now, so with a positive hoursBack the result is in the past.
QDateTime MockSecretarySamples::todayAt(int hour, int minute, int hoursBack, const QDateTime& now)
{
    QDateTime moment(now.date(), QTime(hour, minute));
    // If date and time form no valid moment, now takes its place. It is not earlier than itself,
    // so the return below then goes hoursBack hours back.
    if (!moment.isValid()) {
        moment = now;
    }
    // The comparison is strict: at exactly 11:00 a meeting set for 11:00 moves to 06:00. Early in
    // the day the fallback can reach into the day before: at 03:00, five hours back is 22:00
    // yesterday.
    return moment < now ? moment : now.addSecs(-qint64(hoursBack) * 3600);
}

// Counts calendar days and then sets the time of day, so the result does not depend on the hour at
// which the preview runs. Nothing compares it with now: with days 0 it could lie in the future.
QDateTime MockSecretarySamples::daysAgo(int days, int hour, int minute, const QDateTime& now)
{
    const QDate day = now.date().addDays(-days);
    // Stepping back from an invalid date, or out of the range QDate can hold, gives an invalid
    // day; now is the answer then.
    if (!day.isValid()) {
        return now;
    }
    const QDateTime moment(day, QTime(hour, minute));
    // If the time does not exist on that day, the day is kept and now's time of day is used.
    return moment.isValid() ? moment : QDateTime(day, now.time());
}

// Reads "minutes:seconds", so "02:35" gives 155. Minutes may exceed 59: "75:30" gives 4530.
// Anything that cannot be read gives 0, which places the line at the start of the meeting and
// raises no error.
qint64 MockSecretarySamples::seconds(const QString& time)
{
    const QStringList parts = time.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Empty parts were dropped by the split, so ":30" has one part and gives 0, as does "1:02:03"
    // with three.
    if (parts.size() != 2) {
        return 0;
    }
    bool minutesOk = false;
    bool secondsOk = false;
    const qint64 minutes = parts[0].toLongLong(&minutesOk);
    const qint64 secs = parts[1].toLongLong(&secondsOk);
    return minutesOk && secondsOk ? minutes * 60 + secs : 0;
}

// Copies the plain fields and derives the two that a Description holds in another form: transcript
// times become seconds, and the timeline is made from title, length, speakers and quotes.
Meeting MockSecretarySamples::make(const Description& description)
{
    Meeting meeting;
    meeting.id = description.id;
    meeting.title = description.title;
    meeting.startedAt = description.startedAt;
    meeting.durationSeconds = description.durationSeconds;
    meeting.participants = description.people;
    meeting.sharedBy = description.sharedBy;
    meeting.report = description.report;
    QStringList speakers;
    // Keeps the order of the participants, because segments() chooses a speaker by position and
    // matches quotes to that position.
    for (const MeetingPerson& participant : description.people) {
        speakers.append(participant.initials);
    }
    for (qsizetype i = 0; i < description.transcript.size(); ++i) {
        const Line& line = description.transcript[i];
        // The first field is the line's position, counted from 0, so it is unique within the
        // meeting and follows the written order.
        meeting.transcript.append(TranscriptLine{i, seconds(line.at), line.speaker, line.text});
    }
    meeting.segments = segments(description.title, description.durationSeconds, speakers, description.quotes);
    return meeting;
}

// Fills the meeting from start to end with turns of made-up length. Speaker, length and gap are
// drawn in that order from one generator, so adding, removing or reordering a draw changes the
// timeline of all samples. The segments come out in ascending order and do not overlap.
QList<SpeakerSegment> MockSecretarySamples::segments(const QString& title, qint64 duration,
                                                     const QStringList& speakers, const QStringList& quotes)
{
    // Without speakers there would be nobody to pick, and turns[i] below would be read out of
    // range. A length below one second leaves nothing to fill.
    if (speakers.isEmpty() || duration < 1) {
        return {};
    }
    // Turns the title into the starting number: for the title "A" (code 65) it is 7 * 31 + 65 =
    // 282. The arithmetic is unsigned, so a long title wraps around in a defined way. Changing a
    // title changes that meeting's timeline.
    quint32 seed = 7;
    for (const char32_t scalar : title.toUcs4()) {
        seed = seed * 31u + quint32(scalar);
    }
    const auto rnd = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Divides by 2 to the power of 32, one more than the largest seed, so the result is at
        // least 0 and stays below 1. That keeps the speaker position drawn from it below count.
        return double(seed) / 4294967296.0;
    };
    const auto count = qint64(speakers.size());
    // Turns taken so far, one counter per speaker position.
    QList<qint64> turns(count, 0);
    std::optional<qint64> previous;
    QList<SpeakerSegment> result;
    const auto span = double(duration);
    qint64 t = 0;
    while (t < duration) {
        auto i = qint64(rnd() * double(count));
        // Prevents the same person from having two turns in a row by passing the turn to the next
        // position: with four speakers a repeated 3 becomes 0. On the first turn previous is empty
        // and equals nothing. A lone speaker just goes on.
        if (count >= 2 && previous == i) {
            i = (i + 1) % count;
        }
        // Between 2 and 9 percent of the meeting, cut at its end: for 2040 seconds that is about
        // 41 to 184 seconds.
        const qint64 length = std::min(qint64(std::round(span * (rnd() * 0.07 + 0.02))), duration - t);
        const qint64 k = turns[i]++;
        // k counts this speaker's earlier turns, so the index starts at the speaker's own position
        // and moves on by the number of speakers. With four speakers and eight quotes, the third
        // turn of speaker 1 gives (4 * 2 + 1) % 8 = 1. Without quotes, an ellipsis also avoids a
        // division by zero.
        const QString quote =
            quotes.isEmpty() ? QStringLiteral("…") : quotes[(count * k + i) % quotes.size()];
        // In a very short meeting the length can round to 0: 2 percent of 10 seconds is 0.2. At
        // least one second is needed for the loop to move on, and since t is below duration here,
        // that second still fits.
        const qint64 spoken = std::max<qint64>(1, length);
        result.append(SpeakerSegment{speakers[i], t, t + spoken, quote});
        // A pause of at most 0.6 percent of the meeting, up to 12 seconds in 2040, and often 0 in
        // short ones. It may carry t past the end, which simply ends the loop.
        const auto gap = qint64(std::round(rnd() * span * 0.006));
        t += spoken + gap;
        previous = i;
    }
    return result;
}
