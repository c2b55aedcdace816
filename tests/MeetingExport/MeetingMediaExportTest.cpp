/*
 * Generates small AAC and video files, runs them through the meeting export, then reopens the
 * result with FFmpeg's demuxer to check lengths, streams, packet times and bytes. The inputs lie
 * in one temporary folder and reach the exporter as local file URLs or as routes of a test server,
 * so they must be written before a playback that uses them is run. The fixture's run helper blocks
 * until the export's coroutine has ended and collects the progress it reports. Failure and
 * cancellation tests put a known text at the destination first and compare its bytes afterwards.
 * Expected figures follow from the generated lengths and frame rate, so changing a constant or a
 * part's length changes what the assertions must say.
 */
#include "Services/MeetingExport/MeetingMediaExport.h"
#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"
#include "Platform/FFmpeg/FFmpegMediaComposer.h"
#include "Platform/FFmpeg/FFmpegVideoEncoderFactory.h"
#include "Platform/FFmpeg/StreamSideData.h"
#include "Platform/Modules/OnDemand.h"

#include "MediaProbe.h"
#include "Services/Network/StorageTransfer.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

// Media exports of generated parts: audio back to back, screen videos at their offsets with gaps
// and overlaps, remote parts from the local test server, and files left as they were when an
// export fails or is cancelled.
namespace {

// Default rate of the generated audio, and also the scale of the packet comparison: one tick of
// 1/48000 s is one sample there, so the comparison can be exact.
constexpr int kExportRate = 48000;
// The expected picture counts are multiples of this rate: a two-second video holds 30 pictures.
constexpr int kExportFps = 15;

// Writes a sine tone with one value per sampling instant, so 1.3 s at 48000 gives 62400 values.
// Giving the parts different frequencies makes their encoded bytes differ, which lets a byte
// comparison notice parts joined in the wrong order. The chain stops at the first step that fails
// and the result is then false; a part counts as written once its close has succeeded too.
bool writeAudioPart(const QString& path, double seconds, int rate = kExportRate, double frequency = 440.0)
{
    std::vector<float> samples(std::size_t(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.4f * float(std::sin(2 * M_PI * frequency * double(i) / rate));
    }
    FFmpegAudioFileFactory files;
    auto writer = files.create(path, AudioFileFactory::Format::Aac, rate, 128000);
    return writer && (*writer)->write(samples.data(), qsizetype(samples.size())) && (*writer)->close();
}

// Encodes int(seconds * 15) pictures, each filled with a single value that changes from one
// picture to the next. The value wraps at 256: picture 51 is filled with 255 and picture 52 with
// 4. Callers rely on the exact number of pictures, so a failed encode ends the part with false
// instead of skipping a picture.
bool writeVideoPart(const QString& path, double seconds, int width = 160, int height = 120)
{
    FFmpegVideoEncoderFactory encoders;
    auto encoder = encoders.create(path, width, height);
    if (!encoder || !(*encoder)->begin()) {
        return false;
    }
    std::vector<uchar> pixels(std::size_t(width * height * 4), 0x60);
    for (int frame = 0; frame < int(seconds * kExportFps); ++frame) {
        std::fill(pixels.begin(), pixels.end(), uchar(frame * 5));
        const ScreenFrame picture{pixels.data(), width, height, width * 4, 0, true};
        // The time is in microseconds and is worked out from the picture's number, not added up,
        // so rounding does not build up: picture 1 is at 66666 and picture 15 at exactly 1000000.
        if (!(*encoder)->encode(picture, qint64(frame) * 1000000 / kExportFps)) {
            return false;
        }
    }
    return bool((*encoder)->finish());
}

// What a written file holds: its length, its streams and the video packets' times in seconds.
struct ExportedFile
{
    double durationSeconds = 0;
    int audioStreams = 0;
    int videoStreams = 0;
    // With several audio streams this would be the last one's codec, so it is read together with
    // the stream count.
    QString audioCodec;
    int videoWidth = 0;
    // The video track's rotation in degrees, counter-clockwise; none without a display matrix.
    std::optional<double> videoRotation;
    // In the order the demuxer delivers the packets, not sorted, so a test of the order has
    // something to find. Times below zero are kept.
    std::vector<double> videoTimes;
};

// Returns nothing when the file cannot be opened as media. If it opens but its streams cannot be
// analysed, the zeroed defaults come back, and a test then fails on its stream counts instead of
// on the missing result.
std::optional<ExportedFile> readExported(const QString& path)
{
    AVFormatContext* format = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0) {
        return std::nullopt;
    }
    ExportedFile file;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        // FFmpeg gives a container's duration in units of 1/AV_TIME_BASE s, so 5000000 becomes
        // 5.0.
        file.durationSeconds = double(format->duration) / AV_TIME_BASE;
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVCodecParameters* codec = format->streams[i]->codecpar;
            if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
                ++file.audioStreams;
                file.audioCodec = QString::fromLatin1(avcodec_get_name(codec->codec_id));
            } else if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
                ++file.videoStreams;
                file.videoWidth = codec->width;
                const uint8_t* matrix =
                    StreamSideData::find(format->streams[i], AV_PKT_DATA_DISPLAYMATRIX, nullptr);
                if (matrix) {
                    file.videoRotation = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
                }
            }
        }
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(format, packet) >= 0) {
            const AVStream* stream = format->streams[packet->stream_index];
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                // A packet's time counts in its own stream's time base, so it has to be multiplied
                // by that base before times from different files can be compared with seconds.
                file.videoTimes.push_back(double(packet->pts) * av_q2d(stream->time_base));
            }
            // A packet that was read holds a reference to its data, which must be dropped before
            // the next read reuses the packet.
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&format);
    return file;
}

