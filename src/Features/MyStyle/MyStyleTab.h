#pragma once

#include <QList>
#include <QString>

// The tabs of the "Мой стиль" screen and what the header shows for each.
enum class MyStyleTab
{
    commands,
    dictionary,
    apps,
};

struct MyStyleTabInfo
{
    // The tabs offered, in order: the commands, then the dictionary and the applications where
    // the build has them.
    static QList<MyStyleTab> available();
    static QString title(MyStyleTab tab);
    static QString eyebrowIcon(MyStyleTab tab);
    static QString eyebrow(MyStyleTab tab);
    static QString lead(MyStyleTab tab);
    static QString addTitle(MyStyleTab tab);
};
