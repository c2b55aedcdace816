#include "Services/TextTransform/AgentResultHandler.h"

#include "AgentPrinters.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Services/TextTransform/ResultPresenting.h"
#include "Services/TextTransform/ScriptConfirming.h"
#include "Services/TextTransform/SystemActionExecutor.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Shown
{
    QString text;
    std::optional<int> autoDismissAfterMs;
    bool disableAutoClose = false;
    QString icon;

    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << '"' << shown.text.toStdString() << "\" after=" << shown.autoDismissAfterMs.value_or(-1)
         << " keep=" << shown.disableAutoClose << " icon=" << shown.icon.toStdString();
}

const Shown kDismissed{QStringLiteral("<dismissed>")};

class RecordingPanel : public ResultPresenting
{
public:
    void showResult(const QString& text, std::optional<int> autoDismissAfterMs, bool disableAutoClose,
                    const QString& icon, const QString&, std::function<void()>) override
    {
        shown.append({text, autoDismissAfterMs, disableAutoClose, icon});
    }
    void dismiss() override { shown.append(kDismissed); }

    QList<Shown> shown;
};

class ScriptedConfirmation : public ScriptConfirming
{
public:
    void confirm(const QString& script, const std::optional<QString>& appName,
                 std::function<void(bool)> decided) override
    {
        asked.append({script, appName.value_or(QStringLiteral("<none>"))});
        decided(accept);
    }

    bool accept = true;
    QList<QPair<QString, QString>> asked;
};

const QString kUnavailable = QStringLiteral("Ошибка: Это действие недоступно в Linux.");

class AgentResultHandlerTest : public ::testing::Test
{
protected:
    QList<Shown> handle(const AgentResult& result, const std::optional<QString>& browserName = std::nullopt)
    {
        handler.handle(result, browserName, panel, [this](const QString& text) { pasted.append(text); });
        // Script outcomes arrive on a later turn of the event loop.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        return panel.shown;
    }

    static AgentResult script(const QString& appName, const QString& display = {},
                              const QString& text = "tell")
    {
        return {
            QStringLiteral("r"), QStringLiteral("o"), AgentActionType::AppleScript,
            AgentActionPayload{std::nullopt, text, appName.isEmpty() ? std::nullopt : std::optional(appName)},
            display.isEmpty() ? std::nullopt : std::optional(display)};
    }

    FakeUrlOpener opener;
    SystemActionExecutor executor{opener};
    ScriptedConfirmation confirmation;
    AgentResultHandler handler{executor, confirmation};
    RecordingPanel panel;
    QStringList pasted;
};

TEST_F(AgentResultHandlerTest, PastesTheResultOrElseTheOriginal)
{
    EXPECT_TRUE(
        handle({QStringLiteral("Итог."), QStringLiteral("итог"), AgentActionType::Paste, {}, {}}).isEmpty());
    handle({QString(), QStringLiteral("исходный"), AgentActionType::Paste, {}, {}});
    EXPECT_EQ(pasted, QStringList({QStringLiteral("Итог."), QStringLiteral("исходный")}));
}

TEST_F(AgentResultHandlerTest, ShowsAResultUntilClosedAndDismissesAnEmptyOne)
{
    const QList<Shown> shown{
        handle({QStringLiteral("Ответ"), QString(), AgentActionType::ShowResult, {}, {}})};
    EXPECT_EQ(shown, QList<Shown>({{QStringLiteral("Ответ"), std::nullopt, true, {}}}));
    panel.shown.clear();
    EXPECT_EQ(handle({QString(), QStringLiteral("x"), AgentActionType::ShowResult, {}, {}}),
              QList<Shown>{kDismissed});
    EXPECT_TRUE(pasted.isEmpty());
}

