#pragma once

#include <QLocale>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTranslator;
class SettingsViewModel;

// The interface's language as the preferences choose it: "system" follows the desktop's locale,
// any other id is that language. The texts are written in Russian; every other language shows
// its own string table (kestro_<lang>.qm in the translations folder of the tree the application
// runs from, InstallLayout::translationsDir()), and a language without one shows the English
// table. At creation and at
// every change of the preference the matching translator is installed in the application (open
// windows then receive QEvent::LanguageChange and rebuild their texts) and the default QLocale is
// set, so dates and numbers follow. Qt's own texts (the standard dialogs' buttons and titles) come
// from Qt's table of the language shown (qtbase_<lang>.qm in QLibraryInfo's translations folder):
// Russian while the texts show as written, none (Qt's English) under the English table. Main
// thread only.
class InterfaceLocale : public QObject
{
    Q_OBJECT

public:
    using DesktopLocale = std::function<QLocale()>;

    InterfaceLocale(SettingsViewModel& settings, DesktopLocale desktopLocale, QObject* parent = nullptr);
    ~InterfaceLocale() override;

    // The desktop's language for messages, read afresh from the environment as gettext does:
    // the first entry of LANGUAGE, then LC_ALL, LC_MESSAGES and LANG; Qt's system locale when
    // none names a language.
    static QLocale desktopLocale();
    // The string table a locale is shown with: empty for Russian (the texts as written), the
    // language's own table when there is one, else "en".
    static QString tableFor(const QLocale& locale);

    QLocale locale() const { return m_locale; }
    // The table in use: empty while the texts show as written.
    QString table() const { return m_table; }
    // The language of Qt's own table in use: empty while Qt shows its English.
    QString qtTable() const { return m_qtTable; }

Q_SIGNALS:
    void localeChanged(const QLocale& locale);

private:
    void apply();
    // True when a translator went in or out (Qt then tells every window).
    bool installTable(const QString& table);
    // The same for Qt's table of a language; false too when the language has none installed.
    bool installQtTable(const QString& language);

    SettingsViewModel& m_settings;
    DesktopLocale m_desktopLocale;
    QLocale m_locale;
    QString m_table;
    std::unique_ptr<QTranslator> m_translator;
    QString m_qtTable;
    std::unique_ptr<QTranslator> m_qtTranslator;
};
