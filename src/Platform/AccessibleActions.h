#pragma once

#include "Platform/AccessibleTree.h"

#include <QStringList>

#include <optional>

// Acting on objects of other applications over the accessibility bus: the actions an object
// offers, setting text, numbers, the focus and a selection. Like the reading side it is used only
// on the accessibility layer's thread, inside one request (Accessibility::request, through
// AccessibleTree::actions()), and every call waits at most until the request's deadline. A call
// returns false (or nothing) when it failed, was refused or was not answered.
class AccessibleActions
{
public:
    virtual ~AccessibleActions() = default;

    // The names of the actions the object offers, in its order ("click", "press", "ShowMenu"...).
    virtual std::optional<QStringList> actionNames(const AccessibleRef& object) = 0;
    // Performs the object's action at this index.
    virtual bool doAction(const AccessibleRef& object, int index) = 0;
    // Replaces the whole text of an editable object.
    virtual bool setText(const AccessibleRef& object, const QString& text) = 0;
    // Sets the current value of a ranged object (a slider, a spin box).
    virtual bool setNumber(const AccessibleRef& object, double value) = 0;
    // Gives the object the keyboard focus.
    virtual bool grabFocus(const AccessibleRef& object) = 0;
    // Selects the child at this index of a container that offers a selection.
    virtual bool selectChild(const AccessibleRef& container, int index) = 0;
};
