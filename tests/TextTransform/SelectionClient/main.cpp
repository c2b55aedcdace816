#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

// Shows a text field whose text is the first argument and selects the characters from the second
// argument (start) to the third (length), then writes "ready" once the field has the focus. With
// a fourth argument "busy" a second field changes its text every few milliseconds from then on,
// so the application keeps sending accessibility events while it is being read.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool busy = arguments.size() == 5 && arguments.at(4) == QLatin1String("busy");
    if (arguments.size() != 4 && !busy) {
        std::fputs("usage: kestro-selection-client <text> <start> <length> [busy]\n", stderr);
        return 2;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Selection client"));
    auto* field = new QLineEdit(arguments.at(1), &window);
    field->setAccessibleName(QStringLiteral("Selection field"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    auto* ticker = new QLineEdit(&window);
    ticker->setAccessibleName(QStringLiteral("Ticker"));
    ticker->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(ticker);
    auto* tick = new QTimer(&app);
    QObject::connect(tick, &QTimer::timeout, ticker,
                     [ticker, count = 0]() mutable { ticker->setText(QString::number(++count)); });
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
        if (busy) {
            tick->start(5);
        }
        std::puts("ready");
        std::fflush(stdout);
    });
    announce->start(20);
    return app.exec();
}
