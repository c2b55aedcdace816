#pragma once

#include "GalleryEntry.h"

#include <QList>
#include <QWidget>

#include <functional>

// Every gallery page: the design system, the screens, the dictation capsule, the overlay's panels
// and the other features' parts, in each of their states; and the small layouts and state changes
// the pages are made with.
class GalleryCatalog
{
public:
    using Prepare = std::function<void(QWidget*)>;

    static QList<GalleryEntry> entries();

    // Puts a widget into its hovered or pressed look without a real pointer.
    static void hover(QWidget* widget);
    static void press(QWidget* widget);

    // The items side by side (stretch at the end), or one under the other at a fixed width.
    static QWidget* row(const QList<QWidget*>& items, int spacing = 12);
    static QWidget* column(const QList<QWidget*>& items, int spacing = 10, int width = -1);

    // Runs the action on the page itself or its first child of the type.
    template <typename T>
    static Prepare onFirst(std::function<void(T*)> action)
    {
        return [action](QWidget* root) {
            if (auto* target = qobject_cast<T*>(root)) {
                action(target);
                return;
            }
            if (auto* target = root->findChild<T*>()) {
                action(target);
            }
        };
    }
    // Hovers the page itself or its first child that inherits the class.
    static Prepare hoverFirst(const char* className);
};
