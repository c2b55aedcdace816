#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

typedef struct _AtspiAccessible AtspiAccessible;

// Reads the text of another application's editable text field over the session's accessibility
// bus, as a screen reader would: the first editable text object in the tree of the application
// with the given process id (with readOnlyToo, the first text field, as an address to copy). Used
// on the test's main thread only.
class AccessibleTextReader
{
public:
    explicit AccessibleTextReader(qint64 processId, bool readOnlyToo = false);
    ~AccessibleTextReader();
    AccessibleTextReader(const AccessibleTextReader&) = delete;
    AccessibleTextReader& operator=(const AccessibleTextReader&) = delete;

    // The field's whole text; nothing while the application or its field is not on the bus.
    std::optional<QString> text();

private:
    AtspiAccessible* findField() const;

    qint64 m_processId;
    bool m_readOnlyToo;
    AtspiAccessible* m_field = nullptr;
};
