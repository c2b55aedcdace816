// The baseline of scripts/bench-start: a bare Qt Widgets program that shows one window of the main
// window's default size and quits as soon as that window is exposed on screen. With --stay it
// stays until it is stopped, the baseline of scripts/idle-memory.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

class ExitOnExpose : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setCentralWidget(new QLabel(QStringLiteral("Bare window")));
    window.resize(1080, 680);
    window.show();
    if (!QApplication::arguments().contains(QStringLiteral("--stay"))) {
        window.windowHandle()->installEventFilter(new ExitOnExpose(window.windowHandle()));
    }
    const int code = QApplication::exec();
    // As the application does when its start is timed: the process ends at the window, without
    // taking its objects down.
    if (!QApplication::arguments().contains(QStringLiteral("--stay"))) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
