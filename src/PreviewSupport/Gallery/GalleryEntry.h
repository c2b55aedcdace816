#pragma once

#include <QString>

#include <functional>

class QWidget;

// One control in one state: how to build it and how to bring it into that state.
struct GalleryEntry
{
    QString section;
    QString name;
    QString state;
    std::function<QWidget*()> build;
    std::function<void(QWidget*)> prepare;

    QString fileName() const;
};
