/*
 * Works out from a keymap which key, with which modifier keys held, gives each keysym and
 * character. fromKeymap() walks the keys in rising order and has the Builder collect the ways to
 * each symbol, keeping the best one; the lookups afterwards only read the finished tables. A way
 * is accepted only after a simulated key state has confirmed it, so a table entry is what a
 * compositor with the same keymap and layout would read. Keys outside a PC keyboard's range are
 * skipped, since the virtual keyboard cannot send them.
 */
#include "Platform/Wayland/XkbKeyLayout.h"

#include "Platform/VirtualKeyboard.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>

namespace {

// Linux input key codes are XKB key codes less this.
constexpr xkb_keycode_t kEvdevOffset = 8;
constexpr xkb_layout_index_t kFirstLayout = 0;
// More ways to reach one level than any key type has.
constexpr std::size_t kMaxMasks = 16;

// The kernel gives this code to no key; the keymaps put a stand-in of their level-three modifier
// there (<LVL3>), which no keyboard sends.
constexpr quint16 kUnassignedKey = 84;

using Keymap = std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>;
using State = std::unique_ptr<xkb_state, decltype(&xkb_state_unref)>;

// Each trial gets its own state, so nothing pressed or locked in one shows in the next.
State freshState(xkb_keymap* keymap)
{
    return State(xkb_state_new(keymap), &xkb_state_unref);
}

// A key whose press alone sets modifiers in a layout, held while it is down only: no latch, no
// lock, no other layout.
struct ModifierKey
{
    xkb_keycode_t code = 0;
    xkb_mod_mask_t sets = 0;
};

// The keys of the first layout a virtual keyboard has: a PC keyboard's.
bool isKeyboardKey(xkb_keycode_t code)
{
    // The subtraction wraps for codes under 8, which the first test below rules out. XKB code 54
    // is key 46.
    const xkb_keycode_t key = code - kEvdevOffset;
    return code >= kEvdevOffset && key != 0 && key <= VirtualKeyboard::kLastKey && key != kUnassignedKey;
}

QList<ModifierKey> modifierKeys(xkb_keymap* keymap, xkb_layout_index_t layout)
{
    QList<ModifierKey> keys;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap);
         ++code) {
        if (!isKeyboardKey(code)) {
            continue;
        }
        // The keymap is asked by trial: the key is pressed in a fresh state and the modifiers it
        // holds down are read. Shift passes; Caps Lock also locks its modifier and is left out, as
        // is a key that switches the layout.
        const State state = freshState(keymap);
        xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, layout);
        xkb_state_update_key(state.get(), code, XKB_KEY_DOWN);
        const xkb_mod_mask_t sets = xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_DEPRESSED);
        if (sets == 0 ||
            xkb_state_serialize_mods(
                state.get(), xkb_state_component(XKB_STATE_MODS_LATCHED | XKB_STATE_MODS_LOCKED)) != 0 ||
            xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE) != layout) {
            continue;
        }
        keys.append({code, sets});
    }
    return keys;
}

// The modifier keys that together set exactly the mask, in the order of preference.
std::optional<QList<quint16>> holders(const QList<ModifierKey>& keys, xkb_mod_mask_t mask)
{
    QList<quint16> held;
    xkb_mod_mask_t covered = 0;
    for (const ModifierKey& key : keys) {
        if (covered == mask) {
            break;
        }
        // Skips a key that would set a modifier outside the mask or add none. For a mask of 0x81,
        // with keys 42 and 54 both setting 0x1 and key 100 setting 0x80, 42 is taken, 54 adds
        // nothing and 100 completes it: 42 and 100 are held. A mask of 0 needs no key and gives an
        // empty list, which differs from no answer.
        if ((key.sets & ~mask) != 0 || (key.sets & ~covered) == 0) {
            continue;
        }
        held.append(quint16(key.code - kEvdevOffset));
        covered |= key.sets;
    }
    return covered == mask ? std::optional(held) : std::nullopt;
}

// Whether the key gives the level of the layout with the modifier keys held, as the compositor's
// state reads it with that layout selected.
bool reaches(xkb_keymap* keymap, xkb_keycode_t code, xkb_layout_index_t layout, xkb_level_index_t level,
             const QList<quint16>& held)
{
    const State state = freshState(keymap);
    xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, layout);
    for (const quint16 modifier : held) {
        xkb_state_update_key(state.get(), modifier + kEvdevOffset, XKB_KEY_DOWN);
    }
    // A key with fewer layouts than the selected one is read in another of its own; the first
    // comparison turns that down.
    return xkb_state_key_get_layout(state.get(), code) == layout &&
           xkb_state_key_get_level(state.get(), code, layout) == level;
}

