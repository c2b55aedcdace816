// kestro-test-desktop-tool: stands in for the desktop tool "agent-desktop". Its folder is
// KESTRO_TEST_DESKTOP_TOOL_DIR; each run appends one JSON line to calls.jsonl there:
// {"args": [...], "session": <AGENT_DESKTOP_SESSION or null>}, then answers.
//
// The key of a run is its first two arguments joined by "-" ("session-start"), else its first
// ("snapshot"). For the key, else for the first argument alone:
//   <key>.json   printed as the answer, byte for byte (any text: banners, arrays, nothing)
//   <key>.first.json  printed instead of <key>.json once, then removed
//   <key>.mode   how the run behaves:
//                  slow:MS           waits MS milliseconds, then answers
//                  gate:NAME         waits until the file NAME is in the folder, then answers
//                  hang              prints nothing and waits for ever
//                  answer-then-hang  answers, then waits for ever
//                  stubborn          ignores SIGTERM, prints nothing and waits for ever
//                  huge:BYTES        answers with an object holding a string of BYTES letters
//                  crash             dies by SIGABRT before answering
//                  no-picture        ("screenshot") answers ok but writes no picture
//   <key>.exit   the exit code after answering
// Without a file the answers are: "session start" opens the session "s-<pid>", "screenshot"
// writes a PNG picture at its last argument (picture-size "WxH" in the folder, else 400x300, grey
// with a white square at 100,100) and answers ok, everything else answers {"ok":true,"data":{}}.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString g_folder;

QByteArray readFile(const QString& name, bool* found = nullptr)
{
    QFile file(g_folder + QLatin1Char('/') + name);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (found) {
        *found = opened;
    }
    return opened ? file.readAll() : QByteArray();
}

// The file for the run's key, else for its first argument.
QByteArray keyed(const QStringList& keys, const QString& suffix, bool* found)
{
    for (const QString& key : keys) {
        const QByteArray content = readFile(key + suffix, found);
        if (*found) {
            return content;
        }
    }
    return {};
}

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote <= 0) {
            std::_Exit(120);
        }
        done += wrote;
    }
}

void record(const QStringList& arguments)
{
    const QByteArray session = qgetenv("AGENT_DESKTOP_SESSION");
    const QJsonObject call{{QStringLiteral("args"), QJsonArray::fromStringList(arguments)},
                           {QStringLiteral("session"), qEnvironmentVariableIsSet("AGENT_DESKTOP_SESSION")
                                                           ? QJsonValue(QString::fromUtf8(session))
                                                           : QJsonValue(QJsonValue::Null)}};
    const QByteArray line = QJsonDocument(call).toJson(QJsonDocument::Compact) + '\n';
    const QByteArray path = (g_folder + QStringLiteral("/calls.jsonl")).toLocal8Bit();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) {
        std::_Exit(121);
    }
    writeAll(fd, line); // one write: runs side by side never mix their lines
    ::close(fd);
}

[[noreturn]] void hang()
{
    for (;;) {
        ::pause();
    }
}

bool writePicture(const QString& path)
{
    bool found = false;
    const QByteArray size = readFile(QStringLiteral("picture-size"), &found).trimmed();
    int width = 400;
    int height = 300;
    if (found) {
        const QList<QByteArray> parts = size.split('x');
        width = parts.value(0).toInt();
        height = parts.value(1).toInt();
    }
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(QColor(128, 128, 128));
    QPainter painter(&picture);
    painter.fillRect(100, 100, 50, 50, Qt::white);
    painter.end();
    return picture.save(path, "PNG");
}

QByteArray defaultAnswer(const QStringList& arguments, const QString& mode)
{
    const QString first = arguments.value(0);
    if (first == QLatin1String("session") && arguments.value(1) == QLatin1String("start")) {
        return QByteArrayLiteral("{\"ok\":true,\"data\":{\"activation\":{\"value\":\"s-") +
               QByteArray::number(qint64(::getpid())) + QByteArrayLiteral("\"}}}");
    }
    if (first == QLatin1String("screenshot") && mode != QLatin1String("no-picture")) {
        if (!writePicture(arguments.last())) {
            return QByteArrayLiteral("{\"ok\":false,\"error\":{\"code\":\"NO_PICTURE\"}}");
        }
    }
    return QByteArrayLiteral("{\"ok\":true,\"data\":{}}");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    g_folder = qEnvironmentVariable("KESTRO_TEST_DESKTOP_TOOL_DIR");
    QStringList arguments = application.arguments();
    arguments.removeFirst();
    record(arguments);
    QStringList keys;
    if (arguments.size() >= 2) {
        keys.append(arguments.at(0) + QLatin1Char('-') + arguments.at(1));
    }
    keys.append(arguments.isEmpty() ? QStringLiteral("none") : arguments.at(0));

    bool found = false;
    const QString mode = QString::fromUtf8(keyed(keys, QStringLiteral(".mode"), &found).trimmed());
    if (mode == QLatin1String("hang")) {
        hang();
    }
    if (mode == QLatin1String("stubborn")) {
        std::signal(SIGTERM, SIG_IGN);
        hang();
    }
    if (mode == QLatin1String("crash")) {
        std::abort();
    }
    if (mode.startsWith(QLatin1String("slow:"))) {
        std::this_thread::sleep_for(std::chrono::milliseconds(mode.mid(5).toInt()));
    }
    if (mode.startsWith(QLatin1String("gate:"))) {
        while (!QFile::exists(g_folder + QLatin1Char('/') + mode.mid(5))) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    QByteArray answer = keyed(keys, QStringLiteral(".first.json"), &found);
    if (found) {
        for (const QString& key : keys) {
            QFile::remove(g_folder + QLatin1Char('/') + key + QStringLiteral(".first.json"));
        }
    } else {
        answer = keyed(keys, QStringLiteral(".json"), &found);
    }
    if (!found) {
        answer = defaultAnswer(arguments, mode);
    }
    if (mode.startsWith(QLatin1String("huge:"))) {
        answer = QByteArrayLiteral("{\"ok\":true,\"data\":{\"x\":\"") +
                 QByteArray(mode.mid(5).toLongLong(), 'a') + QByteArrayLiteral("\"}}");
    }
    writeAll(STDOUT_FILENO, answer);
    if (mode == QLatin1String("answer-then-hang")) {
        hang();
    }
    const QByteArray exit = keyed(keys, QStringLiteral(".exit"), &found).trimmed();
    return found ? exit.toInt() : 0;
}
