/*
 * Exercises the functions of KesDesktop that word the glance, collect the visible texts and report
 * a paste, with no bus and no tools class around them. Trees are made of hand-built nodes, which
 * the functions see only through the Element interface. The paste gets its sender as a callback,
 * so a test can record what would have been typed. The walk is also held to its three bounds:
 * number of objects, length of text and time.
 */
#include "Services/CodingAgents/Desktop/KesDesktop.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace {

using KesDesktop::Element;

// An accessibility object the test builds by hand.
class Node : public Element
{
public:
    QString nodeRole;
    std::optional<QString> nodeName;
    std::optional<QString> nodeDescription;
    std::optional<QString> nodeValue;
    std::optional<QString> nodePlaceholder;
    bool editable = false;
    // Shared ownership: a child lives as long as some parent or test variable holds it.
    QList<std::shared_ptr<Element>> kids;

    // Counts the objects visited when set; null means no counting. Several nodes may share one
    // counter, and the test that uses it owns the integer, which must outlive the walk.
    int* reads = nullptr;

    QString role() const override
    {
        // The role is the one property counted, so the total equals the number of objects as long
        // as the walk asks each for its role once.
        if (reads) {
            ++*reads;
        }
        return nodeRole;
    }
    std::optional<QString> name() const override { return nodeName; }
    std::optional<QString> description() const override { return nodeDescription; }
    std::optional<QString> value() const override { return nodeValue; }
    std::optional<QString> placeholder() const override { return nodePlaceholder; }
    bool isEditable() const override { return editable; }
    QList<std::shared_ptr<Element>> children() const override { return kids; }
};

// Name and value stay distinct when left out: an absent optional means that the object has no such
// property, while an empty string is a property with nothing in it.
std::shared_ptr<Node> node(const char* role, std::optional<QString> name = {},
                           std::optional<QString> value = {})
{
    auto made = std::make_shared<Node>();
    made->nodeRole = QString::fromLatin1(role);
    made->nodeName = std::move(name);
    made->nodeValue = std::move(value);
    return made;
}

TEST(DesktopGlance, SaysWhatIsInFront)
{
    EXPECT_EQ(KesDesktop::glance(std::nullopt), QStringLiteral("Впереди нет окна другого приложения."));

    // The fields are the application's name, whether its tree can be read, its window and its
    // focused object. Here the tree is unavailable, so both pointers may be null.
    KesDesktop::FrontApp app{QStringLiteral("Редактор"), false, nullptr, nullptr};
    EXPECT_EQ(KesDesktop::glance(app),
              QStringLiteral("Приложение: Редактор\nДерево окна недоступно (не включены "
                             "специальные возможности рабочего стола)."));

    auto window = node("frame", QStringLiteral("Письмо"));
    // The labels carry their text as a value and the button as a name, and both count. "Тема" is
    // listed once despite two labels, and the single character "x" is dropped.
    window->kids = {node("label", {}, QStringLiteral("Тема")), node("label", {}, QStringLiteral("Тема")),
                    node("label", {}, QStringLiteral("x")), node("push button", QStringLiteral("Отправить"))};
    // Neither name nor placeholder is set, so the role "entry" serves as the field's name in the
    // focus line.
    auto field = node("entry", {}, QStringLiteral("привет"));
    app = {QStringLiteral("Почта"), true, window, field};
    EXPECT_EQ(KesDesktop::glance(app),
              QStringLiteral("Приложение: Почта\nОкно: Письмо\nВ фокусе поле ввода: «entry» — "
                             "в нём: «привет»\nНа экране: Письмо · Тема · Отправить"));

    app.focused = node("password text", QStringLiteral("Пароль"), QStringLiteral("секрет"));
    EXPECT_FALSE(KesDesktop::glance(app).contains(QStringLiteral("секрет")));
    // Having the focus is not enough: a button takes no text, so the answer is the same as with no
    // focused field.
    app.focused = node("push button", QStringLiteral("OK"));
    EXPECT_TRUE(KesDesktop::glance(app).contains(QStringLiteral("\nПоля ввода в фокусе нет.")));
    // An empty value leaves out the part about the content, and the line ends right after the
    // name.
    app.focused = node("entry", QStringLiteral("Поиск"), QString());
    EXPECT_TRUE(KesDesktop::glance(app).contains(QStringLiteral("\nВ фокусе поле ввода: «Поиск»\n")));
}

