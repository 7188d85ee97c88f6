#pragma once

#include <string>

namespace nfo {

/// A shared library opened when it is first wanted instead of at start:
/// libcairo (PDF) and libcaca (big letters) bring some twenty more libraries
/// with them, which would otherwise be loaded, and cost a command-line run
/// milliseconds, whether it makes a PDF or draws big letters or not.
/// Never closed: its functions are kept in tables that live as long as the
/// program.
class TSharedLibrary {
public:
    /// Opens the library of that file name (its soname, as the program was
    /// linked against it); throws std::runtime_error naming it and the
    /// loader's reason when it cannot.
    explicit TSharedLibrary(const char* name);

    /// The function `symbol` of the library, of type `F` (a function
    /// pointer); throws std::runtime_error when the library has none.
    template <class F>
    F Function(const char* symbol) const
    {
        return reinterpret_cast<F>(Address(symbol));
    }

private:
    void* Address(const char* symbol) const;

    std::string FName;
    void* FHandle;
};

/// The table of functions `T` (a struct of PLAKARTO_LIBRARY_FUNCTION members
/// after its `Library`), made at the first call, which opens the library.
/// Never destroyed: what lives until the program ends may still call it.
template <class T>
const T& LibraryFunctions()
{
    static const T* const table = new T;
    return *table;
}

} // namespace nfo

/// A member of a library's table of functions: the pointer to the function
/// `name` of the C header, named as the header names it and read from the
/// table's `Library` (declared before it).
#define PLAKARTO_LIBRARY_FUNCTION(name) decltype(&::name) name = Library.Function<decltype(&::name)>(#name)
