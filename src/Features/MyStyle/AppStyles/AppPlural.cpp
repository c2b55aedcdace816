/*
 * Hands the three forms, joined by bars, to PluralText::pick together with the count.
 */
#include "Features/MyStyle/AppStyles/AppPlural.h"

#include "Shared/Extensions/PluralText.h"

#include <QCoreApplication>

QString AppPlural::apps(int count)
{
    return PluralText::pick(
        QCoreApplication::translate("AppPlural", "%n приложение|%n приложения|%n приложений", nullptr, count),
        count);
}
