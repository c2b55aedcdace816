/*
 * Checks what a decoded agent result does to the desktop: text is pasted, shown in a panel or
 * turned into an opened link, and scripts are refused with a message. The handler gets a real
 * executor over a fake URL opener, a panel that records its calls and a paste callback that
 * appends to a list. Each test feeds in one or more results and compares those three records. The
 * records pile up between calls, so a test that handles several results clears the panel or builds
 * fresh fakes.
 */
#include "Services/TextTransform/AgentResultHandler.h"

#include "AgentPrinters.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Services/TextTransform/ResultPresenting.h"
#include "Services/TextTransform/SystemActionExecutor.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Shown
{
    QString text;
    // No value means that no time limit was passed; the printer shows it as -1, so a failure
    // message can tell it from a real delay.
    std::optional<int> autoDismissAfterMs;
    bool disableAutoClose = false;
    QString icon;

    // Compares all four fields, so a wrong delay, close flag or icon fails a test even when the
    // text is right.
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << '"' << shown.text.toStdString() << "\" after=" << shown.autoDismissAfterMs.value_or(-1)
         << " keep=" << shown.disableAutoClose << " icon=" << shown.icon.toStdString();
}

// Stands for a dismiss call in the same list as the shown texts, so one comparison also checks the
// order of showing and dismissing.
const Shown kDismissed{QStringLiteral("<dismissed>")};

class RecordingPanel : public ResultPresenting
{
public:
    // The unnamed string and the callback are not recorded, so comparisons of shown say nothing
    // about them.
    void showResult(const QString& text, std::optional<int> autoDismissAfterMs, bool disableAutoClose,
                    const QString& icon, const QString&, std::function<void()>) override
    {
        shown.append({text, autoDismissAfterMs, disableAutoClose, icon});
    }
    void dismiss() override { shown.append(kDismissed); }

    QList<Shown> shown;
};

const QString kUnavailable = QStringLiteral("Ошибка: Это действие недоступно в Linux.");

class AgentResultHandlerTest : public ::testing::Test
{
protected:
    // Returns everything the panel has recorded since it was last cleared, not only what this
    // result caused.
    QList<Shown> handle(const AgentResult& result)
    {
        handler.handle(result, panel, [this](const QString& text) { pasted.append(text); });
        return panel.shown;
    }

    // An empty appName becomes an absent one, and an empty display likewise. An empty text stays a
    // script that is present but empty, which the handler treats differently from an absent one.
    static AgentResult script(const QString& appName, const QString& display = {},
                              const QString& text = "tell")
    {
        return {
            QStringLiteral("r"), QStringLiteral("o"), AgentActionType::AppleScript,
            AgentActionPayload{std::nullopt, text, appName.isEmpty() ? std::nullopt : std::optional(appName)},
            display.isEmpty() ? std::nullopt : std::optional(display)};
    }

    // The order of these members matters: the executor is built on the opener and the handler on
    // the executor, so each must be declared after what it uses.
    FakeUrlOpener opener;
    SystemActionExecutor executor{opener};
    AgentResultHandler handler{executor};
    RecordingPanel panel;
    QStringList pasted;
};

TEST_F(AgentResultHandlerTest, PastesTheResultOrElseTheOriginal)
{
    EXPECT_TRUE(
        handle({QStringLiteral("Итог."), QStringLiteral("итог"), AgentActionType::Paste, {}, {}}).isEmpty());
    // With an empty result the original is pasted instead, and the panel stays untouched in both
    // cases.
    handle({QString(), QStringLiteral("исходный"), AgentActionType::Paste, {}, {}});
    EXPECT_EQ(pasted, QStringList({QStringLiteral("Итог."), QStringLiteral("исходный")}));
}

