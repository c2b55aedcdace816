/*
 * Joins the entry lists of the separate galleries into one list and supplies the helpers for
 * building and posing pages. The layout helpers return a new parentless holder that takes over the
 * items passed in. The posing helpers act on widgets that already exist, so they have to run after
 * an entry's build function.
 */
#include "GalleryCatalog.h"

#include "CapsuleGallery.h"
#include "ControlsGallery.h"
#include "GalleryOverlayPanels.h"
#include "IntegrationsGallery.h"
#include "MeetingChatGallery.h"
#include "MeetingPlaybackGallery.h"
#include "MeetingShareGallery.h"
#include "MyStyleGallery.h"
#include "OnboardingChecksGallery.h"
#include "PlaygroundGallery.h"
#include "ScreensGallery.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

QWidget* GalleryCatalog::row(const QList<QWidget*>& items, int spacing)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        // Centring lets items of different heights keep their own height instead of being
        // stretched to the tallest.
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    return holder;
}

QWidget* GalleryCatalog::column(const QList<QWidget*>& items, int spacing, int width)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        layout->addWidget(item);
    }
    // The default of -1, like 0, leaves the width to the layout; only a positive value fixes it.
    if (width > 0) {
        holder->setFixedWidth(width);
    }
    return holder;
}

// Matches by class name through the meta-object system, so the type need not be known here. The
// lambda keeps the bare pointer, not a copy of the text, so className must outlive the returned
// function, as a string literal does. If nothing matches, the page stays as it was.
GalleryCatalog::Prepare GalleryCatalog::hoverFirst(const char* className)
{
    return [className](QWidget* root) {
        if (root->inherits(className)) {
            GalleryCatalog::hover(root);
            return;
        }
        // The search covers all depths and lists a parent before its own descendants, so an outer
        // match wins over one nested in it.
        for (QWidget* child : root->findChildren<QWidget*>()) {
            if (child->inherits(className)) {
                GalleryCatalog::hover(child);
                return;
            }
        }
    };
}

void GalleryCatalog::hover(QWidget* widget)
{
    // sendEvent delivers before it returns, which is why the event can live on the stack; a posted
    // event would have to be on the heap.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(widget, &enter);
}

// Sets only the pressed look: setDown emits neither pressed nor clicked, so no action runs.
// Widgets that are not buttons are left alone.
void GalleryCatalog::press(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setDown(true);
        button->update();
    }
}

// The order of the appends is the order of the pages in the gallery window. Entries of one section
// should stay adjacent, because the window starts a new heading at each change of section.
QList<GalleryEntry> GalleryCatalog::entries()
{
    QList<GalleryEntry> list = ControlsGallery::entries();
    list.append(ScreensGallery::entries());
    list.append(IntegrationsGallery::entries());
    list.append(CapsuleGallery::entries());
    list.append(CapsuleGallery::wavePillEntry());
    list.append(MyStyleGallery::entries());
    list.append(GalleryOverlayPanels::entries());
    list.append(PlaygroundGallery::entries());
    list.append(MeetingPlaybackGallery::entries());
    list.append(MeetingChatGallery::entries());
    list.append(MeetingShareGallery::entries());
    list.append(OnboardingChecksGallery::entries());
    return list;
}
