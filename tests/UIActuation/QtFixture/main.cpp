// A window for the UI actuator's tests. Prints "ready" once shown, then one line per thing that
// happens: "clicked OK", "menu Save", "text <name field's text>". The password field's text is
// never printed. A small table has the columns "Item" and "Count" and the rows "pen 3" and "ink 7".
// A second argument adds that many small buttons in a grid (a large window), or, when it is "list",
// a list of 200 entries that prints "scrolled <position>" when it scrolls, or, when it is "dialog",
// a dialog of the window's own that opens once the name field holds 50 characters and takes the
// focus: it prints "dialog" when it opens, then "dialog text <its field's text>" and "dialog return";
// when it is "popup", a menu of the window's own ("Copy", which prints "menu Copy", and "Paste") pops
// up under the name field once it holds 64 characters, and prints "menu open".
#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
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
    auto* table = new QTableWidget(2, 2);
    table->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Count")});
    const QStringList cells = {QStringLiteral("pen"), QStringLiteral("3"), QStringLiteral("ink"),
                               QStringLiteral("7")};
    for (int i = 0; i < cells.size(); ++i) {
        table->setItem(i / 2, i % 2, new QTableWidgetItem(cells[i]));
    }
    layout->addWidget(table);
    if (argc > 2 && QString::fromUtf8(argv[2]) == QLatin1String("list")) {
        auto* list = new QListWidget;
        list->setAccessibleName(QStringLiteral("Entries"));
        for (int i = 0; i < 200; ++i) {
            list->addItem(QStringLiteral("entry %1").arg(i));
        }
        QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged,
                         [](int position) { say(QStringLiteral("scrolled %1").arg(position)); });
        layout->addWidget(list);
    }
    if (argc > 2 && QString::fromUtf8(argv[2]) == QLatin1String("dialog")) {
        auto* dialog = new QDialog(&window);
        dialog->setWindowTitle(QStringLiteral("Fixture dialog"));
        auto* answer = new QLineEdit(dialog);
        answer->setAccessibleName(QStringLiteral("Answer"));
        QObject::connect(answer, &QLineEdit::textChanged,
                         [](const QString& text) { say(QStringLiteral("dialog text ") + text); });
        QObject::connect(answer, &QLineEdit::returnPressed, [] { say(QStringLiteral("dialog return")); });
        QObject::connect(name, &QLineEdit::textChanged, dialog,
                         [dialog, opened = false](const QString& text) mutable {
                             if (opened || text.size() < 50) {
                                 return;
                             }
                             opened = true;
                             dialog->show();
                             dialog->activateWindow();
                             say(QStringLiteral("dialog"));
                         });
    }
    if (argc > 2 && QString::fromUtf8(argv[2]) == QLatin1String("popup")) {
        auto* menu = new QMenu(&window);
        QObject::connect(menu->addAction(QStringLiteral("Copy")), &QAction::triggered,
                         [] { say(QStringLiteral("menu Copy")); });
        menu->addAction(QStringLiteral("Paste"));
        QObject::connect(name, &QLineEdit::textChanged, menu,
                         [menu, name, opened = false](const QString& text) mutable {
                             if (opened || text.size() < 64) {
                                 return;
                             }
                             opened = true;
                             menu->popup(name->mapToGlobal(QPoint(0, name->height())));
                             say(QStringLiteral("menu open"));
                         });
    }
    const int extra = argc > 2 ? QString::fromUtf8(argv[2]).toInt() : 0;
    auto* grid = new QGridLayout;
    for (int i = 0; i < extra; ++i) {
        auto* button = new QPushButton(QString::number(i));
        button->setFixedSize(36, 22);
        grid->addWidget(button, i / 40, i % 40);
    }
    layout->addLayout(grid);
    window.setCentralWidget(central);
    window.resize(extra > 0 ? 1800 : 400, extra > 0 ? 1000 : 300);
    window.show();
    window.activateWindow();
    name->setFocus();
    QTimer::singleShot(300, [] { say(QStringLiteral("ready")); });
    return app.exec();
}
