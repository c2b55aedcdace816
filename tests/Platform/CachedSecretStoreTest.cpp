/*
 * Checks a store that remembers secrets in memory in front of a backend, by comparing what its
 * calls answer with how often the fake backend was asked. The calls are coroutines: QCoro::waitFor
 * runs the event loop until one is done, while a test that keeps the returned task can have
 * several calls open at once and fix their order. The cached state of a key takes three forms:
 * nullopt before an answer has come, an empty string once the key is known to hold nothing, and
 * otherwise the value.
 */
#include "Platform/CachedSecretStore.h"

#include "Platform/Fake/MemorySecretStore.h"

#include "QStringPrinter.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kToken = QStringLiteral("io.kestro.test.accessToken");
const QString kOther = QStringLiteral("io.kestro.test.refreshToken");

class CachedSecretStoreTest : public ::testing::Test
{
protected:
    // Declared before m_store, which is built from it: members are destroyed in reverse order, so
    // the backend outlives the store.
    MemorySecretStore m_backend;
    CachedSecretStore m_store{m_backend};
};

TEST_F(CachedSecretStoreTest, ReadsThroughOnceThenAnswersFromMemory)
{
    m_backend.setStoredValue(kToken, QStringLiteral("secret"));

    EXPECT_EQ(QCoro::waitFor(m_store.read(kToken)), QStringLiteral("secret"));
    EXPECT_EQ(QCoro::waitFor(m_store.read(kToken)), QStringLiteral("secret"));

    // Equal answers alone would not tell a cached read from a second trip to the backend; without
    // the cache this count would be 2.
    EXPECT_EQ(m_backend.readCount(), 1);
}

TEST_F(CachedSecretStoreTest, NotFoundIsRememberedToo)
{
    EXPECT_EQ(QCoro::waitFor(m_store.read(kToken)).error(), SecretStoreError::NotFound);
    EXPECT_EQ(QCoro::waitFor(m_store.read(kToken)).error(), SecretStoreError::NotFound);

    EXPECT_EQ(m_backend.readCount(), 1);
    // An empty string, not nullopt: the key was asked for and is known to hold nothing.
    EXPECT_EQ(m_store.cachedValue(kToken), QString());
}

TEST_F(CachedSecretStoreTest, WritesGoThroughToTheBackendAndAreServedFromMemory)
{
    ASSERT_TRUE(QCoro::waitFor(m_store.write(kToken, QStringLiteral("new"))));

    EXPECT_EQ(m_backend.storedValue(kToken), QStringLiteral("new"));
    EXPECT_EQ(QCoro::waitFor(m_store.read(kToken)), QStringLiteral("new"));
    // No read at all: the write itself filled the memory, so the read after it has its answer
    // there.
    EXPECT_EQ(m_backend.readCount(), 0);
}

TEST_F(CachedSecretStoreTest, RemoveClearsBothAndLaterReadsStayInMemory)
{
    m_backend.setStoredValue(kToken, QStringLiteral("secret"));
    // Brings the value into memory first, so that the removal has a remembered copy to clear and
    // not just the backend's.
    ASSERT_TRUE(QCoro::waitFor(m_store.read(kToken)));

    ASSERT_TRUE(QCoro::waitFor(m_store.remove(kToken)));

    EXPECT_EQ(m_backend.storedValue(kToken), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(m_store.read(kToken)).error(), SecretStoreError::NotFound);
    // This one read is the one before the removal. The read after it was answered from the
    // remembered absence.
    EXPECT_EQ(m_backend.readCount(), 1);
    EXPECT_EQ(m_backend.removeCount(), 1);
}

TEST_F(CachedSecretStoreTest, OtherFailuresArePassedOnAndNotRemembered)
{
    // Each error gets a fresh pair, since a value remembered in the first round would answer the
    // reads of the second.
    for (const SecretStoreError error : {SecretStoreError::Failed, SecretStoreError::AccessDenied}) {
        MemorySecretStore backend;
        CachedSecretStore store(backend);
        backend.setStoredValue(kToken, QStringLiteral("secret"));
        // Only one call fails, so the second read below reaches the stored value if the failure
        // was not remembered.
        backend.failNextCall(error);

        EXPECT_EQ(QCoro::waitFor(store.read(kToken)).error(), error);
        EXPECT_EQ(store.cachedValue(kToken), std::nullopt);
        EXPECT_EQ(QCoro::waitFor(store.read(kToken)), QStringLiteral("secret"));
        EXPECT_EQ(backend.readCount(), 2);
        // Unlike Unavailable, these errors do not make the store give up on its backend.
        EXPECT_FALSE(store.isMemoryOnly());
    }
}

