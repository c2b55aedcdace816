#include "FakeDesktopPortal.h"
#include "ManualScheduler.h"
#include "MediaProbe.h"
#include "PipeWireTestSource.h"
#include "Platform/FFmpeg/FFmpegVideoEncoderFactory.h"
#include "Platform/PlatformModule.h"
#include "Platform/ScreenCast/PortalScreenCaptureSource.h"
#include "Platform/ScreenCast/PortalScreenContentPicker.h"
#include "Platform/ScreenCast/ScreenCastPortal.h"
#include "Platform/UserDefaults.h"
#include "Services/Meeting/MeetingScreenRecorder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr int kRecordingCeilingMs = 60000;
constexpr quint32 kRed = 0xd02020;
const QSize kScreen(320, 240);

// A meeting's screen recorder over the portal's picker and stream, the portal answering with the
// node of a PipeWire daemon's test picture.
// Pictures the recorder has handed to the encoder before a test ends the piece: a third of a
// second of the test's stream.
constexpr int kPicturesRecorded = 5;

// The real encoders, counting the pictures handed to them (on the writer's thread).
class CountingEncoders : public VideoEncoderFactory
{
public:
    Result<std::unique_ptr<VideoEncoder>, QString> create(const QString& path, int width, int height) override
    {
        auto made = m_real.create(path, width, height);
        if (!made) {
            return makeError(made.error());
        }
        return std::unique_ptr<VideoEncoder>(std::make_unique<Counting>(std::move(*made), m_encoded));
    }

    int encoded() const { return m_encoded; }

private:
    class Counting : public VideoEncoder
    {
    public:
        Counting(std::unique_ptr<VideoEncoder> real, std::atomic<int>& encoded)
            : m_real(std::move(real)), m_encoded(encoded)
        {}
        Result<void, QString> begin() override { return m_real->begin(); }
        Result<void, QString> encode(const ScreenFrame& frame, qint64 presentationUs) override
        {
            auto done = m_real->encode(frame, presentationUs);
            ++m_encoded;
            return done;
        }
        Result<void, QString> finish() override { return m_real->finish(); }

    private:
        std::unique_ptr<VideoEncoder> m_real;
        std::atomic<int>& m_encoded;
    };

    FFmpegVideoEncoderFactory m_real;
    std::atomic<int> m_encoded{0};
};

struct RecordingFixture
{
    RecordingFixture()
    {
        QObject::connect(&recorder, &MeetingScreenRecorder::failed, &recorder,
                         [this](const QString& message) { failures.append(message); });
    }

    // Starts the daemon and the picture; false (with the test failed) when they do not come up.
    bool startSource(const QString& framesPerSecond = QStringLiteral("15/1"))
    {
        if (const auto failed = pipeWire.start()) {
            ADD_FAILURE() << failed->toStdString();
            return false;
        }
        const auto node = pipeWire.startSource(kScreen, kRed, framesPerSecond);
        if (!node) {
            ADD_FAILURE() << "the test picture did not appear on PipeWire";
            return false;
        }
        portal.setPipeWireSocket(pipeWire.socketPath());
        portal.setStream({*node, kScreen, 1});
        return true;
    }

    bool startRecording()
    {
        recorder.toggle(dir.path(), QDateTime::currentDateTime());
        return QTest::qWaitFor([this] { return recorder.isRecording() || !failures.isEmpty(); },
                               kRecordingCeilingMs) &&
               recorder.isRecording();
    }

    QStringList pieceFiles() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("*.mp4")}, QDir::Files);
    }

    QList<MeetingScreenRecorder::Result> finish() { return QCoro::waitFor(recorder.finish()); }

    QTemporaryDir dir;
    // Holds each stream's wait for its first picture until a test fires it.
    ManualScheduler ceilings;
    PipeWireTestSource pipeWire;
    FakeDesktopPortal portal{{{QStringLiteral("org.freedesktop.portal.ScreenCast"), 5}}};
    UserDefaults defaults{dir.filePath(QStringLiteral("Kestro.conf"))};
    ScreenCastPortal client{QDBusConnection::sessionBus(), defaults};
    PortalScreenContentPicker picker{client};
    // The application's own road: the stream comes from its module.
    PlatformModule pipeWireModule{QStringLiteral("kestro-pipewire")};
    PortalScreenCaptureSource source{client, pipeWireModule, ceilings.scheduler()};
    CountingEncoders encoders;
    MeetingScreenRecorder recorder{picker, source, encoders};
    QStringList failures;
};

