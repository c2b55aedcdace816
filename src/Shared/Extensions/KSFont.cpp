/*
 * Chooses font families and builds every font of the type scale through ksSystem(). The interface
 * family is chosen by its installed faces and the figure family by measured digit widths; each
 * choice is held in a function-local static for the rest of the run. The choices read the font
 * database and the application's font, so they need a running QGuiApplication.
 */
#include "KSFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

const QString kInterfaceFamily = QStringLiteral("Inter");

// Measures '1' to '9' against '0'; one digit of another width is enough to fail. The comparison is
// fuzzy because advances are floating-point values.
bool tabular(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal first = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (!qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), first)) {
            return false;
        }
    }
    return true;
}

// The family's faces cover the weights of the type scale: regular, medium, semibold and bold.
bool hasEveryWeight(const QString& family)
{
    QList<int> weights;
    for (const QString& style : QFontDatabase::styles(family)) {
        weights.append(QFontDatabase::weight(family, style));
    }
    const QList<int> needed = {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold};
    // The match is exact: a family with regular, medium and bold faces but no semibold is refused,
    // since Qt would otherwise put a nearby weight in its place.
    return std::all_of(needed.begin(), needed.end(),
                       [&weights](int weight) { return weights.contains(weight); });
}

QString pickUiFamily()
{
    return KSFont::interfaceFamilyInstalled() ? kInterfaceFamily : QGuiApplication::font().family();
}

// Tries the interface family, then the application's font, then two named families. The named ones
// are taken on being installed, without measuring. When nothing fits, the application's family is
// returned even though its digits differ in width.
QString pickFigureFamily()
{
    const QFont ui(KSFont::uiFamily());
    if (tabular(ui)) {
        return ui.family();
    }
    const QFont desktop = QGuiApplication::font();
    if (tabular(desktop)) {
        return desktop.family();
    }
    const QStringList installed = QFontDatabase::families();
    for (const QString& candidate : {QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")}) {
        if (installed.contains(candidate)) {
            return candidate;
        }
    }
    return desktop.family();
}

qreal logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

bool KSFont::hasTabularDigits(const QFont& font)
{
    return tabular(font);
}

bool KSFont::interfaceFamilyInstalled()
{
    return QFontDatabase::families().contains(kInterfaceFamily) && hasEveryWeight(kInterfaceFamily);
}

void KSFont::install()
{
    // Starts from the current default font so that its size and other attributes survive; only the
    // family changes.
    QFont font = QGuiApplication::font();
    font.setFamily(uiFamily());
    QGuiApplication::setFont(font);
}

QString KSFont::uiFamily()
{
    // Settled on the first call, so a font installed later has no effect until the next start.
    static const QString family = pickUiFamily();
    return family;
}

QString KSFont::figureFamily()
{
    static const QString family = pickFigureFamily();
    return family;
}

QFont KSFont::ksSystem(double size, QFont::Weight weight, Design design)
{
    QFont font(design == Design::Monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family()
                                            : uiFamily());
    // A point is 1/72 inch, so size 13 becomes 9.75 pt at 96 DPI and 7.8 pt at 120 DPI; both come
    // out 13 pixels tall.
    font.setPointSizeF(size * 72.0 / logicalDpi());
    font.setWeight(weight);
    font.setKerning(true);
    return font;
}

QFont KSFont::ksCaption()
{
    return ksSystem(11);
}
QFont KSFont::ksCaptionStrong()
{
    return ksSystem(11, QFont::DemiBold);
}
QFont KSFont::ksBody()
{
    return ksSystem(13);
}
QFont KSFont::ksBodyMedium()
{
    return ksSystem(13, QFont::Medium);
}
QFont KSFont::ksBodyStrong()
{
    return ksSystem(13, QFont::DemiBold);
}
QFont KSFont::ksCallout()
{
    return ksSystem(15);
}
QFont KSFont::ksCalloutStrong()
{
    return ksSystem(15, QFont::DemiBold);
}
QFont KSFont::ksCode()
{
    return ksSystem(14, QFont::Normal, Design::Monospaced);
}
QFont KSFont::ksSubtitle()
{
    return ksSystem(18, QFont::DemiBold);
}
QFont KSFont::ksHeadline()
{
    return ksSystem(22, QFont::Bold);
}
QFont KSFont::ksTitle()
{
    return ksSystem(28, QFont::Bold);
}
QFont KSFont::ksScreenTitle()
{
    return ksSystem(40);
}
QFont KSFont::ksDisplay()
{
    return ksSystem(34, QFont::Bold);
}
QFont KSFont::ksHero()
{
    return ksSystem(48);
}
