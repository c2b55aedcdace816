/*
 * Checks how an upload manifest is written, read back and listed, and how upload progress is
 * counted. The fixture points XDG_DATA_HOME at a temporary directory, so the folders the tests
 * create lie there. Manifest tests build a small manifest, change one thing, then pass it through
 * encode and decode, or through save and load on a real folder, and compare. The folder scan is
 * tested on what those saves left behind. The progress tests touch no disk: they check percent,
 * equality and the meter's reports to a handler.
 */
#include "Services/MeetingUpload/MeetingUploadManifest.h"
#include "Services/MeetingUpload/MeetingUploadFolders.h"
#include "Services/MeetingUpload/MeetingUploadProgress.h"
#include "Services/MeetingUpload/UploadMeter.h"

#include "Core/Base/UtcZone.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Manifest = MeetingUploadManifest;
using Stage = MeetingUploadProgress::Stage;

// The smallest useful manifest: null notes, one file without a start offset and one with 2.5. The
// creation time has a fraction, so a loss of precision on the way through JSON shows up.
Manifest firstManifest()
{
    Manifest manifest;
    manifest.title = QStringLiteral("Планёрка");
    manifest.notes = QString();
    manifest.files = {{"audio", "audio-0.m4a"}, {"video", "video-1.mp4", 2.5}};
    manifest.createdAt = 787654321.123456;
    return manifest;
}

// Dereferences the result of encode() unchecked, so it suits manifests that can be encoded; one
// holding NaN cannot be saved.
QJsonObject json(const Manifest& manifest)
{
    return QJsonDocument::fromJson(*manifest.encode()).object();
}

class MeetingUploadManifestTest : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit()); }

    // Creates the folder before handing out its path, because save() does not create one and fails
    // without it.
    QString folder(const QString& id)
    {
        const QString dir = MeetingUploadFolders::directory(id);
        QDir().mkpath(dir);
        return dir;
    }

    QTemporaryDir m_home;
};

} // namespace

TEST_F(MeetingUploadManifestTest, AFirstManifestLeavesItsEmptyOptionalsOut)
{
    const QJsonObject object = json(firstManifest());
    EXPECT_FALSE(object.contains("publicRef"));
    EXPECT_FALSE(object.contains("fragment"));
    // QJsonObject returns its keys sorted, so the exact list also proves that the unset part id,
    // piece size, start offset and remote path are absent, while the empty etags object is still
    // written.
    const QJsonObject audio = object["files"][0].toObject();
    EXPECT_EQ(audio.keys(), (QStringList{"done", "etags", "kind", "name"}));
    EXPECT_EQ(audio["etags"], QJsonObject());
    EXPECT_EQ(object["files"][1]["startOffset"], 2.5);
    EXPECT_FALSE(firstManifest().encode()->contains(' '));
}

TEST_F(MeetingUploadManifestTest, EverythingRoundTripsExactly)
{
    Manifest manifest = firstManifest();
    manifest.publicRef = "m-1";
    manifest.fragment = 7;
    manifest.metaSaved = true;
    manifest.files[1].partID = "p-2";
    manifest.files[1].pieceSize = 8 << 20;
    // Entity tags carry their own quotation marks, which must survive JSON escaping unchanged.
    manifest.files[1].etags = {{"1", "\"a\""}, {"2", "\"b\""}};
    manifest.files[1].remotePath = "/bucket/v.mp4";
    const auto decoded = Manifest::decode(*manifest.encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, manifest);
    EXPECT_EQ(decoded->createdAt, 787654321.123456);
}

TEST_F(MeetingUploadManifestTest, AnythingMissingMistypedOrPointingOutsideTheFolderMakesItUnreadable)
{
    const QJsonObject good = json(firstManifest());
    // Changes one key of the first file in a copy of the good manifest; an undefined value removes
    // the key. Qt's JSON containers are values, so the edited file and array must be put back into
    // the object.
    auto withFile = [&good](const char* key, const QJsonValue& value) {
        QJsonObject object = good;
        QJsonArray files = object["files"].toArray();
        QJsonObject file = files[0].toObject();
        if (value.isUndefined()) {
            file.remove(key);
        } else {
            file.insert(key, value);
        }
        files[0] = file;
        object["files"] = files;
        return object;
    };
    auto without = [&good](const char* key) {
        QJsonObject object = good;
        object.remove(key);
        return object;
    };
    // Each entry differs from the valid object in one place, so a refusal has one possible cause.
    // A name must be a bare file name: a slash, two dots or an empty string is refused.
    const QList<QJsonObject> unreadable{
        withFile("etags", QJsonValue::Undefined),
        withFile("done", QJsonValue::Undefined),
        withFile("name", "../../.bashrc"),
        withFile("name", ".."),
        withFile("name", "a/b.m4a"),
        withFile("name", ""),
        withFile("etags", QJsonObject{{"1", 5}}),
        withFile("pieceSize", 1.5),
        without("title"),
        without("createdAt"),
        without("processed"),
    };
    for (const QJsonObject& object : unreadable) {
        EXPECT_FALSE(Manifest::decode(QJsonDocument(object).toJson()))
            << QJsonDocument(object).toJson().toStdString();
    }
    // A null publicRef reads the same as an absent one, and an unknown key does not stop decoding.
    QJsonObject nullRef = good;
    nullRef.insert("publicRef", QJsonValue::Null);
    nullRef.insert("unknown", 1);
    EXPECT_FALSE(Manifest::decode(QJsonDocument(nullRef).toJson())->publicRef);
}

