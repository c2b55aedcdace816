/*
 * Keeps the application's translators and default locale in step with the preferred interface
 * language. apply() runs once at construction and on each change of the preference: it works out
 * the locale, picks a string table, swaps Qt's translator and then the application's own, and
 * reports through localeChanged. m_table and m_qtTable name what is really installed, so a table
 * that failed to load is tried again on the next run.
 */
#include "Features/Settings/InterfaceLocale.h"

#include "Core/Base/LogCategory.h"
#include "Platform/InstallLayout.h"
#include "Services/Preferences/InterfaceLanguage.h"
#include "Services/Preferences/SettingsViewModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

KESTRO_LOGGING_CATEGORY(lcInterfaceLocale, "InterfaceLocale")

namespace {

const QString kTablePrefix = QStringLiteral("kestro_");

// For "de" the file is kestro_de.qm in the translations folder.
QString tablePath(const QString& table)
{
    return InstallLayout::current().translationsDir() + QLatin1Char('/') + kTablePrefix + table +
           QStringLiteral(".qm");
}

// "de_DE.UTF-8@euro" → "de_DE"; the C and POSIX locales name no language.
QString localeNameOf(const QString& value)
{
    QString name = value.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (name == QLatin1String("C") || name == QLatin1String("POSIX")) {
        return {};
    }
    return name;
}

} // namespace

InterfaceLocale::InterfaceLocale(SettingsViewModel& settings, DesktopLocale desktopLocale, QObject* parent)
    : QObject(parent), m_settings(settings), m_desktopLocale(std::move(desktopLocale))
{
    connect(&settings, &SettingsViewModel::appInterfaceLanguageIDChanged, this, &InterfaceLocale::apply);
    // desktopLocale has to hold a callable function, as this first run already calls it when the
    // preference is the system entry.
    apply();
}

InterfaceLocale::~InterfaceLocale()
{
    // The application drops its pointers before the members that own the translators are
    // destroyed.
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
    }
    if (m_qtTranslator) {
        QCoreApplication::removeTranslator(m_qtTranslator.get());
    }
}

QLocale InterfaceLocale::desktopLocale()
{
    const QString languages = qEnvironmentVariable("LANGUAGE");
    // With LANGUAGE "de:fr" the first part, "de", wins; an unset variable gives an empty name and
    // the next one is tried.
    const QStringList candidates{languages.section(QLatin1Char(':'), 0, 0), qEnvironmentVariable("LC_ALL"),
                                 qEnvironmentVariable("LC_MESSAGES"), qEnvironmentVariable("LANG")};
    for (const QString& candidate : candidates) {
        if (const QString name = localeNameOf(candidate); !name.isEmpty()) {
            return QLocale(name);
        }
    }
    return QLocale::system();
}

QString InterfaceLocale::tableFor(const QLocale& locale)
{
    if (locale.language() == QLocale::Russian) {
        return {};
    }
    // Territory plays no part: "de_AT" and "de_DE" both look for the "de" table.
    const QString own = locale.name().section(QLatin1Char('_'), 0, 0);
    if (!own.isEmpty() && QFile::exists(tablePath(own))) {
        return own;
    }
    return QStringLiteral("en");
}

void InterfaceLocale::apply()
{
    const QString id = m_settings.appInterfaceLanguageID();
    const QLocale previous = m_locale;
    m_locale = id == InterfaceLanguage::system().id ? m_desktopLocale() : QLocale(id);
    QLocale::setDefault(m_locale);
    // A new table makes Qt tell every window; a new locale over the same table (German after
    // English) is told the same way, so dates and numbers follow at once too.
    const QString table = tableFor(m_locale);
    // The Qt table is swapped in its own statement: inside the condition below, a changed
    // application table would cut the evaluation short and skip it.
    const bool qtChanged = installQtTable(table.isEmpty() ? QStringLiteral("ru") : table);
    if (!installTable(table) && !qtChanged && m_locale != previous) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }
    qCInfo(lcInterfaceLocale) << "interface language" << id << "→" << m_locale.name()
                              << (m_table.isEmpty() ? QStringLiteral("(texts as written)")
                                                    : tablePath(m_table));
    Q_EMIT localeChanged(m_locale);
}

// The new table goes in before the old one leaves, so the windows never show a mix of the two.
bool InterfaceLocale::installTable(const QString& table)
{
    // An empty name with nothing installed, or a name whose translator is in, needs no work.
    if (table == m_table && (table.isEmpty() || m_translator)) {
        return false;
    }
    std::unique_ptr<QTranslator> next;
    if (!table.isEmpty()) {
        next = std::make_unique<QTranslator>();
        if (!next->load(tablePath(table))) {
            qCWarning(lcInterfaceLocale) << "the string table" << tablePath(table) << "cannot be read";
            next.reset();
        }
    }
    if (next) {
        QCoreApplication::installTranslator(next.get());
    }
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
    }
    // Taken before the move, while m_translator still holds the old table. A failed load counts as
    // a change only when an old table leaves.
    const bool changed = m_translator || next;
    m_translator = std::move(next);
    m_table = m_translator ? table : QString();
    return changed;
}

bool InterfaceLocale::installQtTable(const QString& language)
{
    // Qt's built-in texts are English, so English needs no file and is kept as an empty name.
    const QString wanted = language == QLatin1String("en") ? QString() : language;
    if (wanted == m_qtTable) {
        return false;
    }
    std::unique_ptr<QTranslator> next;
    if (!wanted.isEmpty()) {
        next = std::make_unique<QTranslator>();
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!next->load(QStringLiteral("qtbase_") + wanted, folder)) {
            qCWarning(lcInterfaceLocale)
                << "Qt's string table for" << wanted << "is not installed in" << folder;
            next.reset();
        }
    }
    if (next) {
        QCoreApplication::installTranslator(next.get());
    }
    if (m_qtTranslator) {
        QCoreApplication::removeTranslator(m_qtTranslator.get());
    }
    const bool changed = m_qtTranslator || next;
    m_qtTranslator = std::move(next);
    // After a failed load the name stays empty, and Qt shows its own English.
    m_qtTable = m_qtTranslator ? wanted : QString();
    return changed;
}
