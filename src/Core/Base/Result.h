#pragma once

#include <tl/expected.hpp>

// Fallible operations return a value or the small error record their caller can act on.
// No exception crosses a library, slot or coroutine boundary: wrappers around throwing
// third-party calls catch and convert.
template <typename T, typename E>
using Result = tl::expected<T, E>;

template <typename E>
using Unexpected = tl::unexpected<E>;

template <typename E>
Unexpected<std::decay_t<E>> makeError(E&& error)
{
    return Unexpected<std::decay_t<E>>(std::forward<E>(error));
}