TEST_F(CachedSecretStoreTest, AMissingServiceSwitchesToMemoryOnlyOnceWhicheverCallMeetsItFirst)
{
    using FirstCall = std::function<void(CachedSecretStore&)>;
    // Write and remove succeed although the backend refuses them, because memory takes over. The
    // read has nothing to give and fails.
    const std::pair<const char*, FirstCall> cases[] = {
        {"read", [](CachedSecretStore& store) { EXPECT_FALSE(QCoro::waitFor(store.read(kToken))); }},
        {"write",
         [](CachedSecretStore& store) {
             EXPECT_TRUE(QCoro::waitFor(store.write(kToken, QStringLiteral("v"))));
         }},
        {"remove", [](CachedSecretStore& store) { EXPECT_TRUE(QCoro::waitFor(store.remove(kToken))); }},
    };
    for (const auto& [name, firstCall] : cases) {
        SCOPED_TRACE(name);
        MemorySecretStore backend;
        CachedSecretStore store(backend);
        // Must be set up before the first call, during which the signal is sent.
        QSignalSpy lost(&store, &CachedSecretStore::persistenceLost);
        backend.failEveryCall(SecretStoreError::Unavailable);

        firstCall(store);
        ASSERT_TRUE(store.isMemoryOnly());
        // Summed over the three kinds of call, since the case decides which of them met the
        // missing service.
        const int backendCalls = backend.readCount() + backend.writeCount() + backend.removeCount();
        EXPECT_EQ(backendCalls, 1);

        EXPECT_TRUE(QCoro::waitFor(store.write(kOther, QStringLiteral("kept"))));
        EXPECT_EQ(QCoro::waitFor(store.read(kOther)), QStringLiteral("kept"));
        // A key never written gives NotFound here, not Unavailable: memory now counts as the whole
        // store.
        EXPECT_EQ(QCoro::waitFor(store.read(QStringLiteral("io.kestro.test.never"))).error(),
                  SecretStoreError::NotFound);
        EXPECT_TRUE(QCoro::waitFor(store.remove(kOther)));
        EXPECT_EQ(QCoro::waitFor(store.read(kOther)).error(), SecretStoreError::NotFound);

        EXPECT_EQ(lost.count(), 1);
        // The sum has not moved, so the write, the three reads and the removal above stayed in
        // memory.
        EXPECT_EQ(backend.readCount() + backend.writeCount() + backend.removeCount(), backendCalls);
        EXPECT_EQ(backend.storedValue(kOther), std::nullopt);
    }
}

TEST_F(CachedSecretStoreTest, PreloadMakesCachedValueAnswerForEveryKey)
{
    m_backend.setStoredValue(kToken, QStringLiteral("secret"));
    // The backend already holds the value, yet cachedValue gives nullopt: it looks in memory and
    // does not ask.
    EXPECT_EQ(m_store.cachedValue(kToken), std::nullopt);
    EXPECT_EQ(m_store.cachedValue(kOther), std::nullopt);
    EXPECT_FALSE(m_store.isLoaded(kToken));

    QCoro::waitFor(m_store.preload({kToken, kOther}));

    EXPECT_EQ(m_store.cachedValue(kToken), QStringLiteral("secret"));
    EXPECT_EQ(m_store.cachedValue(kOther), QString());
    EXPECT_TRUE(m_store.isLoaded(kToken));
    EXPECT_TRUE(m_store.isLoaded(kOther));
}

// The start-up waits for the session's keys: each is asked for before the first answer comes,
// so the answers do not wait for one another.
TEST_F(CachedSecretStoreTest, PreloadAsksForEveryKeyBeforeTheFirstAnswer)
{
    m_backend.setStoredValue(kOther, QStringLiteral("refresh"));

    // The task is kept, not waited for. The event loop has not run yet, so both reads have been
    // sent but no answer has come in.
    auto preloading = m_store.preload({kToken, kOther});
    EXPECT_EQ(m_backend.readCount(), 2);
    EXPECT_FALSE(m_store.isLoaded(kToken));

    QCoro::waitFor(std::move(preloading));
    EXPECT_EQ(m_store.cachedValue(kToken), QString());
    EXPECT_EQ(m_store.cachedValue(kOther), QStringLiteral("refresh"));
    EXPECT_EQ(m_backend.readCount(), 2);
}

// Where no Secret Service runs, every key of the preload ends known to hold nothing, and the loss
// is announced once.
TEST_F(CachedSecretStoreTest, PreloadWithoutAServiceAnnouncesTheLossOnce)
{
    m_backend.failEveryCall(SecretStoreError::Unavailable);
    QSignalSpy lost(&m_store, &CachedSecretStore::persistenceLost);

    QCoro::waitFor(m_store.preload({kToken, kOther}));

    EXPECT_TRUE(m_store.isMemoryOnly());
    EXPECT_EQ(m_store.cachedValue(kToken), QString());
    EXPECT_EQ(m_store.cachedValue(kOther), QString());
    // Both reads are sent together and can each meet the missing service, but the signal must
    // still come once.
    EXPECT_EQ(lost.count(), 1);
}

