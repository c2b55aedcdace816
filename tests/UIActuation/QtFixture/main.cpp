// A window for the UI actuator's tests. Prints "ready" once shown, then one line per thing that
// happens: "clicked OK", "menu Save", "text <name field's text>". The password field's text is
// never printed.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString secret = argc > 1 ? QString::fromUtf8(argv[1]) : QString();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("UI fixture"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    QMenu* recent = file->addMenu(QStringLiteral("Recent"));
    QObject::connect(recent->addAction(QStringLiteral("Notes")), &QAction::triggered,
                     [] { say(QStringLiteral("menu Notes")); });
    QObject::connect(file->addAction(QStringLiteral("Save…")), &QAction::triggered,
                     [] { say(QStringLiteral("menu Save")); });

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    QObject::connect(ok, &QPushButton::clicked, [] { say(QStringLiteral("clicked OK")); });
    auto* name = new QLineEdit;
    name->setAccessibleName(QStringLiteral("Name"));
    QObject::connect(name, &QLineEdit::textChanged,
                     [](const QString& text) { say(QStringLiteral("text ") + text); });
    auto* password = new QLineEdit(secret);
    password->setAccessibleName(QStringLiteral("Password"));
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(ok);
    layout->addWidget(name);
    layout->addWidget(password);
    window.setCentralWidget(central);
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    name->setFocus();
    QTimer::singleShot(300, [] { say(QStringLiteral("ready")); });
    return app.exec();
}
