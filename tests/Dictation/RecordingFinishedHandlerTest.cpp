#include "Services/Dictation/RecordingFinishedHandler.h"

#include "HistoryLog.h"
#include "OverlayLog.h"
#include "PastingResultHandler.h"
#include "ScriptedCommandDetector.h"
#include "ScriptedTransformer.h"
#include "StaticDictationSettings.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kFinishCeilingMs = 10000;

class RecordingFinishedHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        handler.auth = [this] { return tokenOf(token); };
        handler.store = &history;
        handler.settings = &settings;
        QObject::connect(&handler, &RecordingFinishedHandler::pasteRequested,
                         [this](const QString& text) { pasted << text; });
    }

    void run(const QString& rawText, int duration, std::optional<QString> selected = std::nullopt)
    {
        bool done = false;
        auto task = handleThenMark(rawText, duration, std::move(selected), done);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kFinishCeilingMs));
    }

    // A member coroutine with its values as parameters: nothing it reads dies with the statement
    // that started it.
    QCoro::Task<> handleThenMark(QString rawText, int duration, std::optional<QString> selected, bool& done)
    {
        co_await handler.handle(std::move(rawText), duration, std::move(selected), QStringLiteral("Firefox"),
                                QStringLiteral("org.mozilla.firefox"), true);
        done = true;
    }

    static QCoro::Task<std::optional<QString>> tokenOf(std::optional<QString> token) { co_return token; }

    std::optional<QString> token = QStringLiteral("token-1");
    OverlayLog overlay;
    ScriptedCommandDetector commands;
    ScriptedTransformer transformer;
    PastingResultHandler results;
    HistoryLog history;
    StaticDictationSettings settings;
    QStringList pasted;
    RecordingFinishedHandler handler{overlay, commands, transformer, results};
};

} // namespace

TEST(RemoveLastOccurrenceTest, FoldsCaseAndDiacriticsAndTidiesTheRest)
{
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"NOW", "call him now , please", "call him, please"},
        {"send", "send the report send", "send the report"},
        {"елку", "Купи ёлку", "Купи"},
        {"ЁЛКУ", "Купи елку сегодня", "Купи сегодня"},
        {"HED", "cathedral", "catral"},
        {"three", "one   two three", "one  two"},
        {"translate", "Translate, hello", ", hello"},
        {"переведи", "Переведи", ""},
        {"café", "Le CAFE est ouvert !", "Le est ouvert!"},
        {"absent", "keep  this ,text", "keep  this ,text"},
        {"", "nothing  to do", "nothing  to do"},
        {"done", "are we done ?", "are we?"},
    };
    for (const auto& [phrase, text, expected] : cases) {
        EXPECT_EQ(RecordingFinishedHandler::removeLastOccurrence(QString::fromUtf8(phrase),
                                                                 QString::fromUtf8(text)),
                  QString::fromUtf8(expected))
            << phrase << " in " << text;
    }
}

TEST(RemoveLastOccurrenceTest, TransformTextDependsOnSelectionAndCommand)
{
    const QString raw = QStringLiteral("write a poem translate");
    const DictationCommand translate{QStringLiteral("translate"), QStringLiteral("Translate")};
    const std::vector<std::tuple<std::optional<QString>, std::optional<DictationCommand>, QString>> cases = {
        {std::nullopt, std::nullopt, raw},
        {QString(), translate, QString()},
        {QStringLiteral("selected"), std::nullopt, QString()},
        {std::nullopt, translate, QStringLiteral("write a poem")},
        {std::nullopt, DictationCommand{QStringLiteral("x"), std::nullopt}, raw},
        {std::nullopt, DictationCommand{QStringLiteral("x"), QStringLiteral("  ")}, raw},
        {std::nullopt, DictationCommand{QStringLiteral("x"), raw}, raw},
    };
    for (const auto& [selected, command, expected] : cases) {
        EXPECT_EQ(RecordingFinishedHandler::transformText(raw, selected, command), expected);
    }
}

