#include "files/SharedLibrary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using nfo::TSharedLibrary;

// What a program opening a library when first wanted says when the library,
// or a function of it, is not there: an error naming both, never a crash.
TEST(SharedLibraryTest, WhatIsMissingIsNamed)
{
    struct TCase {
        const char* Library;
        const char* Function;
        std::string Message;
    };
    const TCase cases[] = {
        {"libplakarto-missing.so.0", "anything", "Cannot load libplakarto-missing.so.0: "},
        {"libc.so.6", "plakarto_no_such_function", "Cannot load libc.so.6: it has no plakarto_no_such_function"},
    };
    for (const TCase& c : cases) {
        try {
            const TSharedLibrary library(c.Library);
            library.Function<void (*)()>(c.Function);
            ADD_FAILURE() << c.Library << " " << c.Function << " was found";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.Message, 0), 0u) << e.what();
        }
    }
    // A function that is there is the library's own.
    using TStrlen = std::size_t (*)(const char*);
    EXPECT_EQ(TSharedLibrary("libc.so.6").Function<TStrlen>("strlen")("cells"), 5u);
}

} // namespace
