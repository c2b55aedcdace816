/*
 * Finds one text field of another process through AT-SPI and returns what it holds. text() calls
 * findField() only while no field is held; findField() picks the process's entry among the
 * desktop's children and lets findBelow() walk its tree, testing each object with isTextField().
 * The field found is kept until destruction, so later calls read it without another search.
 * References are counted by hand: whatever a libatspi getter hands over here is unreferenced once
 * it is no longer needed.
 */
#include "AccessibleTextReader.h"

#include <vector>

// Last: libatspi's GLib headers define macros the Qt headers above must not see.
#include <atspi/atspi.h>

namespace {

// How many objects of one tree are looked at, at most: an editor's tree is small.
constexpr int kVisitBudget = 2000;

// GLib wants the error pointer null on entry, so each checked call gets a fresh slot, and an error
// that was set is freed on every way out of the scope.
struct ErrorSlot
{
    ~ErrorSlot()
    {
        if (error) {
            g_error_free(error);
        }
    }
    GError* error = nullptr;
};

bool isTextField(AtspiAccessible* object, bool readOnlyToo)
{
    ErrorSlot slot;
    if (atspi_accessible_get_role(object, &slot.error) != ATSPI_ROLE_TEXT || slot.error) {
        return false;
    }
    AtspiStateSet* states = atspi_accessible_get_state_set(object);
    const bool editable = states && atspi_state_set_contains(states, ATSPI_STATE_EDITABLE);
    if (states) {
        g_object_unref(states);
    }
    // The interface is fetched only to learn whether it exists, so its reference is dropped at
    // once and the pointer is then just compared with null.
    AtspiText* text = atspi_accessible_get_text_iface(object);
    if (text) {
        g_object_unref(text);
    }
    return (editable || readOnlyToo) && text;
}

// The first text field below `root`, depth first (a new reference), or null.
AtspiAccessible* findBelow(AtspiAccessible* root, bool readOnlyToo, int& budget)
{
    // Every entry in the list owns one reference. The root gets an extra one, so the caller still
    // owns its own afterwards.
    std::vector<AtspiAccessible*> pending{static_cast<AtspiAccessible*>(g_object_ref(root))};
    AtspiAccessible* found = nullptr;
    while (!pending.empty() && !found && budget-- > 0) {
        AtspiAccessible* object = pending.back();
        pending.pop_back();
        if (isTextField(object, readOnlyToo)) {
            // The object has already left the list, so the clean-up below does not release it and
            // its reference passes to the caller.
            found = object;
            break;
        }
        ErrorSlot slot;
        const gint count = atspi_accessible_get_child_count(object, &slot.error);
        // Children are pushed last to first because the list is popped from its end: with three
        // children, 2, 1, 0 go in and 0 is visited next, followed by its own subtree.
        for (gint index = count - 1; index >= 0 && !slot.error; --index) {
            if (AtspiAccessible* child = atspi_accessible_get_child_at_index(object, index, nullptr)) {
                pending.push_back(child);
            }
        }
        g_object_unref(object);
    }
    for (AtspiAccessible* object : pending) {
        g_object_unref(object);
    }
    return found;
}

} // namespace

AccessibleTextReader::AccessibleTextReader(qint64 processId, bool readOnlyToo)
    : m_processId(processId), m_readOnlyToo(readOnlyToo)
{
    atspi_init();
}

AccessibleTextReader::~AccessibleTextReader()
{
    if (m_field) {
        g_object_unref(m_field);
    }
}

std::optional<QString> AccessibleTextReader::text()
{
    if (!m_field) {
        m_field = findField();
    }
    if (!m_field) {
        return std::nullopt;
    }
    AtspiText* text = atspi_accessible_get_text_iface(m_field);
    if (!text) {
        return std::nullopt;
    }
    ErrorSlot slot;
    // The range from 0 to -1 means everything up to the end of the text.
    gchar* characters = atspi_text_get_text(text, 0, -1, &slot.error);
    g_object_unref(text);
    if (slot.error || !characters) {
        g_free(characters);
        return std::nullopt;
    }
    const QString read = QString::fromUtf8(characters);
    g_free(characters);
    return read;
}

AtspiAccessible* AccessibleTextReader::findField() const
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop) {
        return nullptr;
    }
    AtspiAccessible* found = nullptr;
    const gint count = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint index = 0; index < count && !found; ++index) {
        AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, index, nullptr);
        if (!application) {
            continue;
        }
        ErrorSlot slot;
        // The error is tested after the call has filled it in, so a failed query cannot match by
        // its return value.
        if (qint64(atspi_accessible_get_process_id(application, &slot.error)) == m_processId && !slot.error) {
            int budget = kVisitBudget;
            found = findBelow(application, m_readOnlyToo, budget);
        }
        g_object_unref(application);
    }
    g_object_unref(desktop);
    return found;
}
