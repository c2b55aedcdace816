#include "Features/Integrations/IntegrationConfigForm.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using Kind = IntegrationConfigField::Kind;

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

QJsonObject objectSchema(const char* properties)
{
    QJsonObject schema{{QStringLiteral("type"), QStringLiteral("object")}};
    schema.insert(QStringLiteral("properties"), json(properties));
    return schema;
}

TEST(IntegrationConfigFormTest, EachSchemaEntryBecomesAFieldOfItsKindOrIsLeftOut)
{
    struct Case
    {
        const char* name;
        const char* property;
        std::optional<Kind> kind;
        QStringList options;
    };
    const QList<Case> cases{
        {"boolean", R"({"type":"boolean"})", Kind::boolean, {}},
        {"number", R"({"type":"number"})", Kind::number, {}},
        {"integer", R"({"type":"integer"})", Kind::number, {}},
        {"string", R"({"type":"string"})", Kind::string, {}},
        {"enum wins over type", R"({"type":"boolean","enum":["a","b"]})", Kind::stringEnum, {"a", "b"}},
        {"enum keeps strings only, in order",
         R"({"enum":[1,"y",true,"x","y"]})",
         Kind::stringEnum,
         {"y", "x", "y"}},
        {"enum of numbers falls back to type", R"({"type":"integer","enum":[1,2]})", Kind::number, {}},
        {"enum not an array", R"({"type":"string","enum":"a"})", Kind::string, {}},
        {"array", R"({"type":"array"})", std::nullopt, {}},
        {"object", R"({"type":"object"})", std::nullopt, {}},
        {"null", R"({"type":"null"})", std::nullopt, {}},
        {"list of types", R"({"type":["string","null"]})", std::nullopt, {}},
        {"no type, no enum", R"({"title":"x"})", std::nullopt, {}},
    };
    for (const Case& item : cases) {
        QJsonObject properties{{QStringLiteral("key"), json(item.property)}};
        QJsonObject schema{{QStringLiteral("type"), QStringLiteral("object")},
                           {QStringLiteral("properties"), properties}};
        const QList<IntegrationConfigField> fields = IntegrationConfigForm::fields(schema);
        if (!item.kind) {
            EXPECT_TRUE(fields.isEmpty()) << item.name;
            continue;
        }
        ASSERT_EQ(fields.size(), 1) << item.name;
        EXPECT_EQ(fields[0].kind, *item.kind) << item.name;
        EXPECT_EQ(fields[0].options, item.options) << item.name;
        EXPECT_EQ(fields[0].id, QStringLiteral("key")) << item.name;
    }
}

TEST(IntegrationConfigFormTest, OnlyAnObjectSchemaWithObjectPropertiesYieldsFields)
{
    const QList<std::pair<const char*, const char*>> cases{
        {"no type", R"({"properties":{"a":{"type":"string"}}})"},
        {"array type", R"({"type":"array","properties":{"a":{"type":"string"}}})"},
        {"type not a string", R"({"type":1,"properties":{"a":{"type":"string"}}})"},
        {"no properties", R"({"type":"object"})"},
        {"properties an array", R"({"type":"object","properties":[{"type":"string"}]})"},
    };
    for (const auto& [name, schema] : cases) {
        EXPECT_TRUE(IntegrationConfigForm::fields(json(schema)).isEmpty()) << name;
    }
    // A property that is not an object is dropped; the others stay.
    const auto fields = IntegrationConfigForm::fields(objectSchema(R"({"a":"text","b":{"type":"string"}})"));
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields[0].id, QStringLiteral("b"));
}

TEST(IntegrationConfigFormTest, FieldsAreTitledSortedAndMarked)
{
    QJsonObject schema = objectSchema(R"({
        "b": {"type":"string","title":"beta"},
        "a": {"type":"string","title":"Alpha"},
        "c": {"type":"string"},
        "e": {"type":"string","title":""},
        "p": {"type":"string","title":"Пароль","format":"password"},
        "t": {"type":"string","title":"Токен","writeOnly":true}
    })");
    schema.insert(QStringLiteral("required"), QJsonArray{QStringLiteral("a"), 7, QStringLiteral("absent")});

    const auto fields = IntegrationConfigForm::fields(schema);

    QStringList titles;
    for (const IntegrationConfigField& field : fields) {
        titles.append(field.title);
    }
    // No title: the key; an empty title stays empty. Case does not decide the order.
    EXPECT_EQ(titles, (QStringList{"", "Alpha", "beta", "c", "Пароль", "Токен"}));
    EXPECT_TRUE(fields[1].required);
    EXPECT_FALSE(fields[2].required);
    EXPECT_FALSE(fields[1].secret);
    EXPECT_TRUE(fields[4].secret);
    EXPECT_TRUE(fields[5].secret);
}

