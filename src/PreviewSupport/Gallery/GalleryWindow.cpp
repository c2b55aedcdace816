/*
 * Shows the whole catalogue live in one scrolling window. The constructor does all the work: it
 * sets up a button that opens a sample sheet, then walks the entries in order, building each
 * control onto its own stage under a caption. The widgets are all created up front and stay alive
 * together, so the cost of opening the window grows with the catalogue.
 */
#include "GalleryWindow.h"

#include "GalleryCatalog.h"
#include "GalleryStage.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSField.h"
#include "Shared/Styles/Controls/DSFormSheet.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSheetPresenter.h"
#include "Shared/Styles/Controls/DSTextField.h"
#include "Shared/Styles/DSColors.h"

#include <QScrollArea>
#include <QVBoxLayout>

GalleryWindow::GalleryWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Kestro gallery"));
    auto* host = new QWidget;
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    // Lets the page follow the viewport's size; otherwise it would keep its own size when the
    // window is resized.
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setSpacing(4);

    // The presenter is attached to the host, which also contains the scroll area, and not to the
    // page that scrolls.
    auto* presenter = new DSSheetPresenter(host, 480, std::nullopt, [] {
        auto* close = new DSButton(QStringLiteral("Готово"), DSPrimaryButtonStyle{DSButtonSize::compact});
        auto* sheet = new DSFormSheet(QStringLiteral("Пример листа"),
                                      {new DSField(QStringLiteral("Название"), std::nullopt,
                                                   new DSTextField(QStringLiteral("Без названия")))},
                                      {close});
        return sheet;
    });
    auto* open = new DSButton(QStringLiteral("Открыть лист"), DSSecondaryButtonStyle{true});
    // With the presenter as context object, the connection ends when it is destroyed, so the
    // captured pointer is not used after that.
    connect(open, &QAbstractButton::clicked, presenter, [presenter] { presenter->setPresented(true); });
    column->addWidget(open, 0, Qt::AlignLeft);

    QString section;
    for (const GalleryEntry& entry : GalleryCatalog::entries()) {
        // Compares only with the previous entry, so a run of "Overlay" entries gets one heading,
        // while a section that returns later gets another.
        if (entry.section != section) {
            section = entry.section;
            column->addSpacing(18);
            column->addWidget(new DSLabel(section, DSTextStyle::sectionTitle, DSColors::dsInk()));
        }
        column->addWidget(new DSLabel(entry.name + QStringLiteral(" — ") + entry.state,
                                      DSTextStyle::labelSmall, DSColors::dsLabel()));
        // Each call to build must yield a new widget, because the stage takes ownership of it. An
        // entry without a build function would throw here.
        auto* stage = new GalleryStage(entry.build());
        column->addWidget(stage, 0, Qt::AlignLeft);
    }
    // Takes up spare height, so a short list stays at the top instead of spreading out.
    column->addStretch(1);
    // The page is handed over once its layout is filled, and the scroll area owns it from here on.
    scroll->setWidget(page);
    hostLayout->addWidget(scroll);
    setCentralWidget(host);
    resize(1280, 900);
}