TEST_F(AgentResultHandlerTest, ShowsAResultUntilClosedAndDismissesAnEmptyOne)
{
    const QList<Shown> shown{
        handle({QStringLiteral("Ответ"), QString(), AgentActionType::ShowResult, {}, {}})};
    // No delay together with a true close flag is what keeps the answer on screen until the user
    // closes it.
    EXPECT_EQ(shown, QList<Shown>({{QStringLiteral("Ответ"), std::nullopt, true, {}}}));
    panel.shown.clear();
    // Unlike a paste, an empty result does not fall back to the original "x" here; the panel is
    // just dismissed.
    EXPECT_EQ(handle({QString(), QStringLiteral("x"), AgentActionType::ShowResult, {}, {}}),
              QList<Shown>{kDismissed});
    EXPECT_TRUE(pasted.isEmpty());
}

TEST_F(AgentResultHandlerTest, OpensOnlyWebLinksAndShowsTheDisplayBriefly)
{
    struct Case
    {
        const char* name;
        // An absent link and an empty one are separate cases, and neither may reach the opener.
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
        // Fresh fakes for each case keep a link opened or a panel call made by an earlier case out
        // of the comparison.
        FakeUrlOpener caseOpener;
        SystemActionExecutor caseExecutor(caseOpener);
        AgentResultHandler caseHandler(caseExecutor);
        RecordingPanel casePanel;
        const AgentResult result{QStringLiteral("r"), QStringLiteral("o"), AgentActionType::OpenURL,
                                 AgentActionPayload{c.url, std::nullopt, std::nullopt}, c.display};
        caseHandler.handle(result, casePanel, [](const QString&) {});
        EXPECT_EQ(caseOpener.openedUrls(), c.opened);
        EXPECT_EQ(casePanel.shown, c.shown);
    }
}

// No script can run on this desktop: the user is told so at once, for the applications whose
// outcome the panel reports, and asked to confirm nothing; any other application's script stays
// unreported, its display shown briefly.
TEST_F(AgentResultHandlerTest, AScriptIsRefusedAtOnceWithoutAConfirmation)
{
    struct Case
    {
        const char* name;
        AgentResult result;
        QList<Shown> shown;
    };
    // The application name is matched by exact case: "Notes" gets the refusal for 4000 ms, while
    // "notes" counts as another application and shows its own display for 2000 ms. For a matched
    // name the refusal replaces the display, so "Напомню завтра" does not appear.
    const QList<Case> cases{
        {"Notes without display", script(QStringLiteral("Notes")), {{kUnavailable, 4000}}},
        {"Reminders with display",
         script(QStringLiteral("Reminders"), QStringLiteral("Напомню завтра")),
         {{kUnavailable, 4000}}},
        {"Calendar", script(QStringLiteral("Calendar")), {{kUnavailable, 4000}}},
        {"an empty script", script(QStringLiteral("Notes"), {}, QString()), {{kUnavailable, 4000}}},
        {"another application with display",
         script(QStringLiteral("notes"), QStringLiteral("Готово")),
         {{QStringLiteral("Готово"), 2000}}},
        {"another application without display", script(QStringLiteral("Safari")), {kDismissed}},
        {"no application", script(QString()), {kDismissed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the list would still hold the earlier cases' entries, since handle returns
        // the whole record.
        panel.shown.clear();
        EXPECT_EQ(handle(c.result), c.shown);
        // Nothing comes later: no outcome of a script that never ran.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        EXPECT_EQ(panel.shown, c.shown);
    }
    EXPECT_TRUE(opener.openedUrls().isEmpty());
}

TEST_F(AgentResultHandlerTest, AMissingScriptOnlyDismisses)
{
    AgentResult withoutScript = script(QStringLiteral("Notes"));
    // Only the script is removed; the payload and the name "Notes" remain. An absent script
    // therefore dismisses the panel, whereas an empty one for the same application brings the
    // refusal.
    withoutScript.payload->script.reset();
    EXPECT_EQ(handle(withoutScript), QList<Shown>{kDismissed});
}

} // namespace
