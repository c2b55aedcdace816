#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

// Shows a text field whose text is the first argument and selects the characters from the second
// argument (start) to the third (length), then writes "ready" once the field has the focus.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: kestro-selection-client <text> <start> <length>\n", stderr);
        return 2;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Selection client"));
    auto* field = new QLineEdit(arguments.at(1), &window);
    field->setAccessibleName(QStringLiteral("Selection field"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    field->setFocus();
    field->setSelection(arguments.at(2).toInt(), arguments.at(3).toInt());

    auto* announce = new QTimer(&app);
    QObject::connect(announce, &QTimer::timeout, &app, [&] {
        if (!field->hasFocus()) {
            window.activateWindow();
            return;
        }
        announce->stop();
        std::puts("ready");
        std::fflush(stdout);
    });
    announce->start(20);
    return app.exec();
}
