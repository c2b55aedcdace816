/*
 * Checks that each say() on SystemVoice ends its wait, whichever way the speech is over. A second
 * say() ends the first, stop() ends the second, and the synthesiser's own finish ends the third.
 * The fake synthesiser finishes only when told to, so the test decides the order.
 */
#include "Services/VoiceLayer/SystemVoice.h"

#include "Platform/Fake/FakeSpeechSynthesizer.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The text is taken by value so that the coroutine keeps its own copy while suspended; voice and
// ended are references and must outlive it.
QCoro::Task<> sayAndMark(SystemVoice& voice, QString text, bool& ended)
{
    co_await voice.say(std::move(text));
    ended = true;
}

TEST(SystemVoiceTest, EverySayEndsExactlyOnceAndNoneIsStranded)
{
    FakeSpeechSynthesizer synthesizer;
    SystemVoice voice(synthesizer);
    bool firstEnded = false;
    bool secondEnded = false;
    auto first = sayAndMark(voice, QStringLiteral("первая"), firstEnded);
    auto second = sayAndMark(voice, QStringLiteral("вторая"), secondEnded);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstEnded; }, 5000)) << "the first say was stranded";
    EXPECT_FALSE(secondEnded);
    EXPECT_EQ(synthesizer.spoken(), (QStringList{QStringLiteral("первая"), QStringLiteral("вторая")}));

    voice.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondEnded; }, 5000));
    EXPECT_FALSE(synthesizer.isSpeaking());
    // A finish the synthesiser reports late ends nothing more.
    synthesizer.finishSpeaking();
    EXPECT_FALSE(voice.isSpeaking());

    bool thirdEnded = false;
    auto third = sayAndMark(voice, QStringLiteral("третья"), thirdEnded);
    synthesizer.finishSpeaking();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thirdEnded; }, 5000));
}

} // namespace
