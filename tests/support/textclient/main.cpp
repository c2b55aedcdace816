#include <QApplication>
#include <QCloseEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTextEdit>

#include <cstdio>
#include <unistd.h>

// One text field in a window of its own. It reports on stdout, one compact JSON object a line:
// {"window": "<X11 window id>"} once the window is shown, then {"text": "..."} with the whole
// text after every change, so a test can give it the keyboard focus and read what arrived, and
// {"frame": [x, y, width, height]} with the window's place on screen whenever it moves or resizes,
// and {"closed": true} once its window was closed (by its compositor or window manager).
// `--title TITLE` names the window; each line {"title": "..."} on its standard input renames it, and
// {"state": "minimized"}, {"state": "fullScreen"} or {"state": "normal"} shows it so.
namespace {

void report(const QJsonObject& object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// The text field, telling where its window is whenever it moves or resizes, and when it was closed.
class Editor : public QTextEdit
{
protected:
    void closeEvent(QCloseEvent* event) override
    {
        QTextEdit::closeEvent(event);
        if (event->isAccepted()) {
            report({{QStringLiteral("closed"), true}});
        }
    }
    void moveEvent(QMoveEvent* event) override
    {
        QTextEdit::moveEvent(event);
        reportFrame();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QTextEdit::resizeEvent(event);
        reportFrame();
    }

private:
    void reportFrame()
    {
        const QRect frame = geometry();
        report({{QStringLiteral("frame"), QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()}}});
    }
};

// Renames the window or changes its state after each line read from the standard input.
void followCommands(QSocketNotifier& input, QTextEdit& editor)
{
    QObject::connect(&input, &QSocketNotifier::activated, &editor,
                     [&input, &editor, pending = QByteArray()]() mutable {
                         char chunk[4096];
                         const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
                         if (got <= 0) {
                             input.setEnabled(false);
                             return;
                         }
                         pending.append(chunk, got);
                         for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                             const QJsonObject command = QJsonDocument::fromJson(pending.left(end)).object();
                             pending.remove(0, end + 1);
                             if (command.value(QStringLiteral("title")).isString()) {
                                 editor.setWindowTitle(command.value(QStringLiteral("title")).toString());
                             }
                             const QString state = command.value(QStringLiteral("state")).toString();
                             if (state == QLatin1String("minimized")) {
                                 editor.showMinimized();
                             } else if (state == QLatin1String("fullScreen")) {
                                 editor.showFullScreen();
                             } else if (state == QLatin1String("normal")) {
                                 editor.showNormal();
                             }
                         }
                     });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestro-test-text-client"));

    Editor editor;
    const QStringList arguments = QApplication::arguments();
    const qsizetype titleAt = arguments.indexOf(QStringLiteral("--title"));
    editor.setWindowTitle(titleAt > 0 && titleAt + 1 < arguments.size()
                              ? arguments.at(titleAt + 1)
                              : QStringLiteral("Kestro test text client"));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    followCommands(input, editor);
    editor.setAcceptRichText(false);
    editor.resize(640, 240);
    QObject::connect(&editor, &QTextEdit::textChanged, &editor, [&editor] {
        report({{QStringLiteral("text"), editor.toPlainText()}});
    });
    editor.show();
    report({{QStringLiteral("window"), QString::number(editor.winId())}});
    return QApplication::exec();
}