TEST_F(CachedSecretStoreTest, AReadInFlightDoesNotPutBackAnOlderValue)
{
    m_backend.setStoredValue(kToken, QStringLiteral("old"));

    auto reading = m_store.read(kToken);
    auto writing = m_store.write(kToken, QStringLiteral("new"));
    // The read began before the write, yet it gives the newer value. Passing on "old" would also
    // risk putting it back into memory over "new".
    EXPECT_EQ(QCoro::waitFor(std::move(reading)), QStringLiteral("new"));
    ASSERT_TRUE(QCoro::waitFor(std::move(writing)));
    EXPECT_EQ(m_store.cachedValue(kToken), QStringLiteral("new"));

    auto readingOther = m_store.read(kOther);
    // Placed in the backend directly while the read is open, so that a late answer could bring a
    // value. The removal, begun after the read, must still win.
    m_backend.setStoredValue(kOther, QStringLiteral("stale"));
    auto removing = m_store.remove(kOther);
    EXPECT_EQ(QCoro::waitFor(std::move(readingOther)).error(), SecretStoreError::NotFound);
    ASSERT_TRUE(QCoro::waitFor(std::move(removing)));
    EXPECT_EQ(m_store.cachedValue(kOther), QString());
}

// The start-up reads the session's keys early, and the account service reads them again while
// that read is still on its way: the backend is asked once per key.
TEST_F(CachedSecretStoreTest, ReadsOfAKeyOnItsWayWaitForThatAnswer)
{
    m_backend.setStoredValue(kToken, QStringLiteral("secret"));

    auto preloading = m_store.preload({kToken, kOther});
    auto again = m_store.read(kToken);
    auto other = m_store.read(kOther);
    EXPECT_EQ(QCoro::waitFor(std::move(again)), QStringLiteral("secret"));
    EXPECT_EQ(QCoro::waitFor(std::move(other)).error(), SecretStoreError::NotFound);
    QCoro::waitFor(std::move(preloading));
    // One backend read per key from the preload. The two single reads joined those, otherwise the
    // count would be 4.
    EXPECT_EQ(m_backend.readCount(), 2);
}

TEST_F(CachedSecretStoreTest, AReadThatWaitedForAFailedOneAsksTheBackendItself)
{
    m_backend.failEveryCall(SecretStoreError::Failed);

    auto first = m_store.read(kToken);
    auto second = m_store.read(kToken);
    EXPECT_EQ(QCoro::waitFor(std::move(first)).error(), SecretStoreError::Failed);
    EXPECT_EQ(QCoro::waitFor(std::move(second)).error(), SecretStoreError::Failed);
    // A failure is not shared between readers: the second waits for the first, sees it fail and
    // then asks for itself, which makes 2.
    EXPECT_EQ(m_backend.readCount(), 2);
}

TEST(CachedSecretStoreLifetimeTest, DestroyingTheStoreWhileACallWaitsIsHarmless)
{
    MemorySecretStore backend;
    backend.setStoredValue(kToken, QStringLiteral("secret"));
    // Held by pointer so that the test can destroy it early, while the backend stays alive for the
    // calls already sent.
    auto store = std::make_unique<CachedSecretStore>(backend);
    backend.failEveryCall(SecretStoreError::Unavailable);

    auto reading = store->read(kToken);
    auto readingAgain = store->read(kToken);
    auto writing = store->write(kOther, QStringLiteral("v"));
    store.reset();

    EXPECT_EQ(QCoro::waitFor(std::move(reading)).error(), SecretStoreError::Unavailable);
    // This read was only waiting for the first one and had not reached the backend, so it ends as
    // Failed. The other two had been sent and bring back the backend's own Unavailable.
    EXPECT_EQ(QCoro::waitFor(std::move(readingAgain)).error(), SecretStoreError::Failed);
    EXPECT_EQ(QCoro::waitFor(std::move(writing)).error(), SecretStoreError::Unavailable);
}

TEST(CachedSecretStoreLifetimeTest, ChangesWaitingForTheirTurnEndWithTheStore)
{
    MemorySecretStore backend;
    auto store = std::make_unique<CachedSecretStore>(backend);

    auto first = store->write(kToken, QStringLiteral("a"));
    auto second = store->write(kOther, QStringLiteral("b"));
    auto third = store->remove(kToken);
    store.reset();

    EXPECT_TRUE(QCoro::waitFor(std::move(first)));
    // Changes go to the backend one at a time, even for different keys. Only the first had been
    // sent when the store went; the two still queued fail without reaching the backend, hence the
    // counts of 1 and 0.
    EXPECT_EQ(QCoro::waitFor(std::move(second)).error(), SecretStoreError::Failed);
    EXPECT_EQ(QCoro::waitFor(std::move(third)).error(), SecretStoreError::Failed);
    EXPECT_EQ(backend.writeCount(), 1);
    EXPECT_EQ(backend.removeCount(), 0);
}

} // namespace