// A copy of the first stream of a file into a new file of the muxer `format`, its stream's
// parameters adjusted by `adjust` before the header is written.
bool writeFirstStreamCopy(const QString& from, const QString& to, const char* format,
                          const std::function<void(AVStream&)>& adjust)
{
    AVFormatContext* input = nullptr;
    const QByteArray source = QFile::encodeName(from);
    if (avformat_open_input(&input, source.constData(), nullptr, nullptr) < 0) {
        return false;
    }
    AVFormatContext* output = nullptr;
    const QByteArray target = QFile::encodeName(to);
    // From here on `written` carries the outcome: once it is false the later steps are skipped,
    // while the cleanup at the end still runs.
    bool written = avformat_find_stream_info(input, nullptr) >= 0 &&
                   avformat_alloc_output_context2(&output, nullptr, format, target.constData()) >= 0;
    AVStream* stream = written ? avformat_new_stream(output, nullptr) : nullptr;
    if (stream) {
        avcodec_parameters_copy(stream->codecpar, input->streams[0]->codecpar);
        // The tag copied from the source belongs to the source's container and may not be valid in
        // the target one; zero lets the muxer choose its own.
        stream->codecpar->codec_tag = 0;
        stream->time_base = input->streams[0]->time_base;
        // Must come before the header, because the muxer takes the display matrix and the
        // encoder's delay from the stream while it sets up the track.
        adjust(*stream);
        written = avio_open(&output->pb, target.constData(), AVIO_FLAG_WRITE) >= 0 &&
                  avformat_write_header(output, nullptr) >= 0;
    }
    AVPacket* packet = av_packet_alloc();
    while (written && av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == 0) {
            // The time base set above is a request that the muxer may replace when it writes the
            // header, so times are converted to the base the stream has now, not assumed to be the
            // same.
            av_packet_rescale_ts(packet, input->streams[0]->time_base, stream->time_base);
            // The byte position refers to the source file and means nothing in the new one; -1
            // marks it as unknown.
            packet->pos = -1;
            // The muxer takes over the packet's reference here and leaves it blank. The unref
            // below therefore matters for packets of other streams, which are read but not
            // written.
            written = av_interleaved_write_frame(output, packet) >= 0;
        }
        av_packet_unref(packet);
    }
    // The trailer is written only after a good header and good packets; for these muxers it
    // completes the index, without which the file cannot be read back.
    written = written && av_write_trailer(output) >= 0;
    av_packet_free(&packet);
    if (output) {
        // Freeing an output context does not close its file, so the file is closed first. This
        // also works when opening it failed and there is nothing to close.
        avio_closep(&output->pb);
    }
    avformat_free_context(output);
    avformat_close_input(&input);
    return written;
}

// A copy of the video file whose stream carries a display matrix turning it by `degrees`.
bool writeRotatedCopy(const QString& from, const QString& to, double degrees)
{
    return writeFirstStreamCopy(from, to, "mp4", [degrees](AVStream& stream) {
        // The matrix is nine 32-bit values, 36 bytes, allocated on the stream itself, which then
        // owns it; the lambda only fills it in.
        auto* matrix = reinterpret_cast<int32_t*>(
            StreamSideData::add(&stream, AV_PKT_DATA_DISPLAYMATRIX, sizeof(int32_t) * 9));
        av_display_rotation_set(matrix, degrees);
    });
}

