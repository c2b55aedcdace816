#pragma once

// The two refusals of the dictionary server that the dictionary store words on its own: the
// phrase is already in the dictionary, or the dictionary holds as many entries as allowed.
enum class DictionaryError
{
    duplicate,
    limitReached
};
