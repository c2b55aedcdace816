#include "Services/DesktopTool/DesktopToolRunner.h"

#include "Core/Base/LogCategory.h"
#include "Platform/ChildProcess.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QJsonDocument>
#include <QPointer>
#include <QProcessEnvironment>

#include <QCoro/QCoroFuture>

KESTRO_LOGGING_CATEGORY(lcAgentDesktop, "AgentDesktop")

namespace {

const QString kSession = QStringLiteral("session");

} // namespace

DesktopToolRunner::DesktopToolRunner(ChildProcessLauncher& processes, UserDefaults& defaults, QString program,
                                     Options options, QObject* parent)
    : QObject(parent), m_processes(processes), m_defaults(defaults), m_program(std::move(program)),
      m_options(options)
{
    m_idle.setSingleShot(true);
    m_idle.setTimerType(Qt::CoarseTimer);
    connect(&m_idle, &QTimer::timeout, this, &DesktopToolRunner::endSession);
}

DesktopToolRunner::~DesktopToolRunner()
{
    if (m_starting) {
        m_starting->finish();
    }
}

QString DesktopToolRunner::standardProgram(const QString& helpers)
{
    const QString bundled = helpers + QStringLiteral("/agent-desktop");
    if (const QFileInfo file(bundled); file.isFile() && file.isExecutable()) {
        return bundled;
    }
    return QDir::homePath() +
           QStringLiteral("/.agent-desktop-cli/node_modules/agent-desktop/bin/agent-desktop");
}

bool DesktopToolRunner::isEnabled() const
{
    if (!m_defaults.boolValue(QString::fromLatin1(kEnabledKey), false)) {
        return false;
    }
    const QFileInfo file(m_program);
    return file.isFile() && file.isExecutable();
}

QJsonObject DesktopToolRunner::failure(const QString& code)
{
    return QJsonObject{{QStringLiteral("ok"), false},
                       {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code}}}};
}

QString DesktopToolRunner::code(const QJsonObject& answer)
{
    const QJsonValue error = answer.value(QLatin1String("error"));
    if (!error.isObject()) {
        return QStringLiteral("FAILED");
    }
    const QString code = error.toObject().value(QLatin1String("code")).toString();
    return code.isEmpty() ? QStringLiteral("FAILED") : code;
}

QCoro::Task<QJsonObject> DesktopToolRunner::call(QStringList arguments)
{
    QPointer self(this);
    if (arguments.value(0) != kSession) {
        co_await keepSession();
        if (!self) {
            co_return failure(QStringLiteral("NOT_STARTED"));
        }
    }
    co_return co_await runOnce(std::move(arguments), m_session);
}

QCoro::Task<void> DesktopToolRunner::keepSession()
{
    QPointer self(this);
    if (m_starting) {
        // One start at a time: a second one would open a session nobody ever ends.
        QFuture<void> started = m_starting->future();
        co_await started;
        if (self) {
            armIdleEnd();
        }
        co_return;
    }
    if (m_session) {
        armIdleEnd();
        co_return;
    }
    co_await startSession();
}

QCoro::Task<void> DesktopToolRunner::startSession()
{
    QPointer self(this);
    auto starting = std::make_shared<QPromise<void>>();
    starting->start();
    m_starting = starting;
    const QJsonObject answer = co_await runOnce({kSession, QStringLiteral("start"), QStringLiteral("--name"),
                                                 QStringLiteral("kestro"), QStringLiteral("--cursor")},
                                                std::nullopt);
    if (!self) {
        co_return;
    }
    const QJsonValue value = answer.value(QLatin1String("data"))
                                 .toObject()
                                 .value(QLatin1String("activation"))
                                 .toObject()
                                 .value(QLatin1String("value"));
    m_session = value.isString() ? std::optional(value.toString()) : std::nullopt;
    // The session value names the tool's session only; it is no secret of the user's.
    qCInfo(lcAgentDesktop, "session: %s", qPrintable(m_session ? *m_session : code(answer)));
    armIdleEnd();
    m_starting.reset();
    starting->finish();
}

void DesktopToolRunner::armIdleEnd()
{
    m_idle.start(m_options.idleEnd);
}

void DesktopToolRunner::endSession()
{
    if (!m_session) {
        return;
    }
    const QString value = *m_session;
    m_session.reset();
    sendEnd(value);
}

QCoro::Task<void> DesktopToolRunner::sendEnd(QString value)
{
    co_await runOnce({kSession, QStringLiteral("end"), value}, std::nullopt);
}

QCoro::Task<QJsonObject> DesktopToolRunner::runOnce(QStringList arguments, std::optional<QString> session)
{
    ChildProcessLaunch launch;
    launch.program = m_program;
    launch.arguments = std::move(arguments);
    launch.environment = QProcessEnvironment::systemEnvironment();
    if (session) {
        launch.environment.insert(QStringLiteral("AGENT_DESKTOP_SESSION"), *session);
    } else {
        launch.environment.remove(QStringLiteral("AGENT_DESKTOP_SESSION"));
    }
    launch.input = ChildChannel::Null;
    launch.error = ChildChannel::Null;
    launch.timeout = m_options.timeLimit;
    launch.stopGrace = m_options.stopGrace;

    const CollectedOutput done = co_await m_processes.run(std::move(launch), m_options.maxOutputBytes);
    if (done.exit.kind == ChildExit::Kind::FailedToStart) {
        co_return failure(QStringLiteral("NOT_STARTED"));
    }
    // An answer past the bound is no answer.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(done.output, &error);
    const bool usable = !done.overflowed && error.error == QJsonParseError::NoError && document.isObject();
    co_return usable ? document.object() : failure(QStringLiteral("BAD_OUTPUT"));
}
