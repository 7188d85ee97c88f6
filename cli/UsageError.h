#pragma once

#include <stdexcept>

namespace nfo::cli {

/// A mistake on the command line: unknown option or key, missing argument.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace nfo::cli
