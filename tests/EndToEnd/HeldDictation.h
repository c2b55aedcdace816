#pragma once

#include "TranscribePeer.h"

#include <QProcess>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace HeldDictation {

// One dictation with the push-to-talk key held: `press` holds it; once the server's `session`-th
// transcription has started, the tone at `tonePath` plays into the test session's speaker; once
// the server has `chunks` chunks of audio and the application has read every transcript sent,
// `release` lets go. Fails the test (non-fatally for the caller: check HasFatalFailure) when a
// step does not come within the ceiling.
inline void run(TranscribePeer& transcription, int session, const QString& tonePath, int chunks,
                const std::function<void()>& press, const std::function<void()>& release, int ceilingMs)
{
    press();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return transcription.sessions().value(session).messageTypes.contains(
                QStringLiteral("start_session"));
        },
        ceilingMs))
        << "no transcription session started";
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=kestro_speaker"), tonePath});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == QProcess::NotRunning; }, ceilingMs));
    ASSERT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TranscribePeer::Session current = transcription.sessions().value(session);
            return current.chunkCount >= chunks && current.transcriptsHeard == current.transcriptsSent;
        },
        ceilingMs));
    release();
}

} // namespace HeldDictation