TEST_F(AgentResultHandlerTest, OpensOnlyWebLinksAndShowsTheDisplayBriefly)
{
    struct Case
    {
        const char* name;
        std::optional<QString> url;
        std::optional<QString> display;
        QList<QUrl> opened;
        QList<Shown> shown;
    };
    const QList<Case> cases{
        {"https with display",
         QStringLiteral("https://example.org/a?b=1"),
         QStringLiteral("Открываю"),
         {QUrl("https://example.org/a?b=1")},
         {{QStringLiteral("Открываю"), 2000, false, {}}}},
        {"http without display",
         QStringLiteral("http://example.org"),
         std::nullopt,
         {QUrl("http://example.org")},
         {kDismissed}},
        {"display without a link",
         std::nullopt,
         QStringLiteral("Готово"),
         {},
         {{QStringLiteral("Готово"), 2000}}},
        {"file link refused", QStringLiteral("file:///etc/passwd"), std::nullopt, {}, {kDismissed}},
        {"custom scheme refused", QStringLiteral("x-settings:privacy"), std::nullopt, {}, {kDismissed}},
        {"script scheme refused", QStringLiteral("javascript:alert(1)"), std::nullopt, {}, {kDismissed}},
        {"empty link", QString(), std::nullopt, {}, {kDismissed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeUrlOpener caseOpener;
        SystemActionExecutor caseExecutor(caseOpener);
        AgentResultHandler caseHandler(caseExecutor, confirmation);
        RecordingPanel casePanel;
        const AgentResult result{QStringLiteral("r"), QStringLiteral("o"), AgentActionType::OpenURL,
                                 AgentActionPayload{c.url, std::nullopt, std::nullopt}, c.display};
        caseHandler.handle(result, std::nullopt, casePanel, [](const QString&) {});
        EXPECT_EQ(caseOpener.openedUrls(), c.opened);
        EXPECT_EQ(casePanel.shown, c.shown);
    }
}

TEST_F(AgentResultHandlerTest, AConfirmedScriptIsRefusedWithItsMessage)
{
    struct Case
    {
        const char* name;
        AgentResult result;
        QList<Shown> shown;
    };
    const QList<Case> cases{
        {"Notes without display",
         script(QStringLiteral("Notes")),
         {{QStringLiteral("Создаю заметку..."), std::nullopt, false, QStringLiteral("notes")},
          {kUnavailable, 4000}}},
        {"Reminders with display",
         script(QStringLiteral("Reminders"), QStringLiteral("Напомню завтра")),
         {{QStringLiteral("Напомню завтра"), std::nullopt, false, QStringLiteral("reminder")},
          {kUnavailable, 4000}}},
        {"Calendar",
         script(QStringLiteral("Calendar")),
         {{QStringLiteral("Создаю событие..."), std::nullopt, false, QStringLiteral("calendar")},
          {kUnavailable, 4000}}},
        {"another application with display",
         script(QStringLiteral("notes"), QStringLiteral("Готово")),
         {{QStringLiteral("Готово"), 2000}, {kUnavailable, 4000}}},
        {"no application", script(QString()), {kDismissed, {kUnavailable, 4000}}},
        {"an empty script never reports back",
         script(QStringLiteral("Notes"), {}, QString()),
         {{QStringLiteral("Создаю заметку..."), std::nullopt, false, QStringLiteral("notes")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.shown.clear();
        EXPECT_EQ(handle(c.result), c.shown);
    }
    EXPECT_EQ(confirmation.asked.size(), cases.size());
    EXPECT_EQ(confirmation.asked.value(0), qMakePair(QStringLiteral("tell"), QStringLiteral("Notes")));
    EXPECT_EQ(confirmation.asked.value(4).second, QStringLiteral("<none>"));
}

TEST_F(AgentResultHandlerTest, ADeclinedOrMissingScriptOnlyDismisses)
{
    confirmation.accept = false;
    EXPECT_EQ(handle(script(QStringLiteral("Notes"))), QList<Shown>{kDismissed});
    panel.shown.clear();
    AgentResult withoutScript = script(QStringLiteral("Notes"));
    withoutScript.payload->script.reset();
    EXPECT_EQ(handle(withoutScript), QList<Shown>{kDismissed});
    EXPECT_EQ(confirmation.asked.size(), 1);
}

TEST_F(AgentResultHandlerTest, TheTranslationPageOpensInTheBrowserThatWasInFront)
{
    const QString line = QStringLiteral("set translateURL to \"https://translate.google.com/?text=x\"\n"
                                        "do shell script \"open \" & quoted form of translateURL");
    struct Case
    {
        const char* name;
        std::optional<QString> browser;
        QString asked;
    };
    const QList<Case> cases{
        {"no browser", std::nullopt, line},
        {"plain name", QStringLiteral("Google Chrome"),
         QStringLiteral("set translateURL to \"https://translate.google.com/?text=x\"\n"
                        "do shell script \"open -a 'Google Chrome' \" & quoted form of translateURL")},
        {"quotes and backslashes", QStringLiteral("It's \"B\\"),
         QStringLiteral("set translateURL to \"https://translate.google.com/?text=x\"\n"
                        "do shell script \"open -a 'It'\\\\''s \\\"B\\\\' \" & quoted form of translateURL")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        confirmation.asked.clear();
        handle(script(QString(), {}, line), c.browser);
        ASSERT_EQ(confirmation.asked.size(), 1);
        EXPECT_EQ(confirmation.asked.constFirst().first, c.asked);
    }
    confirmation.asked.clear();
    handle(script(QString(), {}, QStringLiteral("do shell script \"open \" & quoted form of translateURL")),
           QStringLiteral("Firefox"));
    EXPECT_EQ(confirmation.asked.value(0).first,
              QStringLiteral("do shell script \"open \" & quoted form of translateURL"));
}

} // namespace