void expectRedPictures(const QString& path)
{
    const auto probe = MediaProbe::video(path);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->container.contains(QLatin1String("mp4")), true);
    EXPECT_EQ(probe->width, kScreen.width());
    EXPECT_EQ(probe->height, kScreen.height());
    EXPECT_GE(probe->videoFrames, 1);
    // Red, not blue: the rows arrived in the byte order the encoder reads (V well above U).
    const auto [y, u, v] = probe->centreYuv;
    EXPECT_GT(v, 200) << y << " " << u << " " << v;
    EXPECT_LT(u, 128) << y << " " << u << " " << v;
}

} // namespace

TEST(PortalScreenRecording, DesktopStreamIsRecordedIntoAnMp4)
{
    RecordingFixture f;
    ASSERT_TRUE(f.portal.isRegistered());
    ASSERT_TRUE(f.startSource());
    ASSERT_TRUE(f.startRecording()) << f.failures.join(QLatin1Char(' ')).toStdString();
    const QString session = f.portal.currentSession();
    ASSERT_TRUE(
        QTest::qWaitFor([&f] { return f.encoders.encoded() >= kPicturesRecorded; }, kRecordingCeilingMs))
        << "no picture was recorded";

    const auto results = f.finish();
    ASSERT_EQ(results.size(), 1);
    expectRedPictures(results[0].fileURL);
    EXPECT_TRUE(f.failures.isEmpty()) << f.failures.join(QLatin1Char(' ')).toStdString();
    // Stopping the piece ends the portal's session: the desktop stops sharing.
    EXPECT_TRUE(QTest::qWaitFor([&f, &session] { return f.portal.closedSessions().contains(session); },
                                kRecordingCeilingMs));
    EXPECT_TRUE(f.portal.closedSessions().contains(session));
}

// A desktop sends pictures only when the screen changes: a still screen's piece still lasts as
// long as it was recorded.
TEST(PortalScreenRecording, StillScreenIsRecordedForAsLongAsThePieceLasts)
{
    RecordingFixture f;
    ASSERT_TRUE(f.startSource(QStringLiteral("1/5")));
    ASSERT_TRUE(f.startRecording()) << f.failures.join(QLatin1Char(' ')).toStdString();
    // The piece's file is written from the first picture on, which a still screen may send late.
    ASSERT_TRUE(QTest::qWaitFor([&f] { return !f.pieceFiles().isEmpty(); }, kRecordingCeilingMs));
    QElapsedTimer recorded;
    recorded.start();
    QTest::qWait(3000);
    const double seconds = double(recorded.elapsed()) / 1000.0;

    const auto results = f.finish();
    ASSERT_EQ(results.size(), 1);
    expectRedPictures(results[0].fileURL);
    const auto probe = MediaProbe::video(results[0].fileURL);
    ASSERT_TRUE(probe);
    EXPECT_GE(probe->durationSeconds, seconds / 2) << probe->videoFrames << " pictures";
}

TEST(PortalScreenRecording, StreamOrPortalGoneMidMeetingEndsThePieceWithASentence)
{
    const struct
    {
        const char* name;
        void (*end)(RecordingFixture&);
        QString message;
    } cases[] = {
        {"the stream's node goes away", [](RecordingFixture& f) { f.pipeWire.stopSource(); },
         QStringLiteral("Запись экрана прервана: поток изображения рабочего стола оборвался")},
        {"the desktop closes the session", [](RecordingFixture& f) { f.portal.closeSession(); },
         QStringLiteral("Запись экрана прервана: рабочий стол закрыл доступ к экрану")},
        {"the portal goes away", [](RecordingFixture& f) { f.portal.vanish(); },
         QStringLiteral("Запись экрана прервана: служба порталов рабочего стола завершилась")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFixture f;
        ASSERT_TRUE(f.startSource());
        ASSERT_TRUE(f.startRecording()) << f.failures.join(QLatin1Char(' ')).toStdString();
        ASSERT_TRUE(
            QTest::qWaitFor([&f] { return f.encoders.encoded() >= kPicturesRecorded; }, kRecordingCeilingMs))
            << "no picture was recorded";
        c.end(f);
        EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.recorder.isRecording(); }, kRecordingCeilingMs));
        EXPECT_FALSE(f.recorder.isRecording());
        EXPECT_EQ(f.failures, QStringList{c.message});
        // What was recorded before stays.
        const auto results = f.finish();
        ASSERT_EQ(results.size(), 1);
        expectRedPictures(results[0].fileURL);
    }
}

