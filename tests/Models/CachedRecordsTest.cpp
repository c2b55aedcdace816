/*
 * Checks that records survive the trip into their cached form and back. Commands are compared
 * whole, while integrations also keep two JSON maps as bytes, which have to be written compactly
 * and read back tolerantly.
 */
#include "Models/Commands/CachedVoiceCommand.h"
#include "Models/Integrations/CachedIntegration.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

TEST(CachedVoiceCommandTest, RoundTripsEveryField)
{
    const CommandRecord record{QStringLiteral("c1"),
                               QStringLiteral("open"),
                               QStringLiteral("Open"),
                               QStringLiteral("Opens it"),
                               true,
                               4};
    EXPECT_EQ(CachedVoiceCommand::fromRecord(record).toRecord(), record);
}

TEST(CachedIntegrationTest, RoundTripsPlainFieldsAndBothMaps)
{
    // The config mixes a string, a number and a nested array, and the schema is empty, so both a
    // filled and an empty map make the trip.
    const IntegrationRow row{QStringLiteral("notes"),
                             QStringLiteral("Notes"),
                             QStringLiteral("Keeps notes"),
                             QStringLiteral("action"),
                             QStringLiteral("append"),
                             true,
                             QJsonObject{{"folder", "inbox"}, {"limit", 3}, {"tags", QJsonArray{"a", "b"}}},
                             QJsonObject{}};
    const CachedIntegration cached = CachedIntegration::fromRow(row);
    // An empty map is stored as "{}" and not as empty bytes. The missing line feed shows the
    // compact form, since Qt's indented form breaks lines.
    EXPECT_EQ(cached.configSchemaData, QByteArray("{}"));
    EXPECT_FALSE(cached.configData.contains('\n'));
    EXPECT_EQ(cached.asRow(), row);
}

TEST(CachedIntegrationTest, BytesThatAreNoJsonObjectReadAsAnEmptyMap)
{
    // Covers empty bytes, an array, broken text and a bare string. Each reads as an empty map
    // without an error, and the damage stays in its own field: the valid config beside it is still
    // read.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("[1,2]"), QByteArray("not json"), QByteArray("\"x\"")}) {
        CachedIntegration cached{QStringLiteral("n")};
        cached.configData = QByteArray(R"({"a":1})");
        cached.configSchemaData = bytes;
        const IntegrationRow row = cached.asRow();
        EXPECT_TRUE(row.configSchema.isEmpty()) << bytes.constData();
        EXPECT_EQ(row.config.value(QLatin1String("a")).toInt(), 1);
    }
}

} // namespace
