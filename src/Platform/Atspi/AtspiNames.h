/*
 * Keeps the D-Bus names the accessibility code shares in one place, as plain C strings that
 * callers wrap in QLatin1String where Qt needs one.
 */
#pragma once

// The AT-SPI2 names the accessibility layer calls on the bus.
namespace AtspiNames {

inline constexpr auto kAccessible = "org.a11y.atspi.Accessible";
inline constexpr auto kText = "org.a11y.atspi.Text";
inline constexpr auto kDocument = "org.a11y.atspi.Document";
inline constexpr auto kComponent = "org.a11y.atspi.Component";
inline constexpr auto kValue = "org.a11y.atspi.Value";
inline constexpr auto kAction = "org.a11y.atspi.Action";
inline constexpr auto kEditableText = "org.a11y.atspi.EditableText";
inline constexpr auto kSelection = "org.a11y.atspi.Selection";
inline constexpr auto kProperties = "org.freedesktop.DBus.Properties";
// A service name, unlike the interfaces above; with kRootPath it addresses the desktop.
inline constexpr auto kRegistry = "org.a11y.atspi.Registry";
inline constexpr auto kRootPath = "/org/a11y/atspi/accessible/root";
inline constexpr auto kNullPath = "/org/a11y/atspi/null";

} // namespace AtspiNames
