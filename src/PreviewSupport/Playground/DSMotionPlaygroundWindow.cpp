#include "DSMotionPlaygroundWindow.h"

#include "PreviewSupport/Gallery/GalleryCatalog.h"
#include "PreviewSupport/Gallery/GalleryStage.h"
#include "Services/System/WindowActivation.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kMotionSection = QStringLiteral("Motion");

QWidget* motionPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setSpacing(4);
    for (const GalleryEntry& entry : GalleryCatalog::entries()) {
        if (entry.section != kMotionSection) {
            continue;
        }
        column->addWidget(new DSLabel(entry.name + QStringLiteral(" — ") + entry.state,
                                      DSTextStyle::labelSmall, DSColors::dsLabel()));
        column->addWidget(new GalleryStage(entry.build()), 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    return page;
}

QMainWindow* makeWindow()
{
    auto* window = new QMainWindow;
    window->setObjectName(QLatin1String(DSMotionPlaygroundWindow::identifier));
    window->setWindowTitle(QStringLiteral("Стенд дизайна: анимации"));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(motionPage());
    window->setCentralWidget(scroll);
    window->resize(720, 640);
    // A window without a parent: the pending deletions run once the event loop has ended, while
    // the application object still exists.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    return window;
}

} // namespace

void DSMotionPlaygroundWindow::show()
{
    static QPointer<QMainWindow> window;
    if (!window) {
        window = makeWindow();
    }
    WindowActivation::bringToFront(*window);
}
