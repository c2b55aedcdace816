#pragma once

#include "Platform/FFmpeg/ComposerDecoder.h"
#include "Platform/FFmpeg/ComposerLane.h"

#include <memory>
#include <optional>
#include <vector>

struct SwsContext;

// The video track of a movie whose pieces cannot be joined as they are (sizes or codecs that
// differ): every piece is decoded, placed frame by frame on the time line by the same rules as a
// copied piece (a frame that lies mostly behind what is already placed is dropped, so an
// overlapping piece loses exactly its head), scaled to the first piece's size and encoded again as
// H.264.
class ComposerVideoReencodeLane : public ComposerSource
{
public:
    static constexpr int kReencodeBitRate = 1500000;
    static constexpr int kReencodeKeyInterval = 60;

    static Result<std::unique_ptr<ComposerVideoReencodeLane>, QString>
    open(const std::vector<ComposerLane::Source>& sources);
    ~ComposerVideoReencodeLane() override;

    AVRational timeBase() const override;
    const AVCodecParameters* codecParameters() const override { return m_parameters; }
    const AVStream* orientationSource() const override;
    qint64 expectedLengthUs() const override;
    Result<bool, QString> next(AVPacket* packet) override;
    bool reencodes() const override { return true; }

private:
    struct Piece
    {
        std::unique_ptr<ComposerDecoder> decoder;
        std::optional<double> start;
    };

    ComposerVideoReencodeLane() = default;
    Result<void, QString> openEncoder(int width, int height);
    Result<void, QString> feed();
    Result<bool, QString> placeFrame(const Piece& piece);
    void beginPiece();

    std::vector<Piece> m_pieces;
    bool m_firstSourceKept = false;
    std::size_t m_current = 0;
    AVCodecContext* m_encoder = nullptr;
    AVCodecParameters* m_parameters = nullptr;
    AVFrame* m_decoded = nullptr;
    AVFrame* m_scaled = nullptr;
    SwsContext* m_scaler = nullptr;
    bool m_flushed = false;
    // Microseconds on the output's time line: the track's end when the piece began, the end so
    // far, and the current piece's shift.
    qint64 m_cursorUs = 0;
    qint64 m_endUs = 0;
    qint64 m_shiftUs = 0;
    bool m_pieceBegun = false;
    qint64 m_lastPts = AV_NOPTS_VALUE;
};
