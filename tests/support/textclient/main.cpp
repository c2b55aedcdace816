#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextEdit>

#include <cstdio>

// One text field in a window of its own. It reports on stdout, one compact JSON object a line:
// {"window": "<X11 window id>"} once the window is shown, then {"text": "..."} with the whole
// text after every change, so a test can give it the keyboard focus and read what arrived.
namespace {

void report(const QJsonObject& object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestro-test-text-client"));

    QTextEdit editor;
    editor.setWindowTitle(QStringLiteral("Kestro test text client"));
    editor.setAcceptRichText(false);
    editor.resize(640, 240);
    QObject::connect(&editor, &QTextEdit::textChanged, &editor, [&editor] {
        report({{QStringLiteral("text"), editor.toPlainText()}});
    });
    editor.show();
    report({{QStringLiteral("window"), QString::number(editor.winId())}});
    return QApplication::exec();
}
