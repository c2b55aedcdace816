/*
 * Checks how JSON text maps onto the kinds of AnyCodable and back. A table drives the main test:
 * it decodes a text, compares the result with an expected value, then encodes and decodes it once
 * more to see that nothing changed. array() and object() build the nested expected values. The
 * separate tests pin exact encoded bytes and the inputs that must fail to decode.
 */
#include "Shared/Json/AnyCodable.h"

#include <gtest/gtest.h>

namespace {

using Value = AnyCodable::Value;

struct DecodeCase
{
    const char* json;
    AnyCodable expected;
};

class AnyCodableDecodeTable : public ::testing::TestWithParam<DecodeCase>
{};

TEST_P(AnyCodableDecodeTable, DecodesToTheRightKindAndEncodesBack)
{
    const DecodeCase& c = GetParam();
    const auto decoded = AnyCodable::decode(c.json);
    ASSERT_TRUE(decoded.has_value()) << c.json;
    EXPECT_EQ(*decoded, c.expected) << c.json;
    // Equality alone might not tell which alternative is held, so the index is compared too: "1"
    // must give the integer alternative, not true or 1.5's floating-point one.
    EXPECT_EQ(decoded->value().index(), c.expected.value().index()) << c.json;

    // The round trip compares values rather than text, so it doesn't depend on how encode() spells
    // them.
    const auto again = AnyCodable::decode(decoded->encode());
    ASSERT_TRUE(again.has_value()) << decoded->encode().constData();
    EXPECT_EQ(*again, c.expected) << "round trip of " << c.json;
}

AnyCodable array(std::initializer_list<AnyCodable> items)
{
    return AnyCodable(Value(AnyCodable::Array(items)));
}

// The key is const because the list is handed straight to Object's constructor, whose element type
// has to match exactly.
AnyCodable object(std::initializer_list<std::pair<const QString, AnyCodable>> entries)
{
    return AnyCodable(Value(AnyCodable::Object(entries)));
}

// 9007199254740993 is 2^53 + 1, which a double can't hold: a decoder going through double would
// return 9007199254740992 and fail this row. The explicit std::int64_t picks the integer
// alternative.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AnyCodableDecodeTable,
    ::testing::Values(DecodeCase{"null", AnyCodable()}, DecodeCase{"true", AnyCodable(Value(true))},
                      DecodeCase{"false", AnyCodable(Value(false))},
                      DecodeCase{"0", AnyCodable(Value(std::int64_t{0}))},
                      DecodeCase{"1", AnyCodable(Value(std::int64_t{1}))},
                      DecodeCase{"-42", AnyCodable(Value(std::int64_t{-42}))},
                      DecodeCase{"9007199254740993", AnyCodable(Value(std::int64_t{9007199254740993}))},
                      DecodeCase{"1.5", AnyCodable(Value(1.5))},
                      DecodeCase{"\"x\"", AnyCodable(Value(QStringLiteral("x")))},
                      DecodeCase{"[]", array({})}, DecodeCase{"{}", object({})},
                      DecodeCase{"{\"a\":null}", object({{QStringLiteral("a"), AnyCodable()}})},
                      DecodeCase{"[true,1,1.5,\"x\",null,[2],{\"k\":false}]",
                                 array({AnyCodable(Value(true)), AnyCodable(Value(std::int64_t{1})),
                                        AnyCodable(Value(1.5)), AnyCodable(Value(QStringLiteral("x"))),
                                        AnyCodable(), array({AnyCodable(Value(std::int64_t{2}))}),
                                        object({{QStringLiteral("k"), AnyCodable(Value(false))}})})}));

TEST(AnyCodable, NullEntryKeepsItsKeyWhenEncoded)
{
    const auto decoded = AnyCodable::decode("{\"a\":null}");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->encode(), QByteArray("{\"a\":null}"));
}

TEST(AnyCodable, IntegersAndBooleansStayApartWhenEncoded)
{
    const AnyCodable values = array({AnyCodable(Value(std::int64_t{1})), AnyCodable(Value(true)),
                                     AnyCodable(Value(std::int64_t{0})), AnyCodable(Value(false))});
    EXPECT_EQ(values.encode(), QByteArray("[1,true,0,false]"));
}

TEST(AnyCodable, MalformedJsonIsAnError)
{
    EXPECT_FALSE(AnyCodable::decode("{\"a\":").has_value());
    EXPECT_FALSE(AnyCodable::decode("").has_value());
    // A complete value followed by more text is an error; decoding must not stop quietly at the 1.
    EXPECT_FALSE(AnyCodable::decode("1 2").has_value());
}

} // namespace
