#pragma once

#include "Platform/AudioPartsPlayer.h"

#include <QHash>
#include <QStringList>

// A parts player driven by hand: it records what it is asked, holds the position it is told and
// ends a part when the test says so.
class FakeAudioPartsPlayer : public AudioPartsPlayer
{
public:
    explicit FakeAudioPartsPlayer(int partCount);

    void queueFrom(int part) override;
    void seek(double seconds) override;
    void play(double rate) override;
    void setRate(double rate) override;
    void pause() override;
    std::optional<int> currentPart() const override { return m_part; }
    double currentTime() const override { return m_seconds; }
    void setEndHandler(EndHandler handler) override { m_onEnd = std::move(handler); }

    // The test's hand: the position heard, and the end of the current part.
    void hear(double seconds) { m_seconds = seconds; }
    void endPart();

    QStringList calls;
    double rate = 0;
    bool playing = false;

private:
    int m_partCount = 0;
    std::optional<int> m_part;
    double m_seconds = 0;
    EndHandler m_onEnd;
};

// Hands out fake players and measures parts from a table (an address it does not know cannot be
// measured).
class FakeAudioPartsPlayerFactory : public AudioPartsPlayerFactory
{
public:
    std::optional<QString> unavailable() const override { return missing; }
    std::optional<double> measure(const QUrl& part) const override;
    std::unique_ptr<AudioPartsPlayer> create(const QList<QUrl>& parts, const QList<double>& lengths) override;

    QHash<QUrl, double> lengths;
    // Why nothing can be played, as a factory whose module is missing says.
    std::optional<QString> missing;
    // How long each measuring takes, so a test can start another load meanwhile.
    int measureDelayMs = 0;
    // The player made last; owned by the clock.
    FakeAudioPartsPlayer* player = nullptr;
    int created = 0;
};