// A copy of the audio part as one unfragmented M4A whose track says that its first `priming`
// samples are the encoder's delay.
bool writeUnfragmentedCopy(const QString& from, const QString& to, int priming)
{
    // "ipod" is FFmpeg's name for its M4A muxer. With a priming of 1024 the track tells players to
    // skip the first 1024 samples, so its first packet can have a time below zero when read back;
    // with 0 it has no such delay.
    return writeFirstStreamCopy(from, to, "ipod",
                                [priming](AVStream& stream) { stream.codecpar->initial_padding = priming; });
}

// One packet of a file's audio track as FFmpeg's demuxer reads it, its times in `timeBase`.
struct AudioPacket
{
    int64_t pts = 0;
    int64_t dts = 0;
    int64_t duration = 0;
    bool key = false;
    QByteArray data;
};

// Converts the times to the caller's base so that files with different track time bases can be
// compared tick by tick. A file that cannot be opened and one without an audio stream both give an
// empty list, so callers have to rule that out before using the first packet.
std::vector<AudioPacket> audioPackets(const QString& path, AVRational timeBase)
{
    std::vector<AudioPacket> packets;
    AVFormatContext* format = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0) {
        return packets;
    }
    const int audio = avformat_find_stream_info(format, nullptr) >= 0
                          ? av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)
                          : -1;
    AVPacket* packet = av_packet_alloc();
    while (audio >= 0 && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == audio) {
            const AVRational from = format->streams[audio]->time_base;
            packets.push_back(
                {av_rescale_q(packet->pts, from, timeBase), av_rescale_q(packet->dts, from, timeBase),
                 av_rescale_q(packet->duration, from, timeBase), (packet->flags & AV_PKT_FLAG_KEY) != 0,
                 QByteArray(reinterpret_cast<const char*>(packet->data), packet->size)});
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return packets;
}

// Counts times in a half-open window whose two ends are moved down by a millisecond, to absorb
// rounding in the container. For the window from 2 to 4, a picture at 1.9995 counts and one at
// 3.9995 does not; that one falls to the window starting at 4, so adjoining windows never count a
// picture twice.
std::size_t videoTimesWithin(const ExportedFile& file, double from, double to)
{
    return std::size_t(std::count_if(file.videoTimes.begin(), file.videoTimes.end(),
                                     [from, to](double t) { return t >= from - 1e-3 && t < to - 1e-3; }));
}

// An unreadable or missing file gives empty bytes, so comparing with the earlier export's text
// also fails when the file was deleted.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Inputs, the exporter's work folder and the destinations are kept in three separate temporary
// folders. That is what allows the check for leftovers to demand an empty work folder without
// tripping over the generated parts or the finished export.
class MeetingMediaExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test's body from running, so the tests can use the
        // folders and the server without checking them.
        ASSERT_TRUE(m_media.isValid() && m_work.isValid() && m_out.isValid());
        ASSERT_TRUE(m_server.start());
    }

    QString media(const QString& name) const { return m_media.filePath(name); }
    QString out(const QString& name) const { return m_out.filePath(name); }
    QUrl local(const QString& name) const { return QUrl::fromLocalFile(media(name)); }
    QUrl served(const QString& path) const { return QUrl(m_server.httpBaseUrl() + path); }

    void serve(const QString& path, const QString& file)
    {
        // The bytes are read once, here, and the handler keeps its own copy: the file must exist
        // by now, and later changes to it are not served.
        const QByteArray bytes = fileBytes(media(file));
        m_server.route("GET", path, [bytes](const RecordedRequest&) {
            return ScriptedResponse::raw(200, bytes, "application/octet-stream");
        });
    }

    Result<void, MeetingMediaExport::Failure> run(const MeetingPlayback& playback,
                                                  MeetingMediaExport::Kind kind, const QString& destination,
                                                  CancelToken cancel = {})
    {
        const MeetingMediaExport exporter(m_storage, m_composer, m_work.path());
        // Progress is kept for the latest run alone, so a test that exports twice does not mix the
        // two.
        m_shares.clear();
        MeetingMediaExport::Progress progress = [this](double share) { m_shares.push_back(share); };
        // The wait runs an event loop until the task has finished. The exporter and the progress
        // callback are locals of this method, and it is this blocking that keeps them alive for as
        // long as the coroutine can use them.
        return QCoro::waitFor(exporter.exportMedia(playback, kind, destination, progress, cancel));
    }

    // Nothing is left behind: no work folder, no temporary file beside the destination.
    void expectNothingLeft() const
    {
        // The work folder itself may stay but must be empty, hidden entries included. The
        // destination folder may hold an export, so there only the names of temporary files are
        // refused.
        EXPECT_TRUE(QDir(m_work.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        const QStringList besides = QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : besides) {
            EXPECT_FALSE(name.contains(QLatin1String(".part-"))) << name.toStdString();
        }
    }

    QTemporaryDir m_media;
    QTemporaryDir m_work;
    QTemporaryDir m_out;
    TestServer m_server;
    StorageTransfer m_storage;
    FFmpegMediaComposer m_composer;
    std::vector<double> m_shares;
};