TEST(IntegrationConfigFormTest, ControlsReadTheWorkingCopyByKind)
{
    const IntegrationConfigField pick{
        QStringLiteral("mode"), QStringLiteral("Режим"), Kind::stringEnum, {"a", "b"}};
    const IntegrationConfigForm form(json(
        R"({"on":true,"one":1,"word":"true","name":"Имя","count":3,"ratio":0.25,"whole":5.0,"negative":-4,"mode":"z"})"));
    const IntegrationConfigForm empty{QJsonObject()};

    EXPECT_TRUE(form.boolValue(QStringLiteral("on")));
    EXPECT_FALSE(form.boolValue(QStringLiteral("one")));
    EXPECT_FALSE(form.boolValue(QStringLiteral("word")));
    EXPECT_FALSE(form.boolValue(QStringLiteral("absent")));
    EXPECT_EQ(form.text(QStringLiteral("name")), QStringLiteral("Имя"));
    EXPECT_EQ(form.text(QStringLiteral("count")), QString());
    EXPECT_EQ(form.numberText(QStringLiteral("count")), QStringLiteral("3"));
    EXPECT_EQ(form.numberText(QStringLiteral("negative")), QStringLiteral("-4"));
    EXPECT_EQ(form.numberText(QStringLiteral("ratio")), QStringLiteral("0.25"));
    EXPECT_EQ(form.numberText(QStringLiteral("name")), QString());
    EXPECT_EQ(form.selectedOption(pick), QStringLiteral("z"));
    EXPECT_EQ(empty.selectedOption(pick), QStringLiteral("a"));
    EXPECT_EQ(IntegrationConfigForm::formatDouble(5.0), QStringLiteral("5.0"));
    EXPECT_EQ(IntegrationConfigForm::formatDouble(-0.5), QStringLiteral("-0.5"));
    EXPECT_EQ(IntegrationConfigForm::formatDouble(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
}

TEST(IntegrationConfigFormTest, NumberTextIsReadInTheCLocaleAsAWhole)
{
    struct Case
    {
        const char* typed;
        std::optional<double> stored; // nullopt: the key is removed
        bool unchanged = false;
    };
    const QList<Case> cases{
        {"4", 4.0},        {" \t7 ", 7.0},      {"1.5", 1.5},          {"-2e3", -2000.0},
        {"0x10", 16.0},    {"", std::nullopt},  {"   ", std::nullopt}, {"1,5", {}, true},
        {"abc", {}, true}, {"12abc", {}, true}, {"\n5", {}, true},
    };
    for (const Case& item : cases) {
        IntegrationConfigForm form(json(R"({"n":3})"));
        form.setNumberText(QStringLiteral("n"), QString::fromUtf8(item.typed));
        const auto& copy = form.workingCopy();
        if (item.unchanged) {
            EXPECT_EQ(form.numberText(QStringLiteral("n")), QStringLiteral("3")) << item.typed;
            continue;
        }
        if (!item.stored) {
            EXPECT_FALSE(copy.contains(QStringLiteral("n"))) << item.typed;
            continue;
        }
        ASSERT_TRUE(copy.contains(QStringLiteral("n"))) << item.typed;
        const AnyCodable stored = copy.value(QStringLiteral("n"));
        const double* value = std::get_if<double>(&stored.value());
        ASSERT_TRUE(value) << item.typed << " stored as another kind";
        EXPECT_EQ(*value, *item.stored) << item.typed;
    }
    IntegrationConfigForm form(json(R"({"n":3})"));
    form.setNumberText(QStringLiteral("n"), QStringLiteral("4"));
    EXPECT_EQ(form.numberText(QStringLiteral("n")), QStringLiteral("4.0"));
}

TEST(IntegrationConfigFormTest, SavingHandsBackEverythingNoControlChanged)
{
    const QJsonObject initial =
        json(R"({"unknown":{"deep":[1,null]},"count":3,"name":42,"off":null,"big":9007199254740993})");
    IntegrationConfigForm untouched(initial);
    EXPECT_EQ(untouched.savedConfig(), initial);
    EXPECT_EQ(untouched.savedConfig().value(QStringLiteral("big")).toInteger(), qint64(9007199254740993));

    IntegrationConfigForm edited(initial);
    edited.setBool(QStringLiteral("flag"), false);
    edited.setText(QStringLiteral("name"), QString());
    edited.select(QStringLiteral("mode"), QStringLiteral("b"));
    edited.setNumberText(QStringLiteral("count"), QString());
    QJsonObject expected = initial;
    expected.insert(QStringLiteral("flag"), false);
    expected.insert(QStringLiteral("name"), QString());
    expected.insert(QStringLiteral("mode"), QStringLiteral("b"));
    expected.remove(QStringLiteral("count"));
    EXPECT_EQ(edited.savedConfig(), expected);
}

} // namespace
