#pragma once

#include "Platform/DesktopInput.h"
#include "Platform/X11/X11OnDemandConnection.h"

#include <QList>

#include <vector>

class SyntheticKeyLedger;

// DesktopInput over XTEST and the EWMH window properties on an X connection of its own, opened at
// its first use. Unicode
// text is typed by mapping a spare key code to each character's keysym in turn (and restoring
// it), so it works under any layout without touching the clipboard. Every key it sends is
// recorded in the ledger first, so this application's key observer never takes it for the user's.
class XTestDesktopInput : public DesktopInput
{
public:
    explicit XTestDesktopInput(SyntheticKeyLedger* ledger = nullptr);
    ~XTestDesktopInput() override;

    XTestDesktopInput(const XTestDesktopInput&) = delete;
    XTestDesktopInput& operator=(const XTestDesktopInput&) = delete;

    bool isAvailable() const override;
    void movePointer(QPoint position) override;
    void button(Button button, bool pressed) override;
    void wheel(int dy, int dx) override;
    bool pressKeys(const QList<unsigned long>& modifiers, unsigned long keysym) override;
    // At most this many distinct characters are mapped at a time.
    static constexpr int kChunk = 16;
    qsizetype mapKeys(QStringView text) override;
    void typeMapped() override;
    void unmapKeys() override;
    std::chrono::milliseconds mappingSettle() const override;
    QList<Window> windows() override;
    qint64 activeProcess() override;
    void activate(unsigned long window) override;
    void close(unsigned long window) override;
    unsigned long activeWindow() override;

private:
    void key(unsigned int code, bool pressed);
    void releaseHeldModifiers();
    // Key codes with no symbol, which typing maps to the characters it needs for a moment.
    QList<unsigned int> spareKeyCodes();
    void remap(unsigned int code, unsigned long keysym);
    std::vector<unsigned long> frontToBack();
    void sendWindowMessage(unsigned long window, const char* type, const long (&data)[5]);
    unsigned long atom(const char* name);

    SyntheticKeyLedger* m_ledger = nullptr;
    X11OnDemandConnection m_connection;
    // The keys mapKeys() gave the characters, in typing order, and the spare keys it changed.
    QList<unsigned int> m_mappedKeys;
    QList<unsigned int> m_changedKeys;
};
