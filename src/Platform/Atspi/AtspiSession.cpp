/*
 * Finds the focused object through libatspi and returns its description or its selected text. Both
 * public reads go through findFocused(), which walks from the desktop to the applications, to
 * their active windows and down each window's tree, spending one shared node budget. ObjectRef
 * releases each object reference on every way out, and failed() clears the error after each call
 * so that the next can reuse the variable.
 */
#include "Platform/Atspi/AtspiSession.h"

#include "Platform/Atspi/AtspiAccessibility.h"

#include <QLoggingCategory>

#include <atspi/atspi.h>

Q_LOGGING_CATEGORY(lcAtspi, "kestro.Accessibility", QtInfoMsg)

namespace {

// Owns one GObject reference.
struct ObjectRef
{
    explicit ObjectRef(gpointer object = nullptr) : m_object(object) {}
    ~ObjectRef()
    {
        if (m_object) {
            g_object_unref(m_object);
        }
    }
    ObjectRef(const ObjectRef&) = delete;
    ObjectRef& operator=(const ObjectRef&) = delete;

    gpointer release()
    {
        gpointer object = m_object;
        m_object = nullptr;
        return object;
    }

    gpointer m_object;
};

// Copies the text before freeing it. Null is fine: it gives a null QString, and g_free() ignores
// it.
QString takeString(gchar* text)
{
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// Takes the pointer by reference because it resets it to null, which GLib requires of an error
// variable before the next call.
bool failed(GError*& error)
{
    if (!error) {
        return false;
    }
    qCDebug(lcAtspi) << "AT-SPI call failed:" << error->message;
    g_clear_error(&error);
    return true;
}

} // namespace

AtspiSession& AtspiSession::onThisThread()
{
    // Built on a thread's first call, so atspi_init() runs on that thread.
    thread_local AtspiSession session;
    return session;
}

AtspiSession::AtspiSession()
{
    const int status = atspi_init();
    // 1 means the library was already initialised, which is as good as 0.
    m_initialised = status == 0 || status == 1;
    if (!m_initialised) {
        qCWarning(lcAtspi) << "AT-SPI could not be initialised, status" << status;
        return;
    }
    // The second figure is the longer wait granted to an application that is still starting up.
    atspi_set_timeout(AtspiAccessibility::kCallTimeoutMs, AtspiAccessibility::kCallTimeoutMs * 2);
}

// A state set that cannot be had counts as the state being absent.
bool AtspiSession::hasState(AtspiAccessible* object, int state)
{
    ObjectRef states(atspi_accessible_get_state_set(object));
    return states.m_object &&
           atspi_state_set_contains(ATSPI_STATE_SET(states.m_object), AtspiStateType(state));
}

// Depth-first search that returns a new reference. The focus is tested before visibility, so a
// focused object counts even when it is not showing, while the children of a hidden one are
// skipped.
AtspiAccessible* AtspiSession::findFocusedBelow(AtspiAccessible* root, int& budget)
{
    // The budget is shared by reference across the whole search. With 1 left, this object is still
    // examined, but the loop below then asks for no children.
    if (--budget < 0) {
        return nullptr;
    }
    if (hasState(root, ATSPI_STATE_FOCUSED)) {
        // The caller's ObjectRef drops its own reference on return, so the result needs one of its
        // own.
        return ATSPI_ACCESSIBLE(g_object_ref(root));
    }
    if (!hasState(root, ATSPI_STATE_SHOWING)) {
        return nullptr;
    }
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(root, &error);
    if (failed(error)) {
        return nullptr;
    }
    for (gint i = 0; i < count && budget > 0; ++i) {
        ObjectRef child(atspi_accessible_get_child_at_index(root, i, &error));
        if (failed(error) || !child.m_object) {
            continue;
        }
        if (AtspiAccessible* found = findFocusedBelow(ATSPI_ACCESSIBLE(child.m_object), budget)) {
            return found;
        }
    }
    return nullptr;
}

// Zero or less accepts every application. When a process is asked for, an application that does
// not report its own counts as another and is skipped.
bool AtspiSession::isOtherProcess(AtspiAccessible* application, qint64 processId)
{
    if (processId <= 0) {
        return false;
    }
    GError* error = nullptr;
    const guint applicationProcess = atspi_accessible_get_process_id(application, &error);
    return failed(error) || qint64(applicationProcess) != processId;
}

AtspiAccessible* AtspiSession::findFocused(qint64 processId) const
{
    if (!m_initialised) {
        return nullptr;
    }
    ObjectRef desktop(atspi_get_desktop(0));
    if (!desktop.m_object) {
        return nullptr;
    }
    AtspiAccessible* root = ATSPI_ACCESSIBLE(desktop.m_object);
    // Set on the desktop, the mask also applies to applications that have none of their own.
    atspi_accessible_set_cache_mask(root, ATSPI_CACHE_NONE);
    GError* error = nullptr;
    const gint applications = atspi_accessible_get_child_count(root, &error);
    if (failed(error)) {
        return nullptr;
    }
    // One budget covers all applications and windows, so the search can end with null before
    // reaching the last of them.
    int budget = AtspiAccessibility::kSearchNodeBudget;
    for (gint a = 0; a < applications && budget > 0; ++a) {
        ObjectRef application(atspi_accessible_get_child_at_index(root, a, &error));
        if (failed(error) || !application.m_object ||
            isOtherProcess(ATSPI_ACCESSIBLE(application.m_object), processId)) {
            continue;
        }
        const gint windows = atspi_accessible_get_child_count(ATSPI_ACCESSIBLE(application.m_object), &error);
        if (failed(error)) {
            continue;
        }
        for (gint w = 0; w < windows && budget > 0; ++w) {
            ObjectRef window(
                atspi_accessible_get_child_at_index(ATSPI_ACCESSIBLE(application.m_object), w, &error));
            // Inactive windows are passed over here without using up any budget.
            if (failed(error) || !window.m_object ||
                !hasState(ATSPI_ACCESSIBLE(window.m_object), ATSPI_STATE_ACTIVE)) {
                continue;
            }
            if (AtspiAccessible* found = findFocusedBelow(ATSPI_ACCESSIBLE(window.m_object), budget)) {
                return found;
            }
        }
    }
    return nullptr;
}

AccessibleObject AtspiSession::describe(AtspiAccessible* object)
{
    GError* error = nullptr;
    AccessibleObject described;
    described.name = takeString(atspi_accessible_get_name(object, &error));
    // Called only to log and clear the error; a failed call costs its own field and the rest are
    // still read.
    failed(error);
    described.role = takeString(atspi_accessible_get_role_name(object, &error));
    failed(error);
    described.processId = atspi_accessible_get_process_id(object, &error);
    failed(error);
    ObjectRef application(atspi_accessible_get_application(object, &error));
    if (!failed(error) && application.m_object) {
        described.applicationName =
            takeString(atspi_accessible_get_name(ATSPI_ACCESSIBLE(application.m_object), &error));
        failed(error);
    }
    return described;
}

std::optional<AccessibleObject> AtspiSession::focusedObject(qint64 processId) const
{
    ObjectRef focused(findFocused(processId));
    if (!focused.m_object) {
        return std::nullopt;
    }
    return describe(ATSPI_ACCESSIBLE(focused.m_object));
}

AccessibleSelection AtspiSession::focusedSelection(qint64 processId) const
{
    // Checked here as well because findFocused() returns null in this case too, which would be
    // reported as NoFocus.
    if (!m_initialised) {
        return {};
    }
    ObjectRef focused(findFocused(processId));
    if (!focused.m_object) {
        return {AccessibleSelection::Status::NoFocus, {}, {}};
    }
    AtspiAccessible* object = ATSPI_ACCESSIBLE(focused.m_object);
    // Starts as NotText with the object already described, so each later return carries the object
    // and only the status and text change.
    AccessibleSelection selection{AccessibleSelection::Status::NotText, describe(object), {}};
    ObjectRef text(atspi_accessible_get_text_iface(object));
    if (!text.m_object) {
        return selection;
    }
    AtspiText* textInterface = ATSPI_TEXT(text.m_object);
    GError* error = nullptr;
    const gint ranges = atspi_text_get_n_selections(textInterface, &error);
    if (failed(error)) {
        selection.status = AccessibleSelection::Status::Unavailable;
        return selection;
    }
    selection.status = AccessibleSelection::Status::Text;
    // Status Text with an empty text means a text object in which nothing is selected.
    if (ranges <= 0) {
        return selection;
    }
    AtspiRange* range = atspi_text_get_selection(textInterface, 0, &error);
    if (failed(error) || !range) {
        selection.status = AccessibleSelection::Status::Unavailable;
        return selection;
    }
    // The offsets are copied out because the range is freed before the text is fetched.
    const gint start = range->start_offset;
    const gint end = range->end_offset;
    g_free(range);
    selection.text = takeString(atspi_text_get_text(textInterface, start, end, &error));
    if (failed(error)) {
        selection.status = AccessibleSelection::Status::Unavailable;
        selection.text.clear();
    }
    return selection;
}
