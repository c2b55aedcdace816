/*
 * Sends messages of four levels through av_log() while a Qt message handler collects the log and
 * stderr is captured. The route must be set before the first message, and both global hooks are
 * put back before anything is compared.
 */
#include "Platform/FFmpeg/FFmpegLog.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// A Qt message handler is a plain function and can capture nothing, so it reaches the test's list
// through this pointer. Null makes it ignore messages.
QList<std::pair<QtMsgType, QString>>* seen = nullptr;

void keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (seen && QLatin1String(context.category) == QLatin1String("kestro.FFmpeg")) {
        seen->append({type, message});
    }
}

} // namespace

// FFmpeg's notes are dropped and its warnings and errors go to the application's log, never
// straight to the terminal.
TEST(FFmpegLogTest, WarningsAndErrorsReachTheLogAndNothingTheTerminal)
{
    QList<std::pair<QtMsgType, QString>> messages;
    seen = &messages;
    const QtMessageHandler before = qInstallMessageHandler(keep);
    FFmpegLog::route();

    testing::internal::CaptureStderr();
    av_log(nullptr, AV_LOG_INFO, "a note %d\n", 1);
    av_log(nullptr, AV_LOG_VERBOSE, "a detail\n");
    av_log(nullptr, AV_LOG_WARNING, "a warning %s\n", "here");
    av_log(nullptr, AV_LOG_ERROR, "an error\n");
    const std::string printed = testing::internal::GetCapturedStderr();

    av_log_set_callback(av_log_default_callback);
    qInstallMessageHandler(before);
    // The list is local to the test, so the pointer must not outlive it.
    seen = nullptr;
    EXPECT_EQ(printed, std::string()) << printed;
    // Each level arrives one step milder, a warning as info and an error as a warning, and without
    // its trailing newline.
    const QList<std::pair<QtMsgType, QString>> expected{{QtInfoMsg, QStringLiteral("a warning here")},
                                                        {QtWarningMsg, QStringLiteral("an error")}};
    EXPECT_EQ(messages, expected);
}
