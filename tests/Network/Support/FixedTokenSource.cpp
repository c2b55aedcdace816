/*
 * Builds a provider whose coroutine awaits nothing and returns a copied token; a non-null calls
 * must outlive the provider.
 */
#include "FixedTokenSource.h"

namespace {

QCoro::Task<std::optional<QString>> countedToken(std::optional<QString> token, int* calls)
{
    if (calls) {
        ++*calls;
    }
    co_return token;
}

} // namespace

AccessTokenProvider fixedTokenSource(std::optional<QString> token, int* calls)
{
    return [token, calls] { return countedToken(token, calls); };
}
