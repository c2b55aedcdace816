/*
 * Words the glance from a FrontApp and carries out a paste through a Sender that the caller
 * provides. The application is seen only through the Element interface, so nothing here depends on
 * how its tree is read. Both tools name the focused input through focusedField, and visibleTexts
 * adds the on-screen texts to the glance. Elements may read on demand, so the tree behind them
 * must stay available during these calls.
 */
#include "Services/CodingAgents/Desktop/KesDesktop.h"

#include "Core/Base/GraphemeCount.h"
#include "Services/CodingAgents/Programs/AgentText.h"

#include <QSet>

#include <deque>

namespace KesDesktop {

namespace {

// Roles of input fields; a password field is never read.
bool isInputRole(const QString& role)
{
    static const QSet<QString> roles{QStringLiteral("entry"), QStringLiteral("text"),
                                     QStringLiteral("combo box"), QStringLiteral("search"),
                                     QStringLiteral("spin button")};
    return roles.contains(role);
}

bool isPassword(const QString& role)
{
    return role == QLatin1String("password text");
}

// For these roles the content is what the user sees, so visibleTexts takes the value in place of
// name and description.
bool showsValue(const QString& role)
{
    static const QSet<QString> roles{QStringLiteral("label"), QStringLiteral("static"),
                                     QStringLiteral("text"), QStringLiteral("entry"),
                                     QStringLiteral("paragraph")};
    return roles.contains(role);
}

} // namespace

QString visibleTexts(const Element& window, const std::function<std::chrono::steady_clock::time_point()>& now)
{
    // The walk is breadth-first, so texts near the top of the window come before deeply nested
    // ones when a limit ends it. Node count, characters and time are tested before each element,
    // not during one, so a slow or wordy element can overrun a limit. `now` supplies the clock for
    // the time limit.
    const auto deadline = now() + glanceBudget;
    std::deque<const Element*> queue{&window};
    // The queue holds bare pointers; this list owns the children behind them. Without it they
    // would dangle as soon as the list returned by children() is gone.
    QList<std::shared_ptr<Element>> keep;
    QSet<QString> seen;
    QStringList texts;
    int read = 0;
    qsizetype total = 0;
    while (!queue.empty() && read < glanceNodes && total < glanceChars && now() < deadline) {
        const Element* element = queue.front();
        queue.pop_front();
        ++read;
        const QString role = element->role();
        QList<std::optional<QString>> candidates;
        if (isPassword(role)) {
            candidates = {element->name()};
        } else if (showsValue(role)) {
            candidates = {element->value()};
        } else {
            candidates = {element->name(), element->description()};
        }
        for (const std::optional<QString>& candidate : std::as_const(candidates)) {
            if (!candidate) {
                continue;
            }
            const QString text = AgentText::oneLine(*candidate);
            // Single characters, often icons or bullets, and repeats are dropped. Repeats are
            // found by the full text, before the cut to 160, so two long texts that differ only
            // near the end are both kept.
            if (graphemeCount(text) < 2 || seen.contains(text)) {
                continue;
            }
            seen.insert(text);
            const QString kept = leftGraphemes(text, 160);
            texts.append(kept);
            total += graphemeCount(kept);
        }
        for (const std::shared_ptr<Element>& child : element->children()) {
            keep.append(child);
            queue.push_back(child.get());
        }
    }
    const QString joined = texts.join(QStringLiteral(" · "));
    // `total` leaves out the separators and may pass the limit with the last element, so the
    // joined text is measured again: two texts of 10 characters count as 20 above but are 23 long
    // here.
    return graphemeCount(joined) <= glanceChars ? joined
                                                : leftGraphemes(joined, glanceChars) + QStringLiteral("…");
}

std::optional<QString> focusedField(const FrontApp& app)
{
    if (!app.treeAvailable || !app.focused) {
        return std::nullopt;
    }
    const Element& field = *app.focused;
    const QString role = field.role();
    // An object with another role still counts as a field when it reports itself editable, as a
    // document area may.
    if (!isInputRole(role) && !isPassword(role) && !field.isEditable()) {
        return std::nullopt;
    }
    // The first non-empty label wins, in the order name, description, placeholder; the field's
    // content is not used as its name.
    for (const std::optional<QString>& name : {field.name(), field.description(), field.placeholder()}) {
        if (name && !name->isEmpty()) {
            return leftGraphemes(*name, 60);
        }
    }
    // A field without any label is named by its role with the spaces removed: "combo box" gives
    // "combobox".
    QString fallback = role;
    fallback.remove(QLatin1Char(' '));
    return leftGraphemes(fallback, 60);
}

QString glance(const std::optional<FrontApp>& app)
{
    if (!app) {
        return QStringLiteral("Впереди нет окна другого приложения.");
    }
    QString text = QStringLiteral("Приложение: ") + app->name.value_or(QStringLiteral("?"));
    // Without a tree nothing about window or focus can be said, so the text ends after the name
    // and the reason.
    if (!app->treeAvailable) {
        return text + QStringLiteral(
                          "\nДерево окна недоступно (не включены специальные возможности рабочего стола).");
    }
    if (app->window) {
        if (const std::optional<QString> title = app->window->name(); title && !title->isEmpty()) {
            text += QStringLiteral("\nОкно: ") + *title;
        }
    }
    if (const std::optional<QString> field = focusedField(*app)) {
        text += QStringLiteral("\nВ фокусе поле ввода: «") + *field + QStringLiteral("»");
        // A result from focusedField implies that `focused` is set, so it is dereferenced without
        // a check. The role is tested before value() is called, so a password's content is not
        // asked for.
        const std::optional<QString> value =
            isPassword(app->focused->role()) ? std::nullopt : app->focused->value();
        if (value && !value->isEmpty()) {
            text += QStringLiteral(" — в нём: «") + leftGraphemes(*value, 200) + QStringLiteral("»");
        }
    } else {
        text += QStringLiteral("\nПоля ввода в фокусе нет.");
    }
    if (app->window) {
        const QString texts = visibleTexts(*app->window);
        if (!texts.isEmpty()) {
            text += QStringLiteral("\nНа экране: ") + texts;
        }
    }
    return text;
}

QCoro::Task<QString> paste(QString text, std::optional<FrontApp> app, Sender send)
{
    // Line breaks at both ends go, since a terminal may take a trailing one as Return; inner
    // breaks and outer spaces stay: "\nls -l\n" becomes "ls -l".
    while (!text.isEmpty() && (text.front() == QLatin1Char('\n') || text.front() == QLatin1Char('\r'))) {
        text.remove(0, 1);
    }
    while (!text.isEmpty() && (text.back() == QLatin1Char('\n') || text.back() == QLatin1Char('\r'))) {
        text.chop(1);
    }
    // Tested after the trimming, so a text of line breaks alone is refused as well. Both refusals
    // come before send, so nothing has been pasted when they are returned.
    if (text.isEmpty()) {
        co_return QStringLiteral("ошибка: пустой текст — нечего вставлять");
    }
    if (!app) {
        co_return QStringLiteral("ошибка: впереди нет окна другого приложения — некуда вставлять");
    }
    // Read before the send, so the reply names the field that had the focus when the application
    // was read.
    const std::optional<QString> field = focusedField(*app);
    const QString name = app->name.value_or(QStringLiteral("приложение"));
    // The text is not moved, because its length is still needed for the reply.
    co_await send(text);
    // Counts the trimmed text in graphemes, inner line breaks included: "a\nb" is 3.
    const QString count = QString::number(graphemeCount(text));
    if (field) {
        co_return QStringLiteral("Вставил ") + count + QStringLiteral(" симв. в «") + name +
            QStringLiteral("» в поле «") + *field + QStringLiteral("», Enter не нажимал.");
    }
    co_return QStringLiteral("Вставил ") + count + QStringLiteral(" симв. в «") + name +
        QStringLiteral(
            "», Enter не нажимал. Поле в фокусе Kestro не распознал — если важно, проверь "
            "`kestro-terminal screen`; не встало — курсор не в поле (поставить его — задача исполнителю).");
}

} // namespace KesDesktop
