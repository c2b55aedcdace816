#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QUrl>

#include <cstdio>
#include <optional>

// A browser for the end-to-end tests, started by the application as "xdg-open <url>":
//     kestro-test-browser --handler <program> <url>
// It loads the page once without following redirects. An identity server that signs the user in
// at once answers its authorisation page with a redirect to the application's own scheme; this
// program hands that location to the handler program, as the desktop does through a
// x-scheme-handler entry, waits for it and exits with its exit code. Redirects to web pages are
// not followed. Messages never show a URL's query: it carries the sign-in code.
namespace {

constexpr int kTransferTimeoutMs = 30000;
constexpr int kHandlerTimeoutMs = 60000;

enum ExitCode
{
    kUsage = 2,
    kLoadFailed = 3,
    kNotAppRedirect = 4,
    kHandlerFailed = 5,
};

void say(const QString& message)
{
    std::fprintf(stderr, "kestro-test-browser: %s\n", qPrintable(message));
}

QString shown(const QUrl& url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

// The Location of the page's redirect answer, or nothing when the page did not redirect.
std::optional<QUrl> redirectOf(const QUrl& page)
{
    QNetworkAccessManager network;
    network.setTransferTimeout(kTransferTimeoutMs);
    QNetworkRequest request(page);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray location = reply->rawHeader("Location");
    if (status < 300 || status >= 400 || location.isEmpty()) {
        say(QStringLiteral("%1 answered %2 without a redirect (%3)")
                .arg(shown(page))
                .arg(status)
                .arg(reply->errorString()));
        return std::nullopt;
    }
    return QUrl::fromEncoded(location, QUrl::StrictMode);
}

int runHandler(const QString& program, const QUrl& url)
{
    QProcess handler;
    handler.setProcessChannelMode(QProcess::ForwardedChannels);
    handler.start(program, {url.toString(QUrl::FullyEncoded)});
    if (!handler.waitForStarted() || !handler.waitForFinished(kHandlerTimeoutMs)) {
        say(QStringLiteral("the handler %1 did not run to its end: %2").arg(program, handler.errorString()));
        handler.kill();
        handler.waitForFinished();
        return kHandlerFailed;
    }
    if (handler.exitStatus() != QProcess::NormalExit) {
        say(QStringLiteral("the handler %1 crashed").arg(program));
        return kHandlerFailed;
    }
    return handler.exitCode();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("handler"), QStringLiteral("Program for non-web redirects."),
                      QStringLiteral("program")});
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("The page to open."));
    parser.process(app);
    const QStringList pages = parser.positionalArguments();
    const QString handler = parser.value(QStringLiteral("handler"));
    if (pages.size() != 1 || handler.isEmpty()) {
        say(QStringLiteral("usage: kestro-test-browser --handler <program> <url>"));
        return kUsage;
    }
    const QUrl page(pages.first(), QUrl::StrictMode);
    const std::optional<QUrl> target = redirectOf(page);
    if (!target) {
        return kLoadFailed;
    }
    if (!target->isValid() || target->scheme() == QLatin1String("http") ||
        target->scheme() == QLatin1String("https")) {
        say(QStringLiteral("not following the redirect to %1").arg(shown(*target)));
        return kNotAppRedirect;
    }
    say(QStringLiteral("handing %1 to %2").arg(shown(*target), handler));
    return runHandler(handler, *target);
}