TEST_F(MeetingMediaExportTest, AudioPartsAreJoinedBackToBackIntoOneAacTrack)
{
    ASSERT_TRUE(writeAudioPart(media("a.m4a"), 2.0));
    ASSERT_TRUE(writeAudioPart(media("b.m4a"), 3.0));
    ASSERT_TRUE(writeVideoPart(media("silent.mp4"), 1.0));
    serve("/store/b.m4a", "b.m4a");
    MeetingPlayback playback;
    // The second entry is a video without sound: it adds no length and does not fail the export,
    // which leaves 2 + 0 + 3 = 5 seconds. The last one has a query in its URL, as a signed storage
    // link does.
    playback.audio = {local("a.m4a"), local("silent.mp4"), served("/store/b.m4a?X-Signature=abc")};
    playback.videos = {{local("silent.mp4"), 0}};

    ASSERT_TRUE(run(playback, MeetingMediaExport::Kind::audio, out("meeting.m4a")));

    const std::optional<ExportedFile> file = readExported(out("meeting.m4a"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->audioStreams, 1);
    EXPECT_EQ(file->audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(file->videoStreams, 0);
    EXPECT_NEAR(file->durationSeconds, 5.0, 0.15);
    const std::optional<MediaProbe> decoded = MediaProbe::audio(out("meeting.m4a"));
    ASSERT_TRUE(decoded);
    EXPECT_NEAR(double(decoded->samples.size()) / decoded->sampleRate, 5.0, 0.15);
    const QList<RecordedRequest> requests = m_server.requests();
    // Only the remote part is fetched, once. Its request must carry no authorization header, since
    // the URL already holds what grants access.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.front().header("Authorization").isEmpty());
    ASSERT_FALSE(m_shares.empty());
    // Progress has to end at exactly 1, not merely close to it.
    EXPECT_DOUBLE_EQ(m_shares.back(), 1.0);
    expectNothingLeft();
}

TEST_F(MeetingMediaExportTest, AJoinedTrackHoldsEveryPacketOfEachPartInTurn)
{
    // Parts as the recorder writes them (one of them ending within a frame), parts written in one
    // piece, with and without the encoder's delay at the start of their track, and a part given
    // twice.
    ASSERT_TRUE(writeAudioPart(media("a.m4a"), 2.0, kExportRate, 440.0));
    ASSERT_TRUE(writeAudioPart(media("b.m4a"), 1.3, kExportRate, 660.0));
    ASSERT_TRUE(writeAudioPart(media("c.m4a"), 3.7, kExportRate, 880.0));
    ASSERT_TRUE(writeUnfragmentedCopy(media("b.m4a"), media("delayed.m4a"), 1024));
    ASSERT_TRUE(writeUnfragmentedCopy(media("c.m4a"), media("whole.m4a"), 0));
    // The same file stands first and last, so a join that confuses parts by their path or carries
    // state over from the first use would show up in the last packets.
    const QStringList parts{QStringLiteral("a.m4a"),       QStringLiteral("b.m4a"),
                            QStringLiteral("delayed.m4a"), QStringLiteral("whole.m4a"),
                            QStringLiteral("c.m4a"),       QStringLiteral("a.m4a")};
    MeetingPlayback playback;
    for (const QString& part : parts) {
        playback.audio.append(local(part));
    }

    ASSERT_TRUE(run(playback, MeetingMediaExport::Kind::audio, out("meeting.m4a")));

    // Each part's packets in turn, its first one where the part before it ended (the first at zero),
    // with their times, key flags and bytes as the part holds them.
    const AVRational timeBase{1, kExportRate};
    std::vector<AudioPacket> expected;
    int64_t end = 0;
    for (const QString& part : parts) {
        const std::vector<AudioPacket> packets = audioPackets(media(part), timeBase);
        ASSERT_FALSE(packets.empty()) << part.toStdString();
        // Moves the part so that its first packet starts where the previous part ended, even if
        // the part's own times start below zero. With `end` at 96256 and a first packet at -1024
        // the shift is 97280, which puts that packet at 96256.
        const int64_t shift = end - packets.front().pts;
        for (AudioPacket packet : packets) {
            packet.pts += shift;
            packet.dts += shift;
            // The running end comes from presentation time plus duration, so a short last packet
            // brings the next part forward. Durations are used for this alone and are not compared
            // below.
            end = std::max(end, packet.pts + packet.duration);
            expected.push_back(packet);
        }
    }
    const std::vector<AudioPacket> joined = audioPackets(out("meeting.m4a"), timeBase);
    // Must stop the test on a mismatch, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(joined.size(), expected.size());
    for (std::size_t i = 0; i < joined.size(); ++i) {
        EXPECT_EQ(joined[i].pts, expected[i].pts) << "packet " << i;
        EXPECT_EQ(joined[i].dts, expected[i].dts) << "packet " << i;
        EXPECT_EQ(joined[i].key, expected[i].key) << "packet " << i;
        EXPECT_EQ(joined[i].data, expected[i].data) << "packet " << i;
    }
}

TEST_F(MeetingMediaExportTest, AudioPartsOfDifferentRatesAreEncodedAgainAtTheFirstOnesRate)
{
    ASSERT_TRUE(writeAudioPart(media("a.m4a"), 2.0, 48000));
    // Three seconds at 16000 are 48000 values. Joined without resampling they would last one
    // second at 48000, giving 3 seconds in total instead of the 5 expected below.
    ASSERT_TRUE(writeAudioPart(media("b.m4a"), 3.0, 16000));
    MeetingPlayback playback;
    playback.audio = {local("a.m4a"), local("b.m4a")};

    ASSERT_TRUE(run(playback, MeetingMediaExport::Kind::audio, out("meeting.m4a")));

    const std::optional<ExportedFile> file = readExported(out("meeting.m4a"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->audioStreams, 1);
    EXPECT_EQ(file->audioCodec, QStringLiteral("aac"));
    EXPECT_NEAR(file->durationSeconds, 5.0, 0.15);
    const std::optional<MediaProbe> decoded = MediaProbe::audio(out("meeting.m4a"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->sampleRate, 48000);
    EXPECT_NEAR(double(decoded->samples.size()) / decoded->sampleRate, 5.0, 0.15);
}

TEST_F(MeetingMediaExportTest, VideosArePlacedAtTheirOffsetsWithGapsBetweenThem)
{
    ASSERT_TRUE(writeAudioPart(media("a.m4a"), 10.0));
    ASSERT_TRUE(writeVideoPart(media("v1.mp4"), 2.0));
    ASSERT_TRUE(writeVideoPart(media("v2.mp4"), 2.0));
    serve("/store/v2", "v2.mp4");
    MeetingPlayback playback;
    playback.audio = {local("a.m4a")};
    // Listed with the later video first, so the export has to go by the offsets and not by the
    // order of the list.
    playback.videos = {{served("/store/v2"), 6.0}, {local("v1.mp4"), 2.0}};

    ASSERT_TRUE(run(playback, MeetingMediaExport::Kind::video, out("meeting.mp4")));

    const std::optional<ExportedFile> file = readExported(out("meeting.mp4"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->audioStreams, 1);
    EXPECT_EQ(file->videoStreams, 1);
    EXPECT_NEAR(file->durationSeconds, 10.0, 0.15);
    // Two videos of 30 pictures: the exact count shows that the gaps are left empty and not filled
    // with repeated pictures.
    ASSERT_EQ(file->videoTimes.size(), std::size_t(4 * kExportFps));
    EXPECT_NEAR(file->videoTimes.front(), 2.0, 0.01);
    EXPECT_EQ(videoTimesWithin(*file, 0, 2), 0u);
    EXPECT_EQ(videoTimesWithin(*file, 2, 4), std::size_t(2 * kExportFps));
    EXPECT_EQ(videoTimesWithin(*file, 4, 6), 0u);
    EXPECT_EQ(videoTimesWithin(*file, 6, 8), std::size_t(2 * kExportFps));
    expectNothingLeft();
}

TEST_F(MeetingMediaExportTest, OverlappingVideosLoseTheirHeadAndCoveredOnesAreLeftOut)
{
    // Key frames every four seconds: a video cut at its head resumes at its next key frame.
    ASSERT_TRUE(writeAudioPart(media("a.m4a"), 4.0));
    ASSERT_TRUE(writeVideoPart(media("first.mp4"), 6.0));
    ASSERT_TRUE(writeVideoPart(media("covered.mp4"), 2.0));
    ASSERT_TRUE(writeVideoPart(media("late.mp4"), 8.0));
    MeetingPlayback playback;
    playback.audio = {local("a.m4a")};
    // On the meeting's clock the first video runs from -1 to 5 s, the covered one from 1 to 3 s
    // and the late one from 3 to 11 s. The late one is 2 s into itself when the first ends, and
    // its next key frame is at 4 s, so it resumes at 3 + 4 = 7 s.
    playback.videos = {{local("late.mp4"), 3.0}, {local("first.mp4"), -1.0}, {local("covered.mp4"), 1.0}};

    ASSERT_TRUE(run(playback, MeetingMediaExport::Kind::video, out("meeting.mp4")));

    const std::optional<ExportedFile> file = readExported(out("meeting.mp4"));
    ASSERT_TRUE(file);
    // The track may hold packets before zero, since pictures shown from zero on can depend on a
    // key frame at -1 s. They are set aside here and not counted as shown.
    std::vector<double> shown;
    std::copy_if(file->videoTimes.begin(), file->videoTimes.end(), std::back_inserter(shown),
                 [](double t) { return t >= 0; });
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // The first video's second before zero is not shown; the covered one is left out; the late one
    // starts at its key frame after the first one's end at 5 s.
    EXPECT_NEAR(shown.front(), 0.0, 0.01);
    // 75 pictures of the first video and 60 of the late one make the 135 checked below, so a
    // picture at any other time from zero on would break the total.
    EXPECT_EQ(videoTimesWithin(*file, 0, 5), std::size_t(5 * kExportFps));
    EXPECT_EQ(videoTimesWithin(*file, 5, 7), 0u);
    EXPECT_EQ(videoTimesWithin(*file, 7, 11), std::size_t(4 * kExportFps));
    EXPECT_EQ(shown.size(), std::size_t(9 * kExportFps));
    // The movie runs as long as its video, past the end of the audio.
    EXPECT_NEAR(file->durationSeconds, 11.0, 0.15);
}

TEST_F(MeetingMediaExportTest, VideosOfDifferentSizesAreEncodedAgainAtTheFirstOnesSize)
{
    ASSERT_TRUE(writeAudioPart(media("a.m4a"), 5.0));
    ASSERT_TRUE(writeVideoPart(media("window.mp4"), 2.0, 160, 120));
    ASSERT_TRUE(writeVideoPart(media("screen.mp4"), 3.0, 320, 240));
    MeetingPlayback playback;
    playback.audio = {local("a.m4a")};
    playback.videos = {{local("window.mp4"), 1.0}, {local("screen.mp4"), 2.0}};

    ASSERT_TRUE(run(playback, MeetingMediaExport::Kind::video, out("meeting.mp4")));

    const std::optional<ExportedFile> file = readExported(out("meeting.mp4"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->videoStreams, 1);
    EXPECT_EQ(file->videoWidth, 160);
    // The first video from 1 s, then the second from where the first ends (it overlaps the first
    // by a second and loses that second): one picture after another, no gap, no repeat.
    ASSERT_GE(file->videoTimes.size(), 2u);
    EXPECT_NEAR(file->videoTimes.front(), 1.0, 0.01);
    // The last of the pictures begins one picture's length before the end at 5 s, at about 4.93 s.
    EXPECT_GT(file->videoTimes.back(), 4.8);
    EXPECT_LT(file->videoTimes.back(), 5.0);
    for (std::size_t i = 1; i < file->videoTimes.size(); ++i) {
        EXPECT_GT(file->videoTimes[i], file->videoTimes[i - 1]);
        // Unlike a copied video, one that is encoded again can start at any picture, so the cut at
        // 3 s must not leave a wait for a key frame: steps stay within 1/15 s plus a small margin.
        EXPECT_LE(file->videoTimes[i] - file->videoTimes[i - 1], 1.0 / kExportFps + 0.01);
    }
    const std::optional<MediaProbe> pictures = MediaProbe::video(out("meeting.mp4"));
    ASSERT_TRUE(pictures);
    EXPECT_EQ(pictures->width, 160);
}

TEST_F(MeetingMediaExportTest, TheFirstVideosOrientationIsTheTracks)
{
    ASSERT_TRUE(writeAudioPart(media("a.m4a"), 4.0));
    ASSERT_TRUE(writeVideoPart(media("plain.mp4"), 1.0));
    ASSERT_TRUE(writeRotatedCopy(media("plain.mp4"), media("turned.mp4"), 90));
    MeetingPlayback turnedFirst;
    turnedFirst.audio = {local("a.m4a")};
    turnedFirst.videos = {{local("turned.mp4"), 0}, {local("plain.mp4"), 2.0}};
    MeetingPlayback plainFirst;
    plainFirst.audio = {local("a.m4a")};
    plainFirst.videos = {{local("plain.mp4"), 0}, {local("turned.mp4"), 2.0}};

    ASSERT_TRUE(run(turnedFirst, MeetingMediaExport::Kind::video, out("turned.mp4")));
    ASSERT_TRUE(run(plainFirst, MeetingMediaExport::Kind::video, out("plain.mp4")));

    const std::optional<ExportedFile> source = readExported(media("turned.mp4"));
    ASSERT_TRUE(source && source->videoRotation);
    // FFmpeg sets a matrix from clockwise degrees and reads it back as counter-clockwise ones, so
    // the sign flips and the size alone is checked. The export is then compared with the source's
    // own reading, sign included.
    EXPECT_NEAR(std::abs(*source->videoRotation), 90.0, 0.01);
    const std::optional<ExportedFile> turned = readExported(out("turned.mp4"));
    ASSERT_TRUE(turned && turned->videoRotation);
    EXPECT_DOUBLE_EQ(*turned->videoRotation, *source->videoRotation);
    const std::optional<ExportedFile> plain = readExported(out("plain.mp4"));
    ASSERT_TRUE(plain);
    // A track without a matrix and one whose matrix turns nothing are both accepted: the second
    // video's rotation must not reach the track.
    EXPECT_NEAR(plain->videoRotation.value_or(0), 0.0, 0.01);
}

TEST_F(MeetingMediaExportTest, AVideoExportWithoutVideosHoldsOnlyTheAudio)
{
    ASSERT_TRUE(writeAudioPart(media("a.m4a"), 2.0));
    MeetingPlayback playback;
    playback.audio = {local("a.m4a")};

    ASSERT_TRUE(run(playback, MeetingMediaExport::Kind::video, out("meeting.mp4")));

    const std::optional<ExportedFile> file = readExported(out("meeting.mp4"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->audioStreams, 1);
    EXPECT_EQ(file->videoStreams, 0);
}

TEST_F(MeetingMediaExportTest, FailuresLeaveAnExistingFileAndNothingElse)
{
    ASSERT_TRUE(writeAudioPart(media("a.m4a"), 1.0));
    m_server.route("GET", "/store/missing.m4a", [](const RecordedRequest&) {
        return ScriptedResponse::raw(404, "no such key", "text/plain");
    });
    // A 206 is a success status but carries just a range of the file, so it has to be treated as a
    // failed download.
    m_server.route("GET", "/store/partial.m4a",
                   [](const RecordedRequest&) { return ScriptedResponse::raw(206, "abc", "audio/mp4"); });
    struct Case
    {
        const char* name;
        MeetingPlayback playback;
        MeetingMediaExport::ExportError error;
    };
    MeetingPlayback noAudio;
    // The video's address has no route on purpose: without audio the export must give up before
    // fetching anything, which the check of the recorded requests at the end confirms.
    noAudio.videos = {{served("/store/never.mp4"), 0}};
    MeetingPlayback missing;
    missing.audio = {local("a.m4a"), served("/store/missing.m4a")};
    MeetingPlayback partial;
    partial.audio = {served("/store/partial.m4a")};
    MeetingPlayback unreadable;
    unreadable.audio = {QUrl::fromLocalFile(media("absent.m4a"))};
    const std::vector<Case> cases{
        {"no audio part", noAudio, MeetingMediaExport::ExportError::noMedia},
        {"a part answered 404", missing, MeetingMediaExport::ExportError::downloadFailed},
        {"a part answered 206", partial, MeetingMediaExport::ExportError::downloadFailed},
        {"a local part that is gone", unreadable, MeetingMediaExport::ExportError::exportFailed},
    };
    const QString destination = out("meeting.mp4");
    for (const Case& item : cases) {
        QFile existing(destination);
        // Written afresh for each case, so damage done by one case cannot be mistaken for the next
        // one's.
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("the earlier export");
        existing.close();

        const auto result = run(item.playback, MeetingMediaExport::Kind::video, destination);

        ASSERT_FALSE(result) << item.name;
        EXPECT_EQ(result.error().error, item.error) << item.name;
        EXPECT_EQ(result.error().description, MeetingMediaExport::errorDescription(item.error)) << item.name;
        EXPECT_EQ(fileBytes(destination), QByteArray("the earlier export")) << item.name;
        expectNothingLeft();
    }
    const QList<RecordedRequest> requests = m_server.requests();
    EXPECT_FALSE(std::any_of(requests.begin(), requests.end(), [](const RecordedRequest& r) {
        return r.path.contains(QLatin1String("never"));
    }));
}

// Where the module that composes is missing (the loader pointed at a folder without it), the
// export says so in the interface's language, naming the module, and leaves nothing behind.
TEST_F(MeetingMediaExportTest, WithoutTheComposersModuleTheExportSaysSo)
{
    ASSERT_TRUE(writeAudioPart(media("a.m4a"), 1.0));
    QTemporaryDir empty;
    // The loader looks in an empty folder, so the module cannot be found, whatever is installed on
    // the machine.
    PlatformModule ffmpeg(QStringLiteral("kestro-ffmpeg"), empty.path());
    const OnDemandMediaComposer composer(ffmpeg);
    const MeetingMediaExport exporter(m_storage, composer, m_work.path());
    MeetingPlayback playback;
    playback.audio = {local("a.m4a")};

    // Calls the exporter directly because the run helper uses the fixture's own composer. It also
    // passes an empty progress callback, which the export has to cope with.
    const auto result = QCoro::waitFor(
        exporter.exportMedia(playback, MeetingMediaExport::Kind::audio, out("meeting.m4a"), {}, {}));

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().error, MeetingMediaExport::ExportError::exportFailed);
    // The error code is the same as for an unreadable part, but the text is specific: it gives the
    // full path of the file that was looked for.
    EXPECT_EQ(
        result.error().description,
        QStringLiteral("Не удалось собрать файл: модуль %1/kestro-ffmpeg.so недоступен").arg(empty.path()));
    EXPECT_FALSE(QFileInfo::exists(out("meeting.m4a")));
    expectNothingLeft();
}

TEST_F(MeetingMediaExportTest, ACancelledExportLeavesTheExistingFileAndNothingElse)
{
    ASSERT_TRUE(writeAudioPart(media("a.m4a"), 2.0));
    const QString destination = out("meeting.m4a");
    QFile existing(destination);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the earlier export");
    existing.close();

    // Cancelled while a part is being downloaded.
    m_server.route("GET", "/store/slow.m4a", [](const RecordedRequest&) {
        // The delay is far longer than the test needs, so the answer cannot arrive before the
        // cancellation does.
        return ScriptedResponse::raw(200, "late", "audio/mp4").withDelay(30000);
    });
    CancelToken duringDownload;
    // The lambda holds a copy of the token, and cancelling the copy has to reach the one given to
    // the export. The connection stays in place afterwards, but the second half makes no requests
    // and does not set it off.
    QObject::connect(&m_server, &TestServer::requestReceived, &m_server,
                     [duringDownload](const RecordedRequest&) { duringDownload.cancel(); });
    MeetingPlayback remote;
    remote.audio = {local("a.m4a"), served("/store/slow.m4a")};
    const auto downloading = run(remote, MeetingMediaExport::Kind::audio, destination, duringDownload);
    ASSERT_FALSE(downloading);
    EXPECT_EQ(downloading.error().error, MeetingMediaExport::ExportError::cancelled);
    EXPECT_EQ(fileBytes(destination), QByteArray("the earlier export"));
    expectNothingLeft();

    // Cancelled before the composing reads its first packet.
    CancelToken beforeComposing;
    beforeComposing.cancel();
    MeetingPlayback localOnly;
    localOnly.audio = {local("a.m4a")};
    const auto composing = run(localOnly, MeetingMediaExport::Kind::audio, destination, beforeComposing);
    ASSERT_FALSE(composing);
    EXPECT_EQ(composing.error().error, MeetingMediaExport::ExportError::cancelled);
    // The file was not rewritten between the two halves, so this covers both cancellations.
    EXPECT_EQ(fileBytes(destination), QByteArray("the earlier export"));
    expectNothingLeft();
}

TEST_F(MeetingMediaExportTest, ASuccessfulExportReplacesAnExistingFile)
{
    ASSERT_TRUE(writeAudioPart(media("a.m4a"), 1.0));
    const QString destination = out("meeting.m4a");
    QFile existing(destination);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the earlier export");
    existing.close();
    MeetingPlayback playback;
    playback.audio = {local("a.m4a")};

    ASSERT_TRUE(run(playback, MeetingMediaExport::Kind::audio, destination));

    const std::optional<ExportedFile> file = readExported(destination);
    // The earlier content is plain text, so opening the file as media with one audio stream proves
    // that it was replaced.
    ASSERT_TRUE(file);
    EXPECT_EQ(file->audioStreams, 1);
    expectNothingLeft();
}

} // namespace