TEST_F(MeetingUploadManifestTest, CompleteMeansProcessedAndEveryFileDone)
{
    Manifest manifest = firstManifest();
    manifest.processed = true;
    EXPECT_FALSE(manifest.isComplete());
    manifest.files[0].done = manifest.files[1].done = true;
    EXPECT_TRUE(manifest.isComplete());
    // With no files left, processed alone decides the answer.
    manifest.files.clear();
    EXPECT_TRUE(manifest.isComplete());
    manifest.processed = false;
    EXPECT_FALSE(manifest.isComplete());
}

TEST_F(MeetingUploadManifestTest, SavingReplacesTheFileAndNeverCreatesTheFolder)
{
    const QString dir = folder("rec-1");
    Manifest manifest = firstManifest();
    ASSERT_TRUE(manifest.save(dir));
    manifest.publicRef = "m-1";
    ASSERT_TRUE(manifest.save(dir));
    EXPECT_EQ(MeetingUploadManifest::load(dir), manifest);
    // Hidden entries are listed too, so a temporary file left behind by either save would be
    // noticed.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"upload.json"});

    // Once a folder is removed, a late save must fail and not bring it back.
    QDir(dir).removeRecursively();
    EXPECT_FALSE(manifest.save(dir));
    EXPECT_FALSE(QFileInfo::exists(dir));
    EXPECT_FALSE(MeetingUploadManifest::load(dir));

    // JSON has no NaN. The folder is made again first, so the failure comes from the value and not
    // from a missing directory.
    manifest.files[1].startOffset = std::nan("");
    QDir().mkpath(dir);
    EXPECT_FALSE(manifest.save(dir));
}

TEST_F(MeetingUploadManifestTest, PendingListsReadableFoldersNewestFirst)
{
    Manifest morning = firstManifest();
    morning.createdAt = Manifest::secondsSince2001(QDateTime(QDate(2026, 12, 17), QTime(10, 0), utcZone()));
    Manifest noon = morning;
    noon.createdAt += 3600;
    noon.title = QString();
    noon.processed = true;
    noon.files.clear();
    morning.save(folder("a"));
    // A folder whose name starts with a dot is listed as well, whereas a folder without a manifest
    // and a stray upload.json directly in the base directory are passed over.
    noon.save(folder(".hidden"));
    folder("media-only");
    QFile plain(MeetingUploadFolders::base() + "/upload.json");
    plain.open(QIODevice::WriteOnly);
    const QList<PendingMeetingUpload> pending = MeetingUploadFolders::pending();
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending.at(0), (PendingMeetingUpload{".hidden", "", noon.createdAtTime(), true, std::nullopt}));
    EXPECT_EQ(pending.at(1).id, "a");
    EXPECT_EQ(pending.at(1).createdAt, QDateTime(QDate(2026, 12, 17), QTime(10, 0), utcZone()));
}

TEST(MeetingUploadProgressTest, PercentTruncatesAndEqualityComparesStageAndPercent)
{
    // The percent is cut, not rounded: 999 of 1000 gives 99 and 2 of 3 gives 66. It stops at 100,
    // and a total of zero or less gives none.
    const QList<std::tuple<qint64, qint64, std::optional<qint64>>> cases{
        {5, 0, std::nullopt}, {0, -5, std::nullopt}, {0, 1000, 0}, {999, 1000, 99},
        {1000, 1000, 100},    {2000, 1000, 100},     {1, 3, 33},   {2, 3, 66}};
    for (const auto& [sent, total, percent] : cases) {
        EXPECT_EQ((MeetingUploadProgress{Stage::audio, sent, total}.percent()), percent)
            << sent << "/" << total;
    }
    // Equality looks at the truncated percent, not the byte counts: 10 and 19 of 1000 are both 1
    // percent, 20 is 2.
    EXPECT_EQ((MeetingUploadProgress{Stage::audio, 10, 1000}),
              (MeetingUploadProgress{Stage::audio, 19, 1000}));
    EXPECT_NE((MeetingUploadProgress{Stage::audio, 10, 1000}),
              (MeetingUploadProgress{Stage::audio, 20, 1000}));
    EXPECT_EQ((MeetingUploadProgress{Stage::audio, 500, 1000}), (MeetingUploadProgress{Stage::audio, 1, 2}));
    EXPECT_EQ((MeetingUploadProgress{Stage::audio, 0, 0}), (MeetingUploadProgress{Stage::audio, 7, 0}));
    EXPECT_NE((MeetingUploadProgress{Stage::audio, 0, 0}), (MeetingUploadProgress{Stage::video, 0, 0}));
    EXPECT_NE((MeetingUploadProgress{Stage::preparing, 0, 0}), (MeetingUploadProgress{Stage::audio, 0, 0}));
}

