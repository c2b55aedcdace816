#pragma once

#include <QString>

// The count of a group's applications in words: "1 приложение", "3 приложения", "11 приложений".
class AppPlural
{
public:
    static QString apps(int count);
};
