/*
 * Runs tasks, each with an executor of its own, and tells of their progress through signals.
 * handle() turns a subcommand into a call; run() begins a turn as a coroutine, whose answer comes
 * back through finished(). That either passes it to complete() or keeps it while the reply of a
 * session is still awaited. hold(), release() and sessionReplied() maintain the set of awaited
 * sessions. The phase, turnRunning and pendingSessions together decide each step: a task can be
 * working with no turn running.
 */
#include "Services/CodingAgents/Tasks/KesTaskManager.h"

#include "Core/Base/GraphemeCount.h"
#include "Core/Base/LogCategory.h"

#include <QCoroTask>

#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcKesTasks, "KesTasks")

namespace {

// Strips spaces and tabs only; line feeds at the ends stay, which QString::trimmed() would remove.
QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start))) {
        ++start;
    }
    while (end > start && blank(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

// A QSet has no fixed order, so without sorting the same sessions could be listed differently each
// time. The separator closes one quote and opens the next; the caller adds the outer pair.
QString sortedSessions(const QSet<QString>& sessions)
{
    QStringList names(sessions.begin(), sessions.end());
    names.sort();
    return names.join(QStringLiteral("», «"));
}

QString number(qint64 id)
{
    return QString::number(id);
}

// One executor turn; holds the task, and the manager only while it exists.
QCoro::Task<void>
runTurn(QPointer<KesTaskManager> manager, std::shared_ptr<KesTask> task, QString text,
        std::function<void(KesTaskManager&, const std::shared_ptr<KesTask>&, const QString&)> done)
{
    // The parameters are taken by value because the coroutine outlives the call: its own copy of
    // task keeps the brain alive across the await, even after the manager has dropped the task.
    const QString answer = co_await task->brain->reply(std::move(text), {});
    if (manager) {
        done(*manager, task, answer);
    }
}

} // namespace

// A fixed form for the log line in complete(); the wording for the user comes from
// KesTaskManager::describe().
QString KesTask::State::describe() const
{
    switch (phase) {
    case Phase::working:
        return QStringLiteral("working");
    case Phase::waiting:
        return QStringLiteral("waiting(") + question + QLatin1Char(')');
    case Phase::done:
        return QStringLiteral("done");
    case Phase::failed:
        return QStringLiteral("failed");
    case Phase::stopped:
        return QStringLiteral("stopped");
    }
    return {};
}

KesTask::KesTask(qint64 id, QString title, std::unique_ptr<KesAgentBrain> brain, KesBrainKind agent)
    : id(id), title(std::move(title)), brain(std::move(brain)), agent(agent)
{}

KesTaskManager::KesTaskManager(BrainMaker makeBrain, QObject* parent)
    : QObject(parent), m_makeBrain(std::move(makeBrain))
{}

// The executors go with the manager: their turns end (cancelled) and nobody is told any more.
KesTaskManager::~KesTaskManager()
{
    // The signals must be cut before shutdown(), because stopping tasks there emits
    // runningChanged.
    disconnect(this, &KesTaskManager::notified, nullptr, nullptr);
    disconnect(this, &KesTaskManager::stepReported, nullptr, nullptr);
    disconnect(this, &KesTaskManager::runningChanged, nullptr, nullptr);
    shutdown();
}

// Counted afresh on each call, so no separate counter has to follow the changes of phase.
int KesTaskManager::runningCount() const
{
    return int(std::count_if(m_tasks.cbegin(), m_tasks.cend(),
                             [](const std::shared_ptr<KesTask>& task) { return task->isActive(); }));
}

// Null for an unknown id. Ids do not repeat within the list, as m_nextID grows with each start and
// goes back only when the list is cleared.
std::shared_ptr<KesTask> KesTaskManager::task(qint64 id) const
{
    for (const std::shared_ptr<KesTask>& candidate : m_tasks) {
        if (candidate->id == id) {
            return candidate;
        }
    }
    return nullptr;
}

QString KesTaskManager::handle(const QString& sub, const QString& text)
{
    // Split for every subcommand, but start() is given the whole text, as a goal may itself begin
    // with a number: "3 файла" must keep its 3.
    const auto [id, rest] = splitID(text);
    // Null both when no number was given and when no task has that number, so the two cases share
    // one message.
    const std::shared_ptr<KesTask> found = id ? task(*id) : nullptr;
    const QString command = sub.toLower();
    if (command == QLatin1String("start")) {
        return start(text);
    }
    if (command == QLatin1String("add")) {
        return found ? add(rest, found)
                     : QStringLiteral("ошибка: укажи номер задачи — task add <номер> \"<текст>\"");
    }
    if (command == QLatin1String("status")) {
        return status();
    }
    if (command == QLatin1String("result")) {
        if (!found) {
            return QStringLiteral("ошибка: укажи номер задачи — task result <номер>");
        }
        // A result can be there while the task is working: finished() keeps one while sessions are
        // awaited, and run() does not clear that of an earlier turn.
        if (found->result) {
            return QStringLiteral("Задача ") + number(found->id) + QStringLiteral(" «") + found->title +
                   QStringLiteral("»: ") + *found->result;
        }
        return QStringLiteral("Задача ") + number(found->id) + QStringLiteral(" ещё без итога: ") +
               describe(*found) + QLatin1Char('.');
    }
    if (command == QLatin1String("stop")) {
        if (!found) {
            return QStringLiteral("ошибка: укажи номер задачи — task stop <номер>");
        }
        stop(found);
        return QStringLiteral("Задача ") + number(found->id) + QStringLiteral(" остановлена.");
    }
    return QStringLiteral(
        "kestro-terminal task start \"<задача>\" | add <номер> \"<текст>\" | status | result "
        "<номер> | stop <номер>");
}

QString KesTaskManager::start(const QString& text)
{
    const QString goal = text.trimmed();
    if (goal.isEmpty()) {
        return QStringLiteral("ошибка: пустая задача");
    }
    // Checked before an executor is made, so a refused start creates nothing.
    if (runningCount() >= maxRunning) {
        return QStringLiteral(
                   "ошибка: уже %1 задачи в работе — дождись или останови одну (task stop <номер>)")
            .arg(maxRunning);
    }
    // Calling an empty std::function would throw, hence the test; a maker that returns null ends
    // in the same message.
    std::unique_ptr<KesAgentBrain> brain = m_makeBrain ? m_makeBrain(agent) : nullptr;
    if (!brain) {
        return QStringLiteral("ошибка: агент-исполнитель недоступен");
    }
    auto created = std::make_shared<KesTask>(m_nextID, title(goal), std::move(brain), agent);
    created->brain->setTaskID(created->id);
    // Advanced only after the last early return, so refused starts use up no number.
    ++m_nextID;
    m_tasks.append(created);

    QPointer<KesTaskManager> self(this);
    // The task owns the brain and the brain's connections hold these lambdas, so a shared pointer
    // in them would keep the task alive through its own brain.
    std::weak_ptr<KesTask> weak(created);
    connect(created->brain.get(), &KesAgentBrain::stepReported, this, [self, weak](const QString& step) {
        const std::shared_ptr<KesTask> task = weak.lock();
        // Steps that arrive once the task is no longer active are dropped, so they cannot
        // overwrite its last state.
        if (!self || !task || !task->isActive()) {
            return;
        }
        task->step = step;
        self->reportStep(*task);
    });
    // An answer that arrives outside a turn begun by run() takes the same path as a turn's answer:
    // it may complete the task or be kept for an awaited session.
    connect(created->brain.get(), &KesAgentBrain::answeredUnasked, this, [self, weak](const QString& answer) {
        const std::shared_ptr<KesTask> task = weak.lock();
        if (self && task) {
            self->finished(task, answer);
        }
    });
    qCInfo(lcKesTasks, "задача %lld (%s): %s", created->id, qUtf8Printable(KesBrainKinds::rawValue(agent)),
           qUtf8Printable(created->title));
    // The signals are connected first, because the turn starts inside this call and could report a
    // step at once.
    run(created, goal);
    reportRunning();
    return QStringLiteral("Задача ") + number(created->id) + QStringLiteral(" запущена (исполнитель — ") +
           KesBrainOption::option(agent).name +
           QStringLiteral(
               "). Скажи пользователю коротко, что взялся; когда будет итог — Kestro пришлёт уведомление.");
}

QString KesTaskManager::add(const QString& text, const std::shared_ptr<KesTask>& task)
{
    if (text.isEmpty()) {
        return QStringLiteral("ошибка: пустое уточнение");
    }
    switch (task->state.phase) {
    case KesTask::Phase::working:
        // While a turn runs, the text joins it as a follow-up, so no second reply() starts beside
        // it. Between turns, when only a session is awaited, a new turn is begun.
        if (task->turnRunning) {
            task->brain->followUp(text);
        } else {
            run(task, text);
        }
        return QStringLiteral("Уточнение передано в задачу ") + number(task->id) + QLatin1Char('.');
    case KesTask::Phase::stopped:
        return QStringLiteral("Задача ") + number(task->id) + QStringLiteral(" остановлена — запусти новую.");
    case KesTask::Phase::waiting:
    case KesTask::Phase::done:
    case KesTask::Phase::failed:
        break;
    }
    // A task that was waiting, done or failed goes back to working here, so the running count is
    // reported again, which the working branch above does not need.
    run(task, text);
    reportRunning();
    return QStringLiteral("Задача ") + number(task->id) + QStringLiteral(" продолжена с уточнением.");
}

QString KesTaskManager::status() const
{
    if (m_tasks.isEmpty()) {
        return QStringLiteral("Задач нет.");
    }
    QStringList lines;
    // Shows the last eight tasks, the oldest of them first: with 10 tasks the list starts at index
    // 2, and max() keeps the start at 0 for fewer than eight.
    for (const std::shared_ptr<KesTask>& task : m_tasks.mid(std::max<qsizetype>(0, m_tasks.size() - 8))) {
        lines.append(number(task->id) + QStringLiteral(" «") + task->title + QStringLiteral("» — ") +
                     describe(*task));
    }
    return lines.join(QLatin1Char('\n'));
}

QString KesTaskManager::describe(const KesTask& task, const QDateTime& now)
{
    switch (task.state.phase) {
    case KesTask::Phase::working: {
        // Shown only between turns; while a turn runs, its time and step are given even if a
        // session is awaited.
        if (!task.pendingSessions.isEmpty() && !task.turnRunning) {
            return QStringLiteral("ждёт ответа сессии «") + sortedSessions(task.pendingSessions) +
                   QStringLiteral("» в терминале");
        }
        // Clamped at 0 in case the clock was set back after the start. 125 seconds read as "2:05".
        // run() does not reset startedAt, so the time also covers earlier turns.
        const qint64 seconds = std::max<qint64>(0, task.startedAt.msecsTo(now) / 1000);
        QString text =
            QStringLiteral("работает %1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
        if (task.step) {
            text += QStringLiteral(", сейчас: ") + *task.step;
        }
        return text;
    }
    case KesTask::Phase::waiting:
        return QStringLiteral("ждёт ответа пользователя: ") + task.state.question;
    case KesTask::Phase::done:
        return QStringLiteral("готово: ") + shortText(task.result.value_or(QString()));
    case KesTask::Phase::failed:
        return QStringLiteral("не вышло: ") + shortText(task.result.value_or(QString()));
    case KesTask::Phase::stopped:
        return QStringLiteral("остановлена");
    }
    return {};
}

void KesTaskManager::stop(const std::shared_ptr<KesTask>& task)
{
    // Tasks that are done, failed or already stopped keep their state, and no signal is sent for
    // them.
    if (task->state.phase != KesTask::Phase::working && task->state.phase != KesTask::Phase::waiting) {
        return;
    }
    // The phase must change before the brain is touched: an answer that still arrives through
    // interrupt() or cancel() then meets "stopped" in finished() and is dropped.
    task->state = {KesTask::Phase::stopped, {}};
    task->finishedAt = QDateTime::currentDateTime();
    task->pendingSessions.clear();
    task->brain->interrupt();
    task->brain->cancel();
    reportRunning();
}

void KesTaskManager::stopAll()
{
    // Works on a copy, because stop() emits runningChanged and a receiver could change m_tasks
    // during the loop.
    const QList<std::shared_ptr<KesTask>> tasks = m_tasks;
    for (const std::shared_ptr<KesTask>& task : tasks) {
        // Waiting tasks are passed over here, although stop() would accept them.
        if (task->state.phase == KesTask::Phase::working) {
            stop(task);
        }
    }
}

void KesTaskManager::shutdown()
{
    stopAll();
    const QList<std::shared_ptr<KesTask>> tasks = m_tasks;
    for (const std::shared_ptr<KesTask>& task : tasks) {
        // Reaches the brains of the tasks stopAll() passed over as well; those it stopped are
        // cancelled a second time.
        task->brain->cancel();
    }
    m_tasks.clear();
    // Numbering may start over only because the list is now empty; otherwise task() could meet two
    // tasks with one id.
    m_nextID = 1;
}

// Begins a turn and makes the task working again, whatever phase it had. turnRunning is a flag and
// not a count, so a caller that finds a turn running sends a follow-up instead.
void KesTaskManager::run(const std::shared_ptr<KesTask>& task, const QString& text)
{
    task->state = {KesTask::Phase::working, {}};
    task->finishedAt.reset();
    // Must be set before runTurn(): a QCoro coroutine starts at once, and if the reply were ready
    // without suspending, finished() would clear the flag inside this call.
    task->turnRunning = true;
    // The returned Task is dropped; the coroutine goes on without it and reports through the
    // callback.
    runTurn(QPointer<KesTaskManager>(this), task, text,
            [](KesTaskManager& manager, const std::shared_ptr<KesTask>& done, const QString& answer) {
                manager.finished(done, answer);
            });
}

void KesTaskManager::finished(const std::shared_ptr<KesTask>& task, const QString& answer)
{
    // Cleared even when the answer is dropped below, since add(), release() and sessionReplied()
    // read it to choose between a new turn and a follow-up or to complete the task.
    task->turnRunning = false;
    // An empty answer ends the turn but leaves phase, result and step as they were, and nobody is
    // notified.
    if (task->state.phase == KesTask::Phase::stopped || answer.isEmpty()) {
        return;
    }
    if (task->pendingSessions.isEmpty()) {
        complete(task, answer);
        return;
    }
    // Kept but not announced yet. release() completes the task with it when the last session is
    // let go, while after sessionReplied() the answer of the next turn takes its place.
    task->result = answer;
    task->step = QStringLiteral("жду ответа «") + sortedSessions(task->pendingSessions) + QStringLiteral("»");
    reportStep(*task);
    qCInfo(lcKesTasks, "задача %lld: ход закончен, жду ответа сессии", task->id);
}

// Ends the work on an answer: picks the phase from its text, then notifies. Each branch sets the
// state before it emits, so a receiver that asks for status() sees the new phase.
void KesTaskManager::complete(const std::shared_ptr<KesTask>& task, const QString& answer)
{
    task->finishedAt = QDateTime::currentDateTime();
    task->step.reset();
    task->result = answer;
    const QString head =
        QStringLiteral("[Kestro] Задача ") + number(task->id) + QStringLiteral(" «") + task->title;
    // The question is looked for first, so an answer with both a question line and a failure
    // phrase leaves the task waiting.
    if (const std::optional<QString> asked = question(answer)) {
        task->state = {KesTask::Phase::waiting, *asked};
        Q_EMIT notified(head + QStringLiteral("» ждёт ответа пользователя: ") + *asked);
    } else if (isFailure(answer)) {
        task->state = {KesTask::Phase::failed, {}};
        Q_EMIT notified(head + QStringLiteral("» не выполнена: ") + answer);
    } else {
        task->state = {KesTask::Phase::done, {}};
        Q_EMIT notified(head + QStringLiteral("» завершена. Итог исполнителя: ") + answer);
    }
    qCInfo(lcKesTasks, "задача %lld: %s", task->id, qUtf8Printable(task->state.describe()));
    reportRunning();
}

void KesTaskManager::hold(qint64 id, const QString& session)
{
    const std::shared_ptr<KesTask> found = task(id);
    // A stopped task is not revived by a session, unlike a done, failed or waiting one.
    if (!found || found->state.phase == KesTask::Phase::stopped) {
        return;
    }
    found->pendingSessions.insert(session);
    // The task goes back to working because a reply is now owed. Its earlier result stays, so
    // release() can complete it with that one.
    if (found->state.phase != KesTask::Phase::working) {
        found->state = {KesTask::Phase::working, {}};
        found->finishedAt.reset();
        reportRunning();
    }
    found->step = QStringLiteral("жду ответа «") + session + QStringLiteral("»");
    reportStep(*found);
}

void KesTaskManager::release(qint64 id, const QString& session)
{
    const std::shared_ptr<KesTask> found = task(id);
    if (!found) {
        return;
    }
    found->pendingSessions.remove(session);
    // A running turn will reach finished() by itself, and other awaited sessions still hold the
    // task back. Without a kept result there is nothing to complete it with.
    if (found->pendingSessions.isEmpty() && !found->turnRunning && found->isActive() && found->result) {
        complete(found, *found->result);
    }
}

// Gives false, without touching anything, when the task is unknown or no longer active, so the
// caller can tell that the reply was not taken.
bool KesTaskManager::sessionReplied(qint64 id, const QString& session, const QString& text)
{
    const std::shared_ptr<KesTask> found = task(id);
    if (!found || !found->isActive()) {
        return false;
    }
    // Removed before the turn begins, so that its answer finds the set empty and completes the
    // task, unless another session is awaited or hold() adds one meanwhile.
    found->pendingSessions.remove(session);
    const QString message =
        QStringLiteral("[Kestro] ") + text + QLatin1Char('\n') +
        QStringLiteral("Отчитайся итогом задачи: что ответила сессия, коротко. ") +
        QStringLiteral("Если нужно ещё что-то сделать по задаче — сделай; снова отправишь в "
                       "сессию — снова дождись ответа.");
    qCInfo(lcKesTasks, "задача %lld: ответ сессии «%s»", found->id, qUtf8Printable(session));
    if (found->turnRunning) {
        found->brain->followUp(message);
    } else {
        run(found, message);
    }
    return true;
}

// Takes a leading task number off the text: "#12 текст" gives 12 and "текст", "12" gives 12 and an
// empty rest. If the first word is no number, there is no id and the whole trimmed text comes
// back.
std::pair<std::optional<qint64>, QString> KesTaskManager::splitID(const QString& text)
{
    const QString trimmed = trimBlanks(text);
    const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
    // Cut at the first space only, so the rest keeps its own spaces.
    QStringList pieces =
        space < 0 ? QStringList{trimmed} : QStringList{trimmed.left(space), trimmed.mid(space + 1)};
    pieces.removeAll(QString());
    if (pieces.isEmpty()) {
        return {std::nullopt, trimmed};
    }
    QString first = pieces.first();
    auto mark = [](QChar c) { return c == QLatin1Char('#') || c == QChar(0x2116); };
    while (!first.isEmpty() && mark(first.front())) {
        first.remove(0, 1);
    }
    while (!first.isEmpty() && mark(first.back())) {
        first.chop(1);
    }
    bool ok = false;
    const qint64 id = first.toLongLong(&ok, 10);
    // toLongLong() accepts a sign, so "+5" and "-5" have to be turned away here.
    if (!ok || first.isEmpty() || first.front() == QLatin1Char('+') || first.front() == QLatin1Char('-')) {
        return {std::nullopt, trimmed};
    }
    return {id, pieces.size() > 1 ? trimBlanks(pieces.at(1)) : QString()};
}

// Cut by graphemes, not by code units, so that a letter keeps its combining marks: 61 of them
// become the first 60 and "…".
QString KesTaskManager::title(const QString& goal)
{
    QString line = goal;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QStringList characters = graphemes(line);
    if (characters.size() <= 60) {
        return line;
    }
    return characters.mid(0, 60).join(QString()) + QStringLiteral("…");
}

// Gives the text on one line, whole if it fits the limit, else cut after the last ".", "!" or "?"
// within it. With a limit of 10, "Да. Потом ещё" becomes "Да."; with no such mark the cut text
// ends in "…".
QString KesTaskManager::firstSentences(const QString& text, qsizetype limit)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line = trimBlanks(line);
    const QStringList characters = graphemes(line);
    if (characters.size() <= limit) {
        return line;
    }
    const QStringList cut = characters.mid(0, limit);
    for (qsizetype i = cut.size() - 1; i >= 0; --i) {
        const QString& c = cut.at(i);
        if (c == QLatin1String(".") || c == QLatin1String("!") || c == QLatin1String("?")) {
            return cut.mid(0, i + 1).join(QString());
        }
    }
    return cut.join(QString()) + QStringLiteral("…");
}

std::optional<QString> KesTaskManager::question(const QString& answer)
{
    // The first line with the marker decides: if nothing follows the marker there, the answer has
    // no question, and later lines are not tried.
    for (const QString& line : answer.split(QLatin1Char('\n'))) {
        const QString trimmed = trimBlanks(line);
        if (!trimmed.toUpper().startsWith(QStringLiteral("ВОПРОС:"))) {
            continue;
        }
        // 7 is the length of the marker with its colon. The text is cut from the line as written,
        // since the upper case serves only the comparison.
        const QString asked = trimBlanks(trimmed.mid(7));
        if (asked.isEmpty()) {
            return std::nullopt;
        }
        return asked;
    }
    return std::nullopt;
}

// Each phrase is looked for anywhere in the answer, in either case. An executor's failure worded
// otherwise makes complete() report the task as done, so a new wording has to be added here.
bool KesTaskManager::isFailure(const QString& answer)
{
    static const QStringList phrases{
        QStringLiteral("остановился, не закончив"),
        QStringLiteral("не смог выполнить команду"),
        QStringLiteral("Не уложился"),
        QStringLiteral("Не нашёл Claude"),
        QStringLiteral("Не нашёл Grok"),
        QStringLiteral("Не получилось запустить"),
        QStringLiteral("закончился лимит"),
        QStringLiteral("Войдите в Grok"),
    };
    return std::any_of(phrases.cbegin(), phrases.cend(),
                       [&](const QString& phrase) { return answer.contains(phrase, Qt::CaseInsensitive); });
}

// Emits the current count even when it has not changed since the last signal.
void KesTaskManager::reportRunning()
{
    Q_EMIT runningChanged(runningCount());
}

void KesTaskManager::reportStep(const KesTask& task)
{
    // Without a step there is nothing to tell, so no signal is sent.
    if (task.step) {
        Q_EMIT stepReported(task.id, *task.step);
    }
}