TEST(MeetingUploadProgressTest, AMeterCapsAtItsTotalAndNumbersEveryReport)
{
    QList<std::tuple<QString, std::optional<MeetingUploadProgress>, qint64>> calls;
    UploadMeter::Handler handler = [&calls](const QString& ref, std::optional<MeetingUploadProgress> p,
                                            qint64 seq) {
        calls.append({ref, p, seq});
    };
    // A meter without a handler may be used freely. Its calls take no number either, since the
    // first heard report below is still number 1.
    const UploadMeter silent{"m", Stage::audio, 1500, 1000, {}};
    silent.report(300);
    silent.finish();
    // The meter starts at 1000 of 1500, so 300 more gives 1300, 600 more would give 1600 and is
    // capped at 1500, and a plain report() gives the starting 1000.
    const UploadMeter meter{"m", Stage::audio, 1500, 1000, handler};
    meter.report(300);
    meter.report(600);
    meter.report();
    // finish() reports no progress value. Its number follows those of the other meter, so the
    // count is shared between meters.
    UploadMeter{"n", Stage::video, 10, 0, handler}.finish();
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(std::get<1>(calls[0])->sent, 1300);
    EXPECT_EQ(std::get<1>(calls[1])->sent, 1500);
    EXPECT_EQ(std::get<1>(calls[2])->sent, 1000);
    EXPECT_EQ(std::get<0>(calls[3]), "n");
    EXPECT_FALSE(std::get<1>(calls[3]));
    EXPECT_EQ(std::get<2>(calls[0]), 1);
    for (qsizetype i = 1; i < calls.size(); ++i) {
        EXPECT_EQ(std::get<2>(calls[i]), std::get<2>(calls[i - 1]) + 1);
    }
}

// A full disk fails the save with its reason and leaves the manifest that was there whole.
TEST_F(MeetingUploadManifestTest, AFullDiskKeepsTheEarlierManifestAndSaysWhy)
{
    KESTRO_RUN_ON_SMALL_DISK(256);
    // Replaces the path set in SetUp, and must come before folder(), so that the manifest lands on
    // the small disk.
    qputenv("XDG_DATA_HOME", SmallDisk::folder().toLocal8Bit());
    const QString dir = folder("rec-full");
    const Manifest first = firstManifest();
    ASSERT_TRUE(first.save(dir));
    SmallDisk::fill(SmallDisk::folder());

    Manifest grown = first;
    // The longer notes need at least 16384 bytes, far more than the manifest already saved, so the
    // write has to find new space on the filled disk.
    grown.notes = QString(16384, QLatin1Char('n'));
    const auto saved = grown.save(dir);

    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().failure, PrivateFile::Failure::NoSpace);
    EXPECT_EQ(MeetingUploadManifest::load(dir), first);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"upload.json"});
}

// What is not a manifest file is passed over at once: the folder's scan neither hangs on a pipe
// nor reads a device or a huge file into memory.
TEST_F(MeetingUploadManifestTest, TheScanPassesOverManifestsThatAreNoPlainFileOrTooLarge)
{
    firstManifest().save(folder("good"));
    // Asking for a path also creates its folder, so the entries below can be placed in it
    // directly.
    const auto path = [&](const QString& id) { return folder(id) + "/upload.json"; };
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero")));
    // This link leads to a valid manifest and is still refused: a link is not followed, whatever
    // it points to.
    ASSERT_TRUE(QFile::link(path("good"), path("link")));
    QFile huge(path("huge"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(Manifest::maxBytes + 1));
    huge.close();

    const QList<PendingMeetingUpload> pending = MeetingUploadFolders::pending();

    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first().id, "good");
    // load() refuses these by itself, so a direct caller is protected from them as much as the
    // scan is.
    for (const QString id : {"pipe", "zero", "link", "huge"}) {
        EXPECT_FALSE(MeetingUploadManifest::load(MeetingUploadFolders::directory(id))) << id.toStdString();
    }
}

TEST_F(MeetingUploadManifestTest, TheManifestIsPrivate)
{
    const QString dir = folder("rec-mode");
    ASSERT_TRUE(firstManifest().save(dir));
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(dir + "/upload.json").constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
