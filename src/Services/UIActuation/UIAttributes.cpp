/*
 * Translates AT-SPI role names and states into AX-style roles, and element values into short text.
 * The role table is the base: roleOf looks a name up, and its overload for facts refines the
 * result with the element's states, which valueText builds on. isSecret and hasTextValue expect
 * the AT-SPI name, while the other role tests expect the translated one, so the two kinds of name
 * must not be mixed. The only shared state is constant tables, each built on first use.
 */
#include "Services/UIActuation/UIAttributes.h"

#include "Core/Base/GraphemeCount.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace UIAttributes {

namespace {

// Each entry holds a role and a subrole, left empty where there is none. Keys match exactly, case
// included. The table is built once, on the first call, which C++ makes safe across threads, and
// is only read afterwards.
const QHash<QString, Role>& roleTable()
{
    static const QHash<QString, Role> table = {
        {QStringLiteral("push button"), {QStringLiteral("AXButton"), {}}},
        {QStringLiteral("button"), {QStringLiteral("AXButton"), {}}},
        {QStringLiteral("toggle button"), {QStringLiteral("AXCheckBox"), QStringLiteral("AXToggle")}},
        {QStringLiteral("check box"), {QStringLiteral("AXCheckBox"), {}}},
        {QStringLiteral("radio button"), {QStringLiteral("AXRadioButton"), {}}},
        {QStringLiteral("password text"),
         {QStringLiteral("AXTextField"), QStringLiteral("AXSecureTextField")}},
        {QStringLiteral("entry"), {QStringLiteral("AXTextField"), {}}},
        {QStringLiteral("text"), {QStringLiteral("AXTextArea"), {}}},
        {QStringLiteral("terminal"), {QStringLiteral("AXTextArea"), {}}},
        {QStringLiteral("table row"), {QStringLiteral("AXRow"), {}}},
        {QStringLiteral("list item"), {QStringLiteral("AXRow"), {}}},
        {QStringLiteral("tree item"), {QStringLiteral("AXRow"), QStringLiteral("AXOutlineRow")}},
        {QStringLiteral("table cell"), {QStringLiteral("AXCell"), {}}},
        // A column's header sorts the table when clicked; a row's header is the cell that names it.
        {QStringLiteral("column header"), {QStringLiteral("AXButton"), QStringLiteral("AXSortButton")}},
        {QStringLiteral("table column header"), {QStringLiteral("AXButton"), QStringLiteral("AXSortButton")}},
        {QStringLiteral("row header"), {QStringLiteral("AXCell"), {}}},
        {QStringLiteral("table row header"), {QStringLiteral("AXCell"), {}}},
        {QStringLiteral("page tab"), {QStringLiteral("AXRadioButton"), QStringLiteral("AXTabButton")}},
        {QStringLiteral("page tab list"), {QStringLiteral("AXTabGroup"), {}}},
        {QStringLiteral("frame"), {QStringLiteral("AXWindow"), {}}},
        {QStringLiteral("window"), {QStringLiteral("AXWindow"), {}}},
        {QStringLiteral("dialog"), {QStringLiteral("AXDialog"), {}}},
        {QStringLiteral("alert"), {QStringLiteral("AXDialog"), {}}},
        {QStringLiteral("file chooser"), {QStringLiteral("AXDialog"), {}}},
        {QStringLiteral("menu bar"), {QStringLiteral("AXMenuBar"), {}}},
        {QStringLiteral("menu"), {QStringLiteral("AXMenu"), {}}},
        {QStringLiteral("popup menu"), {QStringLiteral("AXMenu"), {}}},
        {QStringLiteral("menu item"), {QStringLiteral("AXMenuItem"), {}}},
        {QStringLiteral("check menu item"), {QStringLiteral("AXMenuItem"), {}}},
        {QStringLiteral("radio menu item"), {QStringLiteral("AXMenuItem"), {}}},
        {QStringLiteral("label"), {QStringLiteral("AXStaticText"), {}}},
        {QStringLiteral("static"), {QStringLiteral("AXStaticText"), {}}},
        {QStringLiteral("heading"), {QStringLiteral("AXHeading"), {}}},
        {QStringLiteral("image"), {QStringLiteral("AXImage"), {}}},
        {QStringLiteral("icon"), {QStringLiteral("AXImage"), {}}},
        {QStringLiteral("link"), {QStringLiteral("AXLink"), {}}},
        {QStringLiteral("slider"), {QStringLiteral("AXSlider"), {}}},
        {QStringLiteral("spin button"), {QStringLiteral("AXIncrementor"), {}}},
        {QStringLiteral("combo box"), {QStringLiteral("AXComboBox"), {}}},
        {QStringLiteral("scroll pane"), {QStringLiteral("AXScrollArea"), {}}},
        {QStringLiteral("document web"), {QStringLiteral("AXWebArea"), {}}},
        {QStringLiteral("list"), {QStringLiteral("AXList"), {}}},
        {QStringLiteral("list box"), {QStringLiteral("AXList"), {}}},
        {QStringLiteral("table"), {QStringLiteral("AXTable"), {}}},
        {QStringLiteral("tree table"), {QStringLiteral("AXOutline"), {}}},
        {QStringLiteral("tree"), {QStringLiteral("AXOutline"), {}}},
        {QStringLiteral("tool bar"), {QStringLiteral("AXToolbar"), {}}},
        {QStringLiteral("progress bar"), {QStringLiteral("AXProgressIndicator"), {}}},
        {QStringLiteral("level bar"), {QStringLiteral("AXLevelIndicator"), {}}},
        {QStringLiteral("application"), {QStringLiteral("AXApplication"), {}}},
        {QStringLiteral("panel"), {QStringLiteral("AXGroup"), {}}},
        {QStringLiteral("filler"), {QStringLiteral("AXGroup"), {}}},
        {QStringLiteral("paragraph"), {QStringLiteral("AXStaticText"), {}}},
    };
    return table;
}

} // namespace

