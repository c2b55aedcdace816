#pragma once

// The outline of a CircleActionButton.
enum class FormButton
{
    Circle,
    Capsule,
};
