#include "Services/DesktopTool/AgentDesktopBackend.h"

#include "Core/Base/LogCategory.h"
#include "Core/Base/PauseFor.h"
#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"
#include "Services/DesktopTool/DesktopToolPicture.h"
#include "Services/DesktopTool/DesktopToolRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QUuid>

KESTRO_DECLARE_LOGGING_CATEGORY(lcAgentDesktop)

namespace {

bool answeredOk(const QJsonObject& answer)
{
    const QJsonValue ok = answer.value(QLatin1String("ok"));
    return ok.isBool() && ok.toBool();
}

} // namespace

AgentDesktopBackend::AgentDesktopBackend(DesktopToolRunner& runner, Mask mask, QString pictureFolder,
                                         QString observeFolder, Options options, QObject* parent)
    : QObject(parent), m_runner(runner), m_mask(std::move(mask)), m_pictureFolder(std::move(pictureFolder)),
      m_observeFolder(std::move(observeFolder)), m_options(options)
{}

bool AgentDesktopBackend::isEnabled() const
{
    return m_runner.isEnabled();
}

QCoro::Task<std::optional<UIObservation>> AgentDesktopBackend::observe(qint64 pid, QString app,
                                                                       UINativeActions& native)
{
    QPointer self(this);
    QElapsedTimer timer;
    timer.start();
    const QStringList command = {QStringLiteral("snapshot"),
                                 QStringLiteral("--app"),
                                 app,
                                 QStringLiteral("--compact"),
                                 QStringLiteral("--include-bounds"),
                                 QStringLiteral("--max-depth"),
                                 QStringLiteral("24")};
    QJsonObject answer = co_await m_runner.call(command);
    if (!self) {
        co_return std::nullopt;
    }
    if (DesktopToolRunner::code(answer) == QLatin1String("WINDOW_NOT_FOUND")) {
        const bool inFront = co_await native.bringAppToFront(pid);
        if (!self) {
            co_return std::nullopt;
        }
        if (inFront) {
            co_await pauseFor(m_options.retryWait);
            if (!self) {
                co_return std::nullopt;
            }
            answer = co_await m_runner.call(command);
            if (!self) {
                co_return std::nullopt;
            }
        }
    }
    const QJsonValue tree = answer.value(QLatin1String("data")).toObject().value(QLatin1String("tree"));
    if (!answeredOk(answer) || !answer.value(QLatin1String("data")).isObject() || !tree.isObject()) {
        qCWarning(lcAgentDesktop, "snapshot %s: %s", qPrintable(app),
                  qPrintable(DesktopToolRunner::code(answer)));
        co_return std::nullopt;
    }
    DesktopToolSnapshot snapshot = DesktopToolSnapshot::read(tree.toObject());
    // Table cells the tool does not list are read over the accessibility bus, after the tree.
    const QList<UITableCell> tableCells = co_await native.tableCells(pid, snapshot.cellRoom());
    if (!self) {
        co_return std::nullopt;
    }
    QList<DesktopToolSnapshot::Cell> cells;
    for (const UITableCell& cell : tableCells) {
        cells.append(DesktopToolSnapshot::Cell{DesktopToolSnapshot::address(cell.column, cell.row),
                                               cell.value, QRectF(cell.frame)});
    }
    snapshot.addCells(cells);
    const QStringList windowTitles = native.windowTitles(pid);
    const QStringList menuTitles = co_await native.menuTitles(pid);
    if (!self) {
        co_return std::nullopt;
    }
    UIObservation observation;
    observation.pid = pid;
    observation.app = app;
    observation.bundleID = app.toLower();
    observation.window = snapshot.windowTitle().value_or(QString());
    observation.tree = snapshot.text(app, observation.bundleID, windowTitles, menuTitles, m_mask);
    observation.focused = snapshot.focused();
    observation.shown = int(snapshot.elements().size());
    observation.skipped = snapshot.skipped();
    observation.axTrusted = true;
    // The numbers are this tool's from now on; the picture below draws them.
    m_elements = snapshot.elements();
    const std::optional<QString> picture = co_await screenshot(app, snapshot.windowFrame());
    if (!self) {
        co_return std::nullopt;
    }
    observation.screenshot = picture.value_or(QString());
    observation.readTime = double(timer.elapsed()) / 1000.0;
    qCInfo(lcAgentDesktop, "observe %s: %d элементов (+%d), %lld симв., %.2f с", qPrintable(app),
           observation.shown, observation.skipped, static_cast<long long>(observation.tree.size()),
           observation.readTime);
    co_return observation;
}

QString AgentDesktopBackend::pictureFile() const
{
    return m_pictureFolder + QStringLiteral("/window-") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
           QStringLiteral(".png");
}

QCoro::Task<std::optional<QString>> AgentDesktopBackend::screenshot(QString app, std::optional<QRectF> window)
{
    QPointer self(this);
    m_imageScale = 0;
    if (!window) {
        co_return std::nullopt;
    }
    // The tool writes the picture into a folder only this user can enter, under a name nobody can
    // guess, so no other local user can read it or plant a link there.
    if (!AppPaths::ensureFolder(m_pictureFolder, true)) {
        qCWarning(lcAgentDesktop, "screenshot %s: no private folder", qPrintable(app));
        co_return std::nullopt;
    }
    const QString path = pictureFile();
    const QJsonObject answer =
        co_await m_runner.call({QStringLiteral("screenshot"), QStringLiteral("--app"), app, path});
    QImage loaded;
    if (QFileInfo(path).isFile()) {
        loaded.load(path);
    }
    QFile::remove(path);
    if (!self) {
        co_return std::nullopt;
    }
    if (!answeredOk(answer) || loaded.isNull()) {
        qCWarning(lcAgentDesktop, "screenshot %s: %s", qPrintable(app),
                  qPrintable(DesktopToolRunner::code(answer)));
        co_return std::nullopt;
    }
    const std::optional<DesktopToolPicture> picture =
        DesktopToolPicture::annotate(loaded, *window, m_elements);
    if (!picture) {
        co_return std::nullopt;
    }
    m_imageOrigin = window->topLeft();
    m_imageScale = picture->scale;
    if (QFileInfo(m_observeFolder).isDir()) {
        // A copy for the developer; a failure to write it changes nothing.
        (void)PrivateFile::write(m_observeFolder + QStringLiteral("/last-window.jpg"), picture->jpeg);
    }
    qCInfo(lcAgentDesktop, "screenshot %s: %d×%d, %lld КБ", qPrintable(app), picture->image.width(),
           picture->image.height(), static_cast<long long>(picture->jpeg.size() / 1024));
    co_return QString::fromLatin1(picture->jpeg.toBase64());
}