// A name the table lacks becomes AXUnknown, so callers always get a role that is not empty.
Role roleOf(const QString& atspiRoleName)
{
    return roleTable().value(atspiRoleName, Role{QStringLiteral("AXUnknown"), {}});
}

// Decides between a text area and a single-line field, which the role name alone cannot tell.
Role roleOf(const AccessibleTree::ElementFacts& facts)
{
    Role role = roleOf(facts.roleName);
    // Toolkits call both "text"; Qt marks neither kind, GTK marks both.
    if (role.role == QLatin1String("AXTextArea") &&
        (facts.states.has(AccessibleState::SingleLine) || !facts.states.has(AccessibleState::MultiLine))) {
        // Only an element marked multi-line and not single-line stays a text area; one with
        // neither mark becomes a field. The test is on the translated role, so "terminal" is
        // covered as well as "text".
        role.role = QStringLiteral("AXTextField");
    }
    return role;
}

// Takes the AT-SPI name: after translation, a password field has the same role as an ordinary
// entry and differs only in its subrole.
bool isSecret(const QString& atspiRoleName)
{
    return atspiRoleName == QLatin1String("password text");
}

// "password text" is not among these names, so a password field answers false.
bool hasTextValue(const QString& atspiRoleName)
{
    return atspiRoleName == QLatin1String("entry") || atspiRoleName == QLatin1String("text") ||
           atspiRoleName == QLatin1String("terminal") || atspiRoleName == QLatin1String("combo box");
}

// Drops the characters U+E000 to U+F8FF, the private use area where icon fonts keep their glyphs,
// then trims. The order matters: in an icon followed by " Save", the space is at the edge only
// once the icon is gone. Text made up of icons and spaces gives nothing rather than an empty
// string.
std::optional<QString> clean(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        // Works on UTF-16 units. Surrogates lie below 0xE000, so characters outside the basic
        // plane, such as emoji, pass whole.
        if (c.unicode() < 0xE000 || c.unicode() > 0xF8FF) {
            kept.append(c);
        }
    }
    kept = kept.trimmed();
    return kept.isEmpty() ? std::nullopt : std::optional<QString>(kept);
}

QString number(double value)
{
    // Infinity is answered as "nan" too.
    if (!std::isfinite(value)) {
        return QStringLiteral("nan");
    }
    // The bound keeps the cast within the range of long long, and whole numbers below it are exact
    // in a double. So 3.0 gives "3", while 2e15 goes on to the format below.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        return QString::number(static_cast<long long>(value));
    }
    // Three significant digits: 0.12345 gives "0.123" and 1234.5 gives "1.23e+03".
    return QString::asprintf("%.3g", value);
}

// The tests run from the most specific to the most general, and the first that applies decides.
std::optional<QString> valueText(const AccessibleTree::ElementFacts& facts,
                                 const std::optional<QString>& text)
{
    // Must stay first, so that the text of a password field cannot reach the returns below.
    if (isSecret(facts.roleName)) {
        return kSecretValue.toString();
    }
    const Role role = roleOf(facts);
    if (role.role == QLatin1String("AXHeading")) {
        return std::nullopt;
    }
    // "check menu item" is tested by its AT-SPI name, because its translated role is the same as a
    // plain menu item's. A radio menu item is not covered and falls through to its number or text.
    if (role.role == QLatin1String("AXCheckBox") || role.role == QLatin1String("AXRadioButton") ||
        facts.roleName == QLatin1String("check menu item")) {
        // Comes before the checked test, so an element that carries both states reads "mixed".
        if (facts.states.has(AccessibleState::Indeterminate)) {
            return QStringLiteral("mixed");
        }
        return facts.states.has(AccessibleState::Checked) || facts.states.has(AccessibleState::Pressed)
                   ? QStringLiteral("on")
                   : QStringLiteral("off");
    }
    // A numeric value wins over text: a slider at 0.5 reads "0.5" whatever its text says.
    if (facts.currentValue) {
        return number(*facts.currentValue);
    }
    return text ? clean(*text) : std::nullopt;
}