// The character a keysym types by itself; 0 for function, keypad and dead keys (a keypad key
// types something else in a terminal's keypad mode) and control characters.
char32_t typedCharacter(xkb_keysym_t keysym)
{
    // Return and Tab lie in this range too, which is why character() finds them by keysym.
    if (keysym >= 0xfe00 && keysym <= 0xffff) {
        return 0;
    }
    const char32_t character = xkb_keysym_to_utf32(keysym);
    // Space (0x20) and the no-break space (0xa0) are the first characters kept after the two
    // control ranges.
    const bool control = character < 0x20 || (character >= 0x7f && character < 0xa0);
    return control ? 0 : character;
}

} // namespace

struct XkbKeyLayout::Builder
{
    // A candidate keystroke with the level it reaches. The level serves the ranking only and is
    // not copied into the finished tables.
    struct Ranked
    {
        Keystroke stroke;
        xkb_level_index_t level = 0;

        // The first layout before later ones, then the lowest level, then the fewest modifier keys.
        bool betterThan(const Ranked& other) const
        {
            if (stroke.layout != other.stroke.layout) {
                return stroke.layout < other.stroke.layout;
            }
            if (level != other.level) {
                return level < other.level;
            }
            return stroke.modifiers.size() < other.stroke.modifiers.size();
        }
    };

    explicit Builder(xkb_keymap* keymap) : keymap(keymap) {}

    // The layout's modifier keys, found once.
    const QList<ModifierKey>& modifiersOf(xkb_layout_index_t layout)
    {
        // The reference points into the hash and holds until another layout is inserted, so
        // callers should not keep it across calls.
        const auto found = modifiers.constFind(layout);
        return found != modifiers.constEnd() ? *found
                                             : *modifiers.insert(layout, modifierKeys(keymap, layout));
    }

    static void offer(QHash<quint32, Ranked>& ways, quint32 key, const Ranked& way)
    {
        const auto held = ways.constFind(key);
        // A tie keeps the way already there, which is the one on the lower key code. A sign on key
        // 5 at level 1 gives way to the same sign on key 9 at level 0 of the same layout, though
        // key 9 is offered later.
        if (held == ways.constEnd() || way.betterThan(*held)) {
            ways.insert(key, way);
        }
    }

    // The modifier keys that reach the level of the key's layout with the fewest keys.
    std::optional<QList<quint16>> heldFor(xkb_keycode_t code, xkb_layout_index_t layout,
                                          xkb_level_index_t level)
    {
        const QList<ModifierKey>& keys = modifiersOf(layout);
        xkb_mod_mask_t masks[kMaxMasks];
        // A level can have several masks: a letter's capital is commonly reached by Shift or by
        // Lock. No key in the list holds Lock, so holders() has no answer for that mask and Shift
        // remains.
        const std::size_t count =
            xkb_keymap_key_get_mods_for_level(keymap, code, layout, level, masks, kMaxMasks);
        std::optional<QList<quint16>> best;
        for (std::size_t i = 0; i < count; ++i) {
            const std::optional<QList<quint16>> held = holders(keys, masks[i]);
            // The size is compared first, so the simulation runs only for a shorter way; among
            // equals the first stays.
            if (held && (!best || held->size() < best->size()) &&
                reaches(keymap, code, layout, level, *held)) {
                best = held;
            }
        }
        // A first level no key type lists needs no modifier.
        if (!best && level == 0 && reaches(keymap, code, layout, level, {})) {
            best = QList<quint16>();
        }
        return best;
    }

    void addLayout(xkb_keycode_t code, xkb_layout_index_t layout)
    {
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, code, layout);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, code, layout, level, &syms);
            if (count <= 0) {
                continue;
            }
            const std::optional<QList<quint16>> held = heldFor(code, layout, level);
            // A level that only a lock or a missing modifier reaches cannot be typed, so its
            // symbols are not offered.
            if (!held) {
                continue;
            }
            const Ranked way{{quint16(code - kEvdevOffset), *held, quint32(layout)}, level};
            for (int i = 0; i < count; ++i) {
                offer(keysyms, syms[i], way);
                // Function and keypad keys stay reachable by keysym, but not as characters of a
                // text.
                if (const char32_t character = typedCharacter(syms[i])) {
                    offer(characters, character, way);
                }
            }
        }
    }

    void addOtherLayouts(xkb_keycode_t code)
    {
        const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, code);
        // Starts after the first layout and looks at level 0 only, as the key is meant to be
        // pressed without modifiers of its own. With a Russian layout first and a US one second, c
        // is found on XKB code 54 and stored as key 46. The first key found for a symbol stays.
        for (xkb_layout_index_t layout = kFirstLayout + 1; layout < layouts; ++layout) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, code, layout, 0, &syms);
            for (int i = 0; i < count; ++i) {
                if (!otherLayouts.contains(syms[i])) {
                    otherLayouts.insert(syms[i], quint16(code - kEvdevOffset));
                }
            }
        }
    }

    xkb_keymap* keymap;
    QHash<xkb_layout_index_t, QList<ModifierKey>> modifiers;
    QHash<quint32, Ranked> keysyms;
    QHash<quint32, Ranked> characters;
    QHash<quint32, quint16> otherLayouts;
};

