// Usage: kestro-meeting-upload-runner <recording folder> <access token>
// Runs the upload queue once over the folder against the API base of the Info.plist named by
// KESTRO_INFO_PLIST; exits 0 when the run succeeded, 1 when it failed.
#include "Core/AppEnvironment.h"
#include "Services/MeetingUpload/MeetingUploadQueue.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <cstdio>

namespace {

QCoro::Task<std::optional<QString>> tokenOf(std::optional<QString> token)
{
    co_return token;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: kestro-meeting-upload-runner <folder> <token>\n");
        return 2;
    }
    const std::optional<QString> token = arguments.at(2);
    MeetingUploadQueue queue(AppEnvironment::apiBaseURL(), [token] { return tokenOf(token); }, {});
    const auto result = QCoro::waitFor(queue.run(arguments.at(1)));
    if (!result) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error().description()));
    }
    return result ? 0 : 1;
}
