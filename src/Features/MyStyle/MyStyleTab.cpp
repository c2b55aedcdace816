/*
 * Decides which tabs the build offers and supplies the header's texts and icon names for a given
 * tab. The functions are static and keep no state, so a caller asks again whenever the selected
 * tab changes. Texts are translated at each call under the context "MyStyleScreenView", which
 * translation catalogues must use too.
 */
#include "Features/MyStyle/MyStyleTab.h"

#include "Core/FeatureAvailability.h"

#include <QCoreApplication>

QList<MyStyleTab> MyStyleTabInfo::available()
{
    // The commands tab does not depend on a feature flag, so the list is never empty.
    QList<MyStyleTab> tabs{MyStyleTab::commands};
    if (FeatureAvailability::dictionary) {
        tabs.append(MyStyleTab::dictionary);
    }
    // A tab's position need not equal its enum value: with the dictionary off and the applications
    // on, apps has the value 2 but stands at index 1. Look a tab up in the list instead of casting
    // an index.
    if (FeatureAvailability::appStyles) {
        tabs.append(MyStyleTab::apps);
    }
    return tabs;
}

QString MyStyleTabInfo::title(MyStyleTab tab)
{
    // The switch has no default, so a compiler that checks enum coverage can point out a tab added
    // without a title.
    switch (tab) {
    case MyStyleTab::commands:
        return QCoreApplication::translate("MyStyleScreenView", "Команды");
    case MyStyleTab::dictionary:
        return QCoreApplication::translate("MyStyleScreenView", "Словарь");
    case MyStyleTab::apps:
        return QCoreApplication::translate("MyStyleScreenView", "Приложения");
    }
    // Reached only by a value that is none of the enumerators; the caller then gets a null string.
    return {};
}

QString MyStyleTabInfo::eyebrowIcon(MyStyleTab tab)
{
    // Icon names are identifiers, not shown text, so they bypass translation.
    switch (tab) {
    case MyStyleTab::commands:
        return QStringLiteral("sparkle");
    case MyStyleTab::dictionary:
        return QStringLiteral("arrow.right");
    case MyStyleTab::apps:
        return QStringLiteral("square.grid.2x2");
    }
    return {};
}

QString MyStyleTabInfo::eyebrow(MyStyleTab tab)
{
    switch (tab) {
    case MyStyleTab::commands:
        return QCoreApplication::translate("MyStyleScreenView", "Ваши команды");
    case MyStyleTab::dictionary:
        return QCoreApplication::translate("MyStyleScreenView", "Ваш словарь");
    case MyStyleTab::apps:
        return QCoreApplication::translate("MyStyleScreenView", "Ваши приложения");
    }
    return {};
}

QString MyStyleTabInfo::lead(MyStyleTab tab)
{
    switch (tab) {
    case MyStyleTab::commands:
        // The adjacent literals join into one source string before the lookup, so changing any
        // piece changes the key under which its translation is found.
        return QCoreApplication::translate(
            "MyStyleScreenView",
            "Команда — это правило обработки надиктованного текста: переписать грамотно, оформить "
            "письмом, сократить. Достаточно сказать вслух — руки остаются на месте, горячие клавиши не "
            "нужны.");
    case MyStyleTab::dictionary:
        return QCoreApplication::translate(
            "MyStyleScreenView",
            "Словарь заменяет услышанное на нужное: имена, термины, личные данные. «Мой email» — и в "
            "тексте появляется полный адрес.");
    case MyStyleTab::apps:
        return QCoreApplication::translate(
            "MyStyleScreenView",
            "Соберите приложения в группы — для кода, мессенджеров, соцсетей — и задайте один стиль "
            "текста на всю группу. В группе может быть и одно приложение.");
    }
    return {};
}

QString MyStyleTabInfo::addTitle(MyStyleTab tab)
{
    switch (tab) {
    case MyStyleTab::commands:
        return QCoreApplication::translate("MyStyleScreenView", "Добавить");
    case MyStyleTab::dictionary:
        return QCoreApplication::translate("MyStyleScreenView", "Добавить замену");
    case MyStyleTab::apps:
        return QCoreApplication::translate("MyStyleScreenView", "Добавить приложение");
    }
    return {};
}
