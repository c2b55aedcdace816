/*
 * Drives a DictionaryStore through a DictionaryAPIClient against the shared test server, where a
 * DictionaryPeer plays the backend. SetUp seeds three entries and loads them, so the tests start
 * from a filled store. They then script refusals on the peer and check the entries and the message
 * the store shows. Several tests hold one answer back while another change goes through, to prove
 * that undoing the first leaves the second alone.
 */
#include "Features/MyStyle/Dictionary/DictionaryStore.h"

#include "Services/Dictionary/DictionaryAPIClient.h"

#include "ApiTestServer.h"
#include "DictionaryPeer.h"
#include "FixedTokenSource.h"

#include <QCoroTask>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

const QString kDictionaryBase = QStringLiteral("/api/voice-commands/dictionary");

QJsonObject entryJson(const QString& id, const QString& heard, const QString& replacement)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("heard"), heard},
                       {QStringLiteral("replacement"), replacement},
                       {QStringLiteral("kind"), QStringLiteral("term")},
                       {QStringLiteral("is_enabled"), true}};
}

QStringList heard(const QList<DictionaryEntry>& entries)
{
    QStringList result;
    for (const DictionaryEntry& entry : entries) {
        result.append(entry.heard);
    }
    return result;
}

class DictionaryStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server().clearRequests();
        // The server is shared between tests, so its request log is emptied first. The accepted
        // token has to equal the one handed to the client below.
        server().acceptToken(QStringLiteral("token-1"));
        m_peer = DictionaryPeer::install(
            server(),
            QJsonArray{entryJson("d1", QStringLiteral("свифт дата"), QStringLiteral("SwiftData")),
                       entryJson("d2", QStringLiteral("кестро"), QStringLiteral("Kestro")),
                       entryJson("d3", QStringLiteral("мой email"), QStringLiteral("me@example.org"))},
            4);
        m_store = std::make_unique<DictionaryStore>(std::make_unique<DictionaryAPIClient>(
            ApiTestServer::restClient(), fixedTokenSource(QStringLiteral("token-1"))));
        // The load has to finish here, since the tests index into entries() straight away. It also
        // accounts for the one list request that the first test counts.
        QCoro::waitFor(m_store->loadIfNeeded());
    }

    static TestServer& server() { return ApiTestServer::instance(); }

    std::shared_ptr<DictionaryPeer> m_peer;
    std::unique_ptr<DictionaryStore> m_store;
};

TEST_F(DictionaryStoreTest, LoadsOnceAndAFailedLoadKeepsTheEntries)
{
    EXPECT_EQ(heard(m_store->entries()), (QStringList{"свифт дата", "кестро", "мой email"}));
    // A second call sends nothing, so the count stays at the single request made by SetUp.
    QCoro::waitFor(m_store->loadIfNeeded());
    EXPECT_EQ(server().requests(kDictionaryBase).size(), 1);

    // Two drops are scripted because a request whose connection is cut is sent once more; after a
    // single drop the repeat would succeed and no error would appear.
    m_peer->failures().failNext("GET", kDictionaryBase, ScriptedResponse::dropped(), 2);
    QCoro::waitFor(m_store->load());
    EXPECT_EQ(m_store->errorMessage(), QStringLiteral("Не удалось загрузить словарь"));
    EXPECT_EQ(m_store->entries().size(), 3);
    EXPECT_FALSE(m_store->isLoading());
}