TEST_F(RecordingFinishedHandlerTest, EmptyTranscriptOnlyDismisses)
{
    run(QString(), 3);
    EXPECT_EQ(overlay.calls, (QStringList{"dismiss"}));
    EXPECT_TRUE(commands.requests.isEmpty());
    EXPECT_TRUE(history.entries.isEmpty());
    EXPECT_TRUE(pasted.isEmpty());
}

// A dictation that failed ends with no text while its error card is up: the card stays.
TEST_F(RecordingFinishedHandlerTest, EmptyTranscriptLeavesAnErrorCardOnScreen)
{
    overlay.showingError = true;
    run(QString(), 0);
    EXPECT_TRUE(overlay.calls.isEmpty());
    EXPECT_TRUE(commands.requests.isEmpty());
    EXPECT_TRUE(history.entries.isEmpty());
    EXPECT_TRUE(pasted.isEmpty());
}

TEST_F(RecordingFinishedHandlerTest, PlainModeShowsTheChipButPastesTheRawText)
{
    commands.command = DictationCommand{QStringLiteral("translate"), QStringLiteral("translate")};
    run(QStringLiteral("hello translate"), 0);

    EXPECT_EQ(overlay.calls, (QStringList{"processing:hello translate", "chip:translate"}));
    EXPECT_EQ(commands.requests, (QList<QPair<QString, QString>>{{"hello translate", "token-1"}}));
    EXPECT_EQ(history.entries, (QList<QPair<int, QString>>{{1, "hello translate"}}));
    EXPECT_EQ(pasted, (QStringList{"hello translate"}));
    EXPECT_TRUE(transformer.requests.isEmpty());
}

TEST_F(RecordingFinishedHandlerTest, SmartModeTransformsWithoutTheCommandWords)
{
    settings.smartMode = true;
    commands.command = DictationCommand{QStringLiteral("translate"), QStringLiteral("Translate")};
    transformer.result = AgentResult{QStringLiteral("Bonjour"), QStringLiteral("hello"),
                                     AgentActionType::Paste, std::nullopt, std::nullopt};
    run(QStringLiteral("hello translate"), 4);

    ASSERT_EQ(transformer.requests.size(), 1);
    const TextTransformRequest& request = transformer.requests.first();
    EXPECT_EQ(request.text, QStringLiteral("hello"));
    EXPECT_EQ(request.commandName, QStringLiteral("translate"));
    EXPECT_EQ(request.commandRawText, QStringLiteral("Translate"));
    EXPECT_EQ(request.browserName, QStringLiteral("Firefox"));
    EXPECT_EQ(request.appBundleID, QStringLiteral("org.mozilla.firefox"));
    EXPECT_TRUE(request.skipAppStyle);
    EXPECT_EQ(request.token, QStringLiteral("token-1"));
    EXPECT_EQ(history.entries, (QList<QPair<int, QString>>{{4, "Bonjour"}}));
    EXPECT_EQ(pasted, (QStringList{"Bonjour"}));
}

TEST_F(RecordingFinishedHandlerTest, WithoutTokenNothingIsDetectedAndEmptyResultsKeepTheTransformText)
{
    settings.smartMode = true;
    token = std::nullopt;
    commands.command = DictationCommand{QStringLiteral("translate"), QStringLiteral("translate")};
    run(QStringLiteral("hello translate"), 2, QStringLiteral("selected words"));

    EXPECT_TRUE(commands.requests.isEmpty());
    ASSERT_EQ(transformer.requests.size(), 1);
    EXPECT_EQ(transformer.requests.first().text, QString());
    EXPECT_EQ(transformer.requests.first().selectedText, QStringLiteral("selected words"));
    EXPECT_EQ(transformer.requests.first().token, QString());
    EXPECT_EQ(transformer.requests.first().commandName, std::nullopt);
    EXPECT_EQ(history.entries, (QList<QPair<int, QString>>{{2, QString()}}));
}