TEST(DesktopGlance, StopsItsWalkAtItsBounds)
{
    int reads = 0;
    auto window = node("frame");
    window->reads = &reads;
    // With the window itself this makes 1001 objects, more than the walk may visit. The names are
    // all equal, so the text stays tiny and only the object count can stop it.
    for (int i = 0; i < 1000; ++i) {
        auto label = node("push button", QStringLiteral("Ок"));
        label->reads = &reads;
        window->kids.append(label);
    }
    EXPECT_EQ(KesDesktop::visibleTexts(*window), QStringLiteral("Ок")); // one label, once
    EXPECT_EQ(reads, KesDesktop::glanceNodes);
    auto wide = node("frame");
    for (int i = 0; i < 30; ++i) {
        // The number at the end keeps the labels different, or those with the same letter would be
        // merged. Together they hold 3050 characters, which forces the cut; the extra character in
        // the expected size is the ellipsis.
        wide->kids.append(node("label", {}, QString(100, QChar(u'a' + i % 26)) + QString::number(i)));
    }
    const QString cut = KesDesktop::visibleTexts(*wide);
    EXPECT_EQ(cut.size(), KesDesktop::glanceChars + 1);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("…")));

    using Clock = std::chrono::steady_clock;
    Clock::time_point fake = Clock::now();
    reads = 0;
    // Each look at the clock moves it on by 100 ms, so the time budget runs out after a few
    // objects without any real waiting.
    KesDesktop::visibleTexts(*window, [&fake] {
        fake += std::chrono::milliseconds(100);
        return fake;
    });
    EXPECT_LT(reads, 20); // no object is started once the budget has passed
}

TEST(DesktopPaste, ReportsWhatItHandedOver)
{
    QStringList sent;
    // The captured reference lives in the lambda object, not in the coroutine, so the lambda has
    // to stay alive while a task runs; a named variable ensures that. The text is taken by value
    // for the same reason.
    auto send = [&sent](QString text) -> QCoro::Task<void> {
        sent.append(text);
        co_return;
    };
    KesDesktop::FrontApp app{QStringLiteral("Почта"), true, nullptr, node("entry", QStringLiteral("Кому"))};
    EXPECT_EQ(QCoro::waitFor(KesDesktop::paste(QStringLiteral("\n\n"), app, send)),
              QStringLiteral("ошибка: пустой текст — нечего вставлять"));
    EXPECT_EQ(QCoro::waitFor(KesDesktop::paste(QStringLiteral("x"), std::nullopt, send)),
              QStringLiteral("ошибка: впереди нет окна другого приложения — некуда вставлять"));
    // Both refusals came back before the callback was reached.
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(QCoro::waitFor(KesDesktop::paste(QStringLiteral("\nпривет\n"), app, send)),
              QStringLiteral("Вставил 6 симв. в «Почта» в поле «Кому», Enter не нажимал."));
    app.focused = nullptr;
    // Only line breaks are stripped, so two spaces are a text of 2 characters and do get pasted.
    // Without a focused object the report names the application alone and goes on with a remark
    // about the field.
    EXPECT_TRUE(
        QCoro::waitFor(KesDesktop::paste(QStringLiteral("  "), app, send))
            .startsWith(QStringLiteral("Вставил 2 симв. в «Почта», Enter не нажимал. Поле в фокусе")));
    EXPECT_EQ(sent, (QStringList{"привет", "  "}));
}

} // namespace
