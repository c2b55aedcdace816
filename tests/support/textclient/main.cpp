#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextEdit>

#include <cstdio>

// One text field in a window of its own. It reports on stdout, one compact JSON object a line:
// {"window": "<X11 window id>"} once the window is shown, then {"text": "..."} with the whole
// text after every change, so a test can give it the keyboard focus and read what arrived, and
// {"frame": [x, y, width, height]} with the window's place on screen whenever it moves or resizes.
namespace {

void report(const QJsonObject& object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// The text field, telling where its window is whenever it moves or resizes.
class Editor : public QTextEdit
{
protected:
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestro-test-text-client"));

    Editor editor;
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
