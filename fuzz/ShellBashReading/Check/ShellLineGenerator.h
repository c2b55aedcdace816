#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <random>

// Command lines made of the pieces agents write and the ones that read differently to bash and to
// a hurried reader: quotes and the characters glued to them, carriage returns, continuations,
// arithmetic, descriptors in other scripts' digits, the redirection operators, links made and
// written through, options that read files. "<scratch>" and "<home>" stand for the sandbox's
// folders. The choices come from a seeded generator (the test) or from the fuzzer's bytes.
class ShellLineChoices
{
public:
    virtual ~ShellLineChoices() = default;
    // A number below `count` (which is at least 1).
    virtual size_t pick(size_t count) = 0;
};

class SeededChoices final : public ShellLineChoices
{
public:
    explicit SeededChoices(uint32_t seed) : m_engine(seed) {}
    size_t pick(size_t count) override
    {
        return std::uniform_int_distribution<size_t>(0, count - 1)(m_engine);
    }

private:
    std::mt19937 m_engine;
};

// Each byte makes one choice; past the last byte every choice is the first.
class ByteChoices final : public ShellLineChoices
{
public:
    explicit ByteChoices(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    size_t pick(size_t count) override
    {
        if (m_next >= m_bytes.size()) {
            return 0;
        }
        return static_cast<uint8_t>(m_bytes.at(m_next++)) % count;
    }
    bool exhausted() const { return m_next >= m_bytes.size(); }

private:
    QByteArray m_bytes;
    qsizetype m_next = 0;
};

namespace ShellLineGenerator {

QString line(ShellLineChoices& choices);

} // namespace ShellLineGenerator