// Expects the role with its AX prefix. The short form that roleName answers, such as "Button", is
// not found here.
bool isInteractive(const QString& role)
{
    static const QSet<QString> roles = {QStringLiteral("AXButton"),
                                        QStringLiteral("AXCheckBox"),
                                        QStringLiteral("AXRadioButton"),
                                        QStringLiteral("AXPopUpButton"),
                                        QStringLiteral("AXMenuButton"),
                                        QStringLiteral("AXComboBox"),
                                        QStringLiteral("AXTextField"),
                                        QStringLiteral("AXTextArea"),
                                        QStringLiteral("AXSearchField"),
                                        QStringLiteral("AXLink"),
                                        QStringLiteral("AXSlider"),
                                        QStringLiteral("AXIncrementor"),
                                        QStringLiteral("AXDisclosureTriangle"),
                                        QStringLiteral("AXMenuItem"),
                                        QStringLiteral("AXMenuBarItem"),
                                        QStringLiteral("AXRow"),
                                        QStringLiteral("AXCell"),
                                        QStringLiteral("AXColorWell"),
                                        QStringLiteral("AXDateField"),
                                        QStringLiteral("AXTimeField"),
                                        QStringLiteral("AXSegmentedControl"),
                                        QStringLiteral("AXStepper"),
                                        QStringLiteral("AXSwitch"),
                                        QStringLiteral("AXToggle"),
                                        QStringLiteral("AXDockItem"),
                                        QStringLiteral("AXTab")};
    return roles.contains(role);
}

// An exact comparison that takes case into account; an empty list of names gives false.
bool isOneOf(const QString& role, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const char* name) { return role == QLatin1String(name); });
}

// Plain groups are not in the set, so the panels and fillers that toolkits nest in numbers do not
// count as landmarks.
bool isLandmark(const QString& role)
{
    static const QSet<QString> roles = {
        QStringLiteral("AXWindow"),     QStringLiteral("AXSheet"),    QStringLiteral("AXDialog"),
        QStringLiteral("AXDrawer"),     QStringLiteral("AXPopover"),  QStringLiteral("AXMenu"),
        QStringLiteral("AXToolbar"),    QStringLiteral("AXTabGroup"), QStringLiteral("AXList"),
        QStringLiteral("AXTable"),      QStringLiteral("AXOutline"),  QStringLiteral("AXBrowser"),
        QStringLiteral("AXScrollArea"), QStringLiteral("AXWebArea"),  QStringLiteral("AXGrid")};
    return roles.contains(role);
}

// Covers elements that show something rather than take input, so images and progress or level
// indicators count along with text.
bool isTextual(const QString& role)
{
    static const QSet<QString> roles = {QStringLiteral("AXStaticText"),
                                        QStringLiteral("AXHeading"),
                                        QStringLiteral("AXImage"),
                                        QStringLiteral("AXValueIndicator"),
                                        QStringLiteral("AXProgressIndicator"),
                                        QStringLiteral("AXLevelIndicator")};
    return roles.contains(role);
}

// A tree item arrives as role AXRow with subrole AXOutlineRow. Cells count as rows as well.
bool isRow(const QString& role, const QString& subrole)
{
    return role == QLatin1String("AXRow") || role == QLatin1String("AXCell") ||
           role == QLatin1String("AXOutlineRow") || subrole == QLatin1String("AXOutlineRow");
}

// Picks the more telling of the two names and drops the AX prefix. A toggle button, AXCheckBox
// with subrole AXToggle, becomes "Toggle", and a page tab becomes "TabButton". A subrole outside
// the set is ignored in favour of the role.
QString roleName(const Role& role)
{
    static const QSet<QString> kept = {
        QStringLiteral("AXSecureTextField"), QStringLiteral("AXSearchField"),
        QStringLiteral("AXCloseButton"),     QStringLiteral("AXMinimizeButton"),
        QStringLiteral("AXZoomButton"),      QStringLiteral("AXFullScreenButton"),
        QStringLiteral("AXTabButton"),       QStringLiteral("AXToggle"),
        QStringLiteral("AXSwitch"),          QStringLiteral("AXOutlineRow"),
        QStringLiteral("AXSortButton")};
    // Both choices are members of the argument, so the reference stays valid until the return
    // makes its copy.
    const QString& name = kept.contains(role.subrole) ? role.subrole : role.role;
    return name.startsWith(QLatin1String("AX")) ? name.mid(2) : name;
}

// Puts text on one line and shortens it to at most "limit" graphemes, not counting the ellipsis:
// "abcdef" with limit 3 gives "abc…".
QString clip(const QString& text, int limit)
{
    QString flat = text;
    // The pair goes first; replacing "\n" first would leave a stray "\r" before each mark.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" ⏎ "));
    flat.replace(u'\n', QStringLiteral(" ⏎ "));
    // Trimming comes after the replacement, so a line break at either end stays visible as a mark
    // and only the space around it goes.
    flat = flat.trimmed();
    // Cutting by graphemes keeps an accented letter or a composed emoji in one piece.
    const QString cut = leftGraphemes(flat, limit);
    // The sizes are in UTF-16 units, but a shorter prefix still means that something was cut off.
    return cut.size() < flat.size() ? cut + QStringLiteral("…") : flat;
}

} // namespace UIAttributes