TEST(PortalScreenRecording, RefusedOrCancelledPickerStartsNoPieceAndSaysWhy)
{
    const struct
    {
        uint response;
        QString message;
    } cases[] = {
        {1, QStringLiteral("Запись экрана не началась: выбор экрана или окна отменён")},
        {2, QStringLiteral("Рабочий стол не разрешил записать экран")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.response);
        RecordingFixture f;
        f.portal.answer(QStringLiteral("Start"), c.response);
        f.recorder.toggle(f.dir.path(), QDateTime::currentDateTime());
        EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.failures.isEmpty(); }, kRecordingCeilingMs));
        EXPECT_EQ(f.failures, QStringList{c.message});
        EXPECT_FALSE(f.recorder.isRecording());
        EXPECT_TRUE(f.finish().isEmpty());
    }
}

// The stream the desktop names has no node behind it, so no picture ever comes: the piece that
// started ends with the reason and leaves no file.
TEST(PortalScreenRecording, StreamWithoutAPictureEndsThePieceWithASentence)
{
    RecordingFixture f;
    if (const auto failed = f.pipeWire.start()) {
        FAIL() << failed->toStdString();
    }
    f.portal.setPipeWireSocket(f.pipeWire.socketPath());
    f.portal.setStream({4000000, kScreen, 1});
    f.recorder.toggle(f.dir.path(), QDateTime::currentDateTime());
    EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.failures.isEmpty(); }, kRecordingCeilingMs));
    EXPECT_EQ(f.failures, QStringList{QStringLiteral(
                              "Запись экрана прервана: поток изображения рабочего стола оборвался")});
    EXPECT_FALSE(f.recorder.isRecording());
    EXPECT_TRUE(f.finish().isEmpty());
    EXPECT_TRUE(f.pieceFiles().isEmpty());
}

// A desktop that starts the stream yet never sends a picture: ten seconds on, the piece ends with
// the reason and leaves no file. Once a picture has come the same ceiling changes nothing.
TEST(PortalScreenRecording, APictureThatDoesNotComeInTenSecondsEndsThePieceWithASentence)
{
    {
        RecordingFixture f;
        ASSERT_TRUE(f.startSource());
        f.pipeWire.pauseSource();
        ASSERT_TRUE(f.startRecording()) << f.failures.join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(f.ceilings.pending().size(), 1U);
        EXPECT_EQ(f.ceilings.pending()[0].delay, std::chrono::milliseconds(10000));
        EXPECT_TRUE(f.failures.isEmpty()) << f.failures.join(QLatin1Char(' ')).toStdString();
        f.ceilings.fire(0);
        EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.failures.isEmpty(); }, kRecordingCeilingMs));
        EXPECT_EQ(f.failures, QStringList{QStringLiteral(
                                  "Запись экрана недоступна: рабочий стол не прислал изображение")});
        EXPECT_TRUE(f.finish().isEmpty());
        EXPECT_TRUE(f.pieceFiles().isEmpty());
    }

    // One portal holds the name at a time: the next desktop comes after the first has gone. The
    // stream itself is read here, so the ceiling is fired only once a picture has come.
    RecordingFixture sending;
    ASSERT_TRUE(sending.portal.isRegistered());
    ASSERT_TRUE(sending.startSource());
    std::optional<ScreenContentPicker::Answer> answer;
    sending.picker.present([&answer](const ScreenContentPicker::Answer& given) { answer = given; });
    ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, kRecordingCeilingMs));
    ASSERT_TRUE(answer->chosen);
    std::atomic<int> pictures{0};
    std::atomic<bool> ended{false};
    auto stream = sending.source.createStream();
    ASSERT_TRUE(stream->start(
        *answer->chosen, 15, [&pictures](const ScreenFrame&) { ++pictures; },
        [&ended](const QString&) { ended = true; }));
    ASSERT_TRUE(QTest::qWaitFor([&pictures] { return pictures.load() > 0; }, kRecordingCeilingMs));
    ASSERT_EQ(sending.ceilings.pending().size(), 1U);
    sending.ceilings.fire(0);
    const int before = pictures.load();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return pictures.load() > before || ended.load(); }, kRecordingCeilingMs));
    EXPECT_FALSE(ended.load()) << "the ceiling ended a capture that had its first picture";
    stream->stop();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended.load()) << "the capture's own stop was reported as the desktop's";
}
