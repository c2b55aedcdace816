/*
 * Checks how JSON parameters of UI actions become integers, doubles, element numbers and key
 * combinations, and how attribute text and numbers are shortened and formatted. The parameter test
 * walks tables that pair an input with its expected result and prints the input on a mismatch.
 * Input that cannot be read must give an empty optional, never a default value.
 */
#include "Services/UIActuation/UIActionParams.h"

#include "Services/UIActuation/UIAttributes.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(UIActionParamsTest, NumbersElementsAndKeys)
{
    struct IntCase
    {
        QJsonValue value;
        std::optional<int> expected;
    };
    // A JSON number is cut toward zero, so -3.9 gives -3, yet the string "3.5" is refused.
    // Brackets are accepted inside a string, but a real JSON array is not.
    const IntCase ints[] = {{12, 12},    {3.9, 3},     {-3.9, -3},         {"[12]", 12}, {" [ 12 ] ", 12},
                            {"+7", 7},   {"\t12", {}}, {"1 2", {}},        {"3.5", {}},  {"abc", {}},
                            {1e300, {}}, {"nan", {}},  {QJsonValue(), {}}, {"-inf", {}}, {QJsonArray{1}, {}}};
    for (const IntCase& c : ints) {
        // The value is wrapped in an array because a QJsonDocument holds only an array or an
        // object.
        EXPECT_EQ(UIActionParams::integer({{QStringLiteral("n"), c.value}}, QStringLiteral("n")), c.expected)
            << QJsonDocument(QJsonArray{c.value}).toJson().toStdString();
    }
    struct DoubleCase
    {
        QJsonValue value;
        std::optional<double> expected;
    };
    const DoubleCase doubles[] = {{"1e2", 100.0}, {" 2", {}}, {4, 4.0},
                                  {"2.5", 2.5},   {"x", {}},  {QJsonValue(), {}}};
    for (const DoubleCase& c : doubles) {
        EXPECT_EQ(UIActionParams::number({{QStringLiteral("n"), c.value}}, QStringLiteral("n")), c.expected)
            << QJsonDocument(QJsonArray{c.value}).toJson().toStdString();
    }
    // "el" when present, whatever it holds; "element" only without it.
    EXPECT_EQ(UIActionParams::element({{QStringLiteral("el"), "x"}, {QStringLiteral("element"), 5}}),
              std::nullopt);
    // A null "el" still counts as present, so the 5 in "element" is not used.
    EXPECT_EQ(UIActionParams::element({{QStringLiteral("el"), QJsonValue()}, {QStringLiteral("element"), 5}}),
              std::nullopt);
    EXPECT_EQ(UIActionParams::element({{QStringLiteral("element"), "[4]"}}), 4);

    struct KeyCase
    {
        const char* text;
        QList<unsigned long> modifiers;
        // 0 means the text must be refused.
        unsigned long key;
    };
    // The last key wins, so "ctrl+a+b" gives 'b'. Empty pieces around "+return+" are skipped, but
    // "ctrl++" names no key and is refused.
    const KeyCase keys[] = {{"cmd+c", {0xffe3}, 'c'},
                            {"⌘+⇧+T", {0xffe3, 0xffe1}, 't'},
                            {"⌘⇧T", {}, 0},
                            {" Shift + Tab ", {0xffe1}, 0xff09},
                            {"alt+f4", {0xffe9}, 0xffc1},
                            {"ctrl+a+b", {0xffe3}, 'b'},
                            {"+return+", {}, 0xff0d},
                            {"ctrl+\u00a0", {}, 0},
                            {"ctrl++", {}, 0},
                            {"super+l", {}, 'l'}};
    for (const KeyCase& c : keys) {
        const auto parsed = UIActionParams::parseKeys(QString::fromUtf8(c.text));
        if (c.key == 0) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        // Stops the test here, since the next lines dereference the optional.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->modifiers, c.modifiers) << c.text;
        EXPECT_EQ(parsed->key, c.key) << c.text;
    }
}

TEST(UIAttributesTest, ClipCleanAndNumbers)
{
    EXPECT_EQ(UIAttributes::clip(QStringLiteral("a\nb"), 100), QStringLiteral("a ⏎ b"));
    // The limit counts visible characters: each emoji with its skin tone is one, and the ellipsis
    // comes on top of the two kept.
    EXPECT_EQ(UIAttributes::clip(QStringLiteral("👋🏽👋🏽👋🏽"), 2),
              QStringLiteral("👋🏽👋🏽…"));
    EXPECT_EQ(UIAttributes::clean(QStringLiteral(" \uE001 ")), std::nullopt);
    EXPECT_EQ(UIAttributes::number(3.0), QStringLiteral("3"));
    EXPECT_EQ(UIAttributes::number(0.12345), QStringLiteral("0.123"));
    EXPECT_EQ(UIAttributes::number(std::nan("")), QStringLiteral("nan"));
    EXPECT_EQ(UIAttributes::number(1e300), QStringLiteral("1e+300"));
}

} // namespace
