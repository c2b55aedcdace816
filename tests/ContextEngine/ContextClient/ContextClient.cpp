#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

// Shows a window titled with the first argument: the second argument in large letters, and below it
// a text field holding the same text with the characters from the third argument (start) to the
// fourth (length) selected; writes "ready <window id>" once the field has the focus.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5) {
        std::fputs("usage: kestro-context-client <title> <text> <start> <length>\n", stderr);
        return 2;
    }
    QWidget window;
    window.setWindowTitle(arguments.at(1));
    window.resize(900, 240);
    window.setStyleSheet(QStringLiteral("background: white; color: black;"));
    auto* label = new QLabel(arguments.at(2), &window);
    QFont font = label->font();
    font.setPixelSize(40);
    label->setFont(font);
    auto* field = new QLineEdit(arguments.at(2), &window);
    field->setAccessibleName(QStringLiteral("Context field"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(label);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    field->setFocus();
    field->setSelection(arguments.at(3).toInt(), arguments.at(4).toInt());

    auto* announce = new QTimer(&app);
    QObject::connect(announce, &QTimer::timeout, &app, [&] {
        if (!field->hasFocus()) {
            window.activateWindow();
            return;
        }
        announce->stop();
        std::printf("ready %llu\n", static_cast<unsigned long long>(window.winId()));
        std::fflush(stdout);
    });
    announce->start(20);
    return app.exec();
}
