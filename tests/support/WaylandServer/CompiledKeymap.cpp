/*
 * Compiles a keymap from rule names and returns its text, holding each libxkbcommon object in a
 * smart pointer so that an early return releases what was already made.
 */
#include "CompiledKeymap.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <memory>

QByteArray compiledKeymap(const char* layouts, const char* variants, const char* options)
{
    // The XKB_DEFAULT_ environment variables are ignored, so they cannot alter the result.
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), &xkb_context_unref);
    if (!context) {
        return {};
    }
    const xkb_rule_names names{"evdev", "pc105", layouts, variants, options};
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS), &xkb_keymap_unref);
    if (!keymap) {
        return {};
    }
    // The string is allocated with malloc for the caller, hence std::free.
    const std::unique_ptr<char, decltype(&std::free)> text(
        xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
    return text ? QByteArray(text.get()) : QByteArray();
}
