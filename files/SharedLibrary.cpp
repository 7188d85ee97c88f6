/*
 * Opens a library with dlopen and finds its symbols with dlsym, turning a null result from either
 * into an exception that carries the loader's own reason.
 */
#include "files/SharedLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace nfo {

namespace {

std::string LoaderError()
{
    // dlerror clears the message it returns, so it is called once and the result kept.
    const char* reason = ::dlerror();
    return reason ? reason : "unknown reason";
}

} // namespace

TSharedLibrary::TSharedLibrary(const char* name) : FName(name), FHandle(::dlopen(name, RTLD_NOW | RTLD_LOCAL))
{
    if (!FHandle)
        throw std::runtime_error("Cannot load " + FName + ": " + LoaderError());
}

void* TSharedLibrary::Address(const char* symbol) const
{
    ::dlerror();
    void* address = ::dlsym(FHandle, symbol);
    if (!address)
        throw std::runtime_error("Cannot load " + FName + ": it has no " + symbol + " (" + LoaderError() + ")");
    return address;
}

} // namespace nfo
