/*
 * Builds the gallery entries for the integration widgets and for the whole integrations page. Each
 * entry carries a function that creates a fresh widget, plus an optional second step that takes
 * that widget and puts it in the wanted state. Cards and sheets are fed literal sample rows and
 * schemas, while the page entries run on IntegrationsPreviewHost and take their data from its
 * in-memory server. No widget is created until an entry's function is called.
 */
#include "IntegrationsGallery.h"

#include "Features/Integrations/IntegrationCard.h"
#include "Features/Integrations/IntegrationConfigSheet.h"
#include "Features/Integrations/IntegrationIcon.h"
#include "Features/Integrations/IntegrationsErrorCard.h"
#include "Features/Integrations/IntegrationsScreenView.h"
#include "Features/Integrations/IntegrationsViewModel.h"
#include "GalleryCatalog.h"
#include "IntegrationsPreviewHost.h"
#include "IntegrationsPreviewNetwork.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr int kCardWidth = 430;

// Text that fails to parse, or whose top level isn't an object, comes back as an empty object
// rather than an error.
QJsonObject sampleJson(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// One property per kind of input: free text, a choice from an enum, an integer, a boolean and a
// password string. Only folder is required.
const char* const kSchema = R"({"type":"object","required":["folder"],"properties":{
    "folder":{"type":"string","title":"Папка"},
    "mode":{"enum":["Коротко","Подробно"],"title":"Режим"},
    "limit":{"type":"integer","title":"Лимит"},
    "on":{"type":"boolean","title":"Добавлять дату"},
    "token":{"type":"string","title":"Ключ доступа","format":"password"}}})";

// The initialiser is positional, so the values must follow the field order of IntegrationRow.
// Without settings the schema is an empty object, though the sample config values stay.
IntegrationRow sampleRow(const QString& name, const QString& displayName, bool isEnabled, bool withSettings)
{
    return IntegrationRow{name,
                          displayName,
                          QStringLiteral("Сохраняет продиктованный текст новой заметкой."),
                          QStringLiteral("app"),
                          QStringLiteral("create_note"),
                          isEnabled,
                          sampleJson(R"({"folder":"Входящие","limit":20})"),
                          withSettings ? sampleJson(kSchema) : QJsonObject()};
}

QWidget* card(const IntegrationRow& row)
{
    // Shown alone, a card takes the height its wrapped description needs at the card width.
    auto* card = new IntegrationCard(row);
    card->setFixedSize(kCardWidth, card->heightForWidth(kCardWidth));
    return card;
}

QWidget* pictures()
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (const char* name : {"notes", "calendar", "reminders", "safari", "telegram"}) {
        layout->addWidget(new IntegrationIcon(QLatin1String(name)));
    }
    return holder;
}

QWidget* manyFields()
{
    QJsonObject properties;
    for (int i = 1; i <= 12; ++i) {
        // QJsonObject keeps its keys sorted, so the number is padded to two digits: field02 comes
        // before field10, whereas field2 would come after it.
        properties.insert(QStringLiteral("field%1").arg(i, 2, 10, QLatin1Char('0')),
                          QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                      {QStringLiteral("title"),
                                       QStringLiteral("Поле %1").arg(i, 2, 10, QLatin1Char('0'))}});
    }
    const QJsonObject schema{{QStringLiteral("type"), QStringLiteral("object")},
                             {QStringLiteral("properties"), properties}};
    return new IntegrationConfigSheet(QStringLiteral("Трекер задач"), schema, {});
}

} // namespace

QList<GalleryEntry> IntegrationsGallery::entries()
{
    QList<GalleryEntry> list;
    // The list is captured by reference, so add must not outlive this function; build and prepare
    // are moved into the entry, which does.
    const auto add = [&list](const QString& name, const QString& state, std::function<QWidget*()> build,
                             std::function<void(QWidget*)> prepare = {}) {
        list.append({QStringLiteral("Integrations"), name, state, std::move(build), std::move(prepare)});
    };
    add("Card", "on with settings", [] { return card(sampleRow("apple_notes", "Заметки", true, true)); });
    add("Card", "off with settings", [] { return card(sampleRow("apple_notes", "Заметки", false, true)); });
    add(
        "Card", "hovered", [] { return card(sampleRow("calendar", "Календарь", true, true)); },
        [](QWidget* widget) { GalleryCatalog::hover(widget); });
    add("Card", "without settings", [] { return card(sampleRow("telegram", "Телеграм", true, false)); });
    add("Card", "long texts", [] {
        IntegrationRow row =
            sampleRow("reminders", "Напоминания для всей семьи и рабочей команды", false, false);
        row.description = QStringLiteral("Создаёт напоминание из продиктованной фразы: время и дата берутся "
                                         "из текста, а всё остальное становится названием напоминания.");
        return card(row);
    });
    add("Card", "pictures", [] { return pictures(); });
    add("Settings sheet", "every kind of field", [] {
        // The config fills folder, limit and token but leaves mode and on without a value, so the
        // sheet gets both set and unset fields.
        return new IntegrationConfigSheet(QStringLiteral("Заметки"), sampleJson(kSchema),
                                          sampleJson(R"({"folder":"Входящие","limit":20,"token":"hidden"})"));
    });
    add("Settings sheet", "no settings", [] {
        return new IntegrationConfigSheet(QStringLiteral("Телеграм"), sampleJson(R"({"type":"object"})"), {});
    });
    add("Settings sheet", "more fields than fit", [] { return manyFields(); });
    add("Error line", "failed load", [] {
        auto* error = new IntegrationsErrorCard(
            QStringLiteral("Ошибка загрузки: httpError(503, \"Service temporarily unavailable\")"));
        error->setFixedWidth(700);
        return error;
    });
    // Adapts an action on the host to the plain QWidget signature of a prepare step; a widget of
    // another type is left alone. The action is captured by value, because the returned function
    // can be called after entries() has returned.
    const auto onHost = [](std::function<void(IntegrationsPreviewHost&)> action) {
        return [action](QWidget* widget) {
            if (auto* host = qobject_cast<IntegrationsPreviewHost*>(widget)) {
                action(*host);
            }
        };
    };
    list.append({QStringLiteral("Screens"),
                 QStringLiteral("Integrations"),
                 QStringLiteral("loaded"),
                 [] { return new IntegrationsPreviewHost; },
                 {}});
    list.append({QStringLiteral("Screens"), QStringLiteral("Integrations"), QStringLiteral("settings sheet"),
                 [] { return new IntegrationsPreviewHost; }, onHost([](IntegrationsPreviewHost& host) {
                     // The rows come from a load, so the list can still be empty here; in that
                     // case no sheet is opened.
                     const QList<IntegrationRow> rows = host.viewModel().rows();
                     if (!rows.isEmpty()) {
                         host.screen()->configure(rows.first());
                     }
                 })});
    list.append({QStringLiteral("Screens"),
                 QStringLiteral("Integrations"),
                 QStringLiteral("server unavailable"),
                 [] {
                     auto* host = new IntegrationsPreviewHost;
                     // Set before the host is returned, so a load that starts when the page is
                     // shown is already refused.
                     host->network().setFailing(true);
                     return host;
                 },
                 {}});
    return list;
}
