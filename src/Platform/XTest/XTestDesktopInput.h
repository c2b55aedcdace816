#pragma once

#include "Platform/DesktopInput.h"
#include "Platform/X11/X11OnDemandConnection.h"
#include "Platform/XTest/XTestTextKeys.h"

#include <QList>

#include <functional>

#include <vector>

class SyntheticKeyLedger;

// DesktopInput over XTEST and the EWMH window properties on an X connection of its own, opened at
// its first use. Text is typed on the active layout's own keys, and a character the layout lacks on
// a spare key code mapped to it for the typing (XTestTextKeys), so it works under any layout without
// touching the clipboard. Every key it sends is recorded in the ledger first, so this application's
// key observer never takes it for the user's.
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
    qsizetype mapKeys(QStringView text) override;
    void typeMapped() override;
    void unmapKeys() override;
    std::chrono::milliseconds mappingSettle() const override;
    bool keysFreeLater() const override;
    QList<Window> windows() override;
    qint64 activeProcess() override;
    void activate(unsigned long window) override;
    void close(unsigned long window) override;
    unsigned long activeWindow() override;
    unsigned long topLevelOf(unsigned long window) override;

private:
    void key(unsigned int code, bool pressed);
    void releaseHeldModifiers();
    std::vector<unsigned long> frontToBack();
    unsigned long holding(unsigned long window, const std::function<bool(unsigned long)>& wanted);
    void sendWindowMessage(unsigned long window, const char* type, const long (&data)[5]);
    unsigned long atom(const char* name);
    // Whether a window of these types (_NET_WM_WINDOW_TYPE) is a panel, a dock or the desktop.
    bool isDesktopPart(const std::vector<unsigned long>& types);

    SyntheticKeyLedger* m_ledger = nullptr;
    X11OnDemandConnection m_connection;
    // Gives its spare keys back when it goes, before the connection closes.
    XTestTextKeys m_textKeys;
};
