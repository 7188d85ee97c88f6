#pragma once

#include <functional>
#include <string>

namespace nfo::test {

/// The message of the `E` that `action` throws, or "no error".
template <typename E>
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    return "no error";
}

} // namespace nfo::test