TEST_F(DictionaryStoreTest, ACreationWaitsForTheServerAndRefusalsAreWordedByKind)
{
    QCoro::waitFor(
        m_store->create(QStringLiteral("гит хаб"), QStringLiteral("GitHub"), DictionaryEntry::Kind::term));
    EXPECT_EQ(heard(m_store->entries()).last(), QStringLiteral("гит хаб"));

    // "Кестро" differs from the seeded "кестро" in case alone and still counts as a duplicate. The
    // limit row relies on the creation above: three seeded entries plus one make four, and the
    // next new phrase is refused.
    const QList<std::tuple<const char*, QString, QString>> cases{
        {"duplicate", QStringLiteral("Кестро"), QStringLiteral("Такая фраза уже есть в словаре")},
        {"limit", QStringLiteral("новая"), QStringLiteral("В словаре уже максимум замен — удалите ненужные")},
    };
    for (const auto& [name, phrase, text] : cases) {
        QCoro::waitFor(m_store->create(phrase, QStringLiteral("x"), DictionaryEntry::Kind::snippet));
        EXPECT_EQ(m_store->errorMessage(), text) << name;
        EXPECT_EQ(m_store->entries().size(), 4) << name;
    }
    m_peer->failures().failNext("POST", kDictionaryBase, ScriptedResponse::raw(500, "no"));
    QCoro::waitFor(m_store->create(QStringLiteral("иное"), QStringLiteral("x"), DictionaryEntry::Kind::term));
    EXPECT_EQ(m_store->errorMessage(), QStringLiteral("Не удалось добавить замену"));
}

TEST_F(DictionaryStoreTest, ARefusedSwitchOrEditRestoresOnlyThatEntry)
{
    // The delay keeps this refusal pending while the second entry is edited, so the undo arrives
    // after a newer change.
    m_peer->failures().failNext("PUT", kDictionaryBase + "/d1",
                                ScriptedResponse::raw(500, "no").withDelay(200));
    auto refused = m_store->toggle(m_store->entries().first());
    // No event loop has run since toggle was called, so the switch must change in the store before
    // the server answers.
    EXPECT_FALSE(m_store->entries().first().isEnabled);
    DictionaryEntry second = m_store->entries().at(1);
    second.replacement = QStringLiteral("KESTRO");
    QCoro::waitFor(m_store->update(second));
    QCoro::waitFor(std::move(refused));

    // Putting back a copy of the whole list taken before the toggle would lose "KESTRO"; only the
    // refused entry may return to its old state.
    EXPECT_TRUE(m_store->entries().first().isEnabled);
    EXPECT_EQ(m_store->entries().at(1).replacement, QStringLiteral("KESTRO"));
    EXPECT_EQ(m_store->errorMessage(), QStringLiteral("Не удалось сохранить замену"));

    // This refusal is not scripted: the third entry takes the phrase of the first, and the peer
    // itself rejects the duplicate.
    DictionaryEntry clash = m_store->entries().at(2);
    clash.heard = QStringLiteral("свифт дата");
    QCoro::waitFor(m_store->update(clash));
    EXPECT_EQ(m_store->entries().at(2).heard, QStringLiteral("мой email"));
    EXPECT_EQ(m_store->errorMessage(), QStringLiteral("Такая фраза уже есть в словаре"));
}

TEST_F(DictionaryStoreTest, ARefusedDeletionPutsTheEntryBackWithoutUndoingOtherChanges)
{
    m_peer->failures().failNext("DELETE", kDictionaryBase + "/d2",
                                ScriptedResponse::raw(500, "no").withDelay(200));
    auto refused = m_store->remove(m_store->entries().at(1));
    // The entry leaves the list at once, while the refusal is still on its way.
    EXPECT_EQ(heard(m_store->entries()), (QStringList{"свифт дата", "мой email"}));
    QCoro::waitFor(m_store->toggle(m_store->entries().first()));
    QCoro::waitFor(std::move(refused));

    // The entry returns to its old place between its neighbours, not to the end, and the first
    // entry stays switched off by the toggle made in the meantime.
    EXPECT_EQ(heard(m_store->entries()), (QStringList{"свифт дата", "кестро", "мой email"}));
    EXPECT_FALSE(m_store->entries().first().isEnabled);
    EXPECT_EQ(m_store->errorMessage(), QStringLiteral("Не удалось удалить замену"));

    // The scripted failure is used up, so this deletion reaches the peer and leaves two of its
    // three entries.
    QCoro::waitFor(m_store->remove(m_store->entries().at(1)));
    EXPECT_EQ(m_peer->entries().size(), 2);
}

} // namespace
