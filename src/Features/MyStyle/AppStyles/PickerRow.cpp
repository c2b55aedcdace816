/*
 * Builds a picker line in one of two shapes, chosen by whether an application was given, and adds
 * the note at the right end of either. The row keeps its optional application, so the code that
 * handles a click can ask app() and tell an application from the entry for choosing another one.
 * Painting adds a background under the pointer and nothing otherwise.
 */
#include "Features/MyStyle/AppStyles/PickerRow.h"

#include "Features/MyStyle/AppStyles/AppIconTile.h"
#include "Shared/Components/ElidedTextLabel.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSHoverTracker.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

PickerRow::PickerRow(const std::optional<AppRef>& app, const std::optional<QString>& note,
                     AppIconResolver* icons, QWidget* parent)
    : QAbstractButton(parent), m_app(app)
{
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(9, 7, 9, 7);
    layout->setSpacing(9);
    if (app) {
        setAccessibleName(app->name);
        layout->addWidget(new AppIconTile(*app, 20, 6, icons, this));
        auto* name = new ElidedTextLabel(KSFont::ksSystem(12.5), DSColors::dsText(), this);
        name->setText(app->name);
        // The name takes the spare width and is elided when too long, which keeps the note at the
        // right edge.
        layout->addWidget(name, 1);
    } else {
        const QString title = tr("Другое приложение…");
        setAccessibleName(title);
        auto* folder = new QLabel(this);
        // The box is as wide as the 20-pixel icon tile of the other branch, so the texts of both
        // kinds of row start at the same place.
        folder->setFixedSize(20, 20);
        folder->setAlignment(Qt::AlignCenter);
        folder->setPixmap(
            DSIcon::pixmap(QStringLiteral("folder"), 11, DSColors::dsSecondary(), devicePixelRatioF()));
        layout->addWidget(folder);
        auto* text = new DSLabel(title, this);
        text->setExplicitFont(KSFont::ksSystem(12.5));
        text->setColor(DSColors::dsText());
        layout->addWidget(text);
        // The stretch does what the stretching name does above: it pushes a note to the right.
        layout->addStretch(1);
    }
    if (note) {
        auto* noteLabel = new DSLabel(*note, this);
        noteLabel->setExplicitFont(KSFont::ksSystem(10.5));
        noteLabel->setColor(DSColors::dsTertiary());
        layout->addWidget(noteLabel);
    }
    // Runs after both branches and the note, so that whichever children were made pass the mouse
    // on to the button.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_hover = new DSHoverTracker(this, DSAnimation::dsHover());
}

void PickerRow::paintEvent(QPaintEvent*)
{
    if (!m_hover->isHovered()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DSColors::dsTagFill());
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
