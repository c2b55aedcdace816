#pragma once

#include "Platform/AccessibleActions.h"

class AtspiBusConnection;

// Acts on elements of the accessibility bus within the current request: AT-SPI Action,
// EditableText, Value, Component and Selection calls on the tree's connection.
class AtspiBusActions : public AccessibleActions
{
public:
    explicit AtspiBusActions(AtspiBusConnection& bus) : m_bus(bus) {}

    std::optional<QStringList> actionNames(const AccessibleRef& object) override;
    bool doAction(const AccessibleRef& object, int index) override;
    bool setText(const AccessibleRef& object, const QString& text) override;
    bool setNumber(const AccessibleRef& object, double value) override;
    bool grabFocus(const AccessibleRef& object) override;
    bool selectChild(const AccessibleRef& container, int index) override;

private:
    AtspiBusConnection& m_bus;
};