std::optional<XkbKeyLayout> XkbKeyLayout::fromKeymap(const QByteArray& text, Layouts layouts)
{
    // Without include paths and names from the environment, the text is compiled as it stands and
    // has to be a complete keymap.
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(
            xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)),
        &xkb_context_unref);
    if (!context) {
        return std::nullopt;
    }
    const Keymap keymap(xkb_keymap_new_from_buffer(context.get(), text.constData(), std::size_t(text.size()),
                                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS),
                        &xkb_keymap_unref);
    if (!keymap) {
        return std::nullopt;
    }
    Builder builder(keymap.get());
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap.get());
         code <= xkb_keymap_max_keycode(keymap.get()); ++code) {
        if (!isKeyboardKey(code)) {
            continue;
        }
        // The bound is exclusive: 1 limits the walk to layout 0, while Any goes through all the
        // layouts this key has. A key may have fewer than its neighbours, so the number is asked
        // for each.
        const xkb_layout_index_t typed =
            layouts == Layouts::Any ? xkb_keymap_num_layouts_for_key(keymap.get(), code) : kFirstLayout + 1;
        for (xkb_layout_index_t layout = kFirstLayout; layout < typed; ++layout) {
            builder.addLayout(code, layout);
        }
        builder.addOtherLayouts(code);
    }
    // The keystrokes are copied out, so the result needs neither the keymap nor the context, which
    // are freed on return.
    XkbKeyLayout layout;
    for (auto it = builder.keysyms.cbegin(); it != builder.keysyms.cend(); ++it) {
        layout.m_keysyms.insert(it.key(), it->stroke);
    }
    for (auto it = builder.characters.cbegin(); it != builder.characters.cend(); ++it) {
        layout.m_characters.insert(char32_t(it.key()), it->stroke);
    }
    layout.m_otherLayouts = builder.otherLayouts;
    return layout;
}

std::optional<XkbKeyLayout::Keystroke> XkbKeyLayout::keystroke(quint32 keysym) const
{
    const auto found = m_keysyms.constFind(keysym);
    return found == m_keysyms.constEnd() ? std::nullopt : std::optional(*found);
}

std::optional<XkbKeyLayout::Keystroke> XkbKeyLayout::character(char32_t character) const
{
    // A line break and a tab are typed with their keys, as typedCharacter() gives no character for
    // either.
    if (character == U'\n') {
        return keystroke(XKB_KEY_Return);
    }
    if (character == U'\t') {
        return keystroke(XKB_KEY_Tab);
    }
    const auto found = m_characters.constFind(character);
    return found == m_characters.constEnd() ? std::nullopt : std::optional(*found);
}

std::optional<XkbKeyLayout::Keystroke> XkbKeyLayout::shortcutKey(quint32 keysym) const
{
    // The layout's own keystroke goes first, with the modifiers it needs; a key from another
    // layout is the last resort and brings none.
    if (const std::optional<Keystroke> stroke = keystroke(keysym)) {
        return stroke;
    }
    const auto found = m_otherLayouts.constFind(keysym);
    return found == m_otherLayouts.constEnd() ? std::nullopt : std::optional(Keystroke{*found, {}});
}

QByteArray XkbKeyLayout::defaultKeymap()
{
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref);
    if (!context) {
        return {};
    }
    // Null names ask the library for its defaults, which the environment may set, as this context
    // does not ignore it.
    const Keymap keymap(xkb_keymap_new_from_names(context.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS),
                        &xkb_keymap_unref);
    if (!keymap) {
        return {};
    }
    // The library allocates the string with malloc, so it is released with free() after the copy.
    // A failure at any step gives an empty array.
    const std::unique_ptr<char, decltype(&std::free)> text(
        xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
    return text ? QByteArray(text.get()) : QByteArray();
}
