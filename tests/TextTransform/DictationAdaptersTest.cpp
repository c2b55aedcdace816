#include "Services/TextTransform/AgentResultHandler.h"
#include "Services/TextTransform/AgentService.h"
#include "Services/TextTransform/AgentTextTransformer.h"
#include "Services/TextTransform/DictationAgentResultHandler.h"
#include "Services/TextTransform/ResultPresenting.h"
#include "Services/TextTransform/SystemActionExecutor.h"

#include "AgentPrinters.h"
#include "DemoAccount.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "TestServer.h"

#include <QNetworkAccessManager>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

class Panel : public ResultPresenting
{
public:
    void showResult(const QString& text, std::optional<int>, bool, const QString&, const QString&,
                    std::function<void()>) override
    {
        shown.append(text);
    }
    void dismiss() override { shown.append(QStringLiteral("<dismissed>")); }

    QStringList shown;
};

// The push-to-talk road's transform and result handling, end to end against the demo account.
TEST(DictationAdaptersTest, AnswersTravelWholeFromTheServerToTheirAction)
{
    TestServer server;
    ASSERT_TRUE(server.start());
    server.acceptToken(QStringLiteral("t"));
    DemoAccount(server).install();
    QNetworkAccessManager network;
    AgentService service(RestClient(network, server.httpBaseUrl()));
    AgentTextTransformer transformer(service);
    FakeUrlOpener opener;
    SystemActionExecutor executor(opener);
    AgentResultHandler handler(executor);
    Panel panel;
    DictationAgentResultHandler results(handler, panel);
    QStringList pasted;
    const auto transformAndHandle = [&](const QString& command) {
        TextTransformRequest request;
        request.text = QStringLiteral("погода в москве");
        request.commandName = command;
        request.token = QStringLiteral("t");
        const AgentResult result = QCoro::waitFor(transformer.transform(request));
        results.handle(result, [&](const QString& text) { pasted.append(text); });
        return result;
    };

    EXPECT_EQ(transformAndHandle(QString()).actionType, AgentActionType::Paste);
    EXPECT_EQ(pasted, QStringList{QStringLiteral("Погода в москве.")});

    const AgentResult link = transformAndHandle(QStringLiteral("search"));
    EXPECT_EQ(link.actionType, AgentActionType::OpenURL);
    ASSERT_EQ(opener.openedUrls().size(), 1);
    EXPECT_EQ(opener.openedUrls().constFirst().host(), QStringLiteral("search.kestro.local"));

    const AgentResult note = transformAndHandle(QStringLiteral("note"));
    EXPECT_EQ(note.actionType, AgentActionType::AppleScript);
    ASSERT_TRUE(note.payload && note.payload->script);
    EXPECT_TRUE(note.payload->script->contains(QStringLiteral("tell application \"Notes\"")));
    EXPECT_EQ(panel.shown, QStringList({QStringLiteral("Открываю поиск"),
                                        QStringLiteral("Ошибка: Это действие недоступно в Linux.")}));
}

} // namespace
