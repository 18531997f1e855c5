/*
 * Opens a shared library by path or by tool name, holding at most one handle; loading again closes
 * the previous library first, so pointers got from Symbol must not be used after that.
 */
#include "platform/library.h"

#include <dlfcn.h>

#include "platform/strutil.h"

bool Library::Load(const std::string& path) {
    Unload();
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = ::dlerror();
        error_ = e ? e : "cannot load " + path;
    }
    return handle_ != nullptr;
}

std::string Library::NativeBaseName(const std::string& toolName) {
    std::string base = toolName;
    size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base.erase(0, slash + 1);
    // A bare ".dll" is left whole, since cutting it would leave an empty name.
    if (base.size() > 4 && EqualsNoCase(std::string_view(base).substr(base.size() - 4), ".dll"))
        base.resize(base.size() - 4);
    return base;
}

bool Library::LoadBeside(const std::string& directory, const std::string& toolName) {
    std::string base = NativeBaseName(toolName);
    std::string dir = directory.empty() ? std::string(".") : directory;
    if (Load(dir + "/lib" + base + ".so")) return true;
    // The second Load overwrites error_ when it fails, so the message for the "lib" name is kept
    // and reported instead.
    std::string first = error_;
    if (Load(dir + "/" + base + ".so")) return true;
    error_ = first;
    return false;
}

void* Library::Symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

void Library::Unload() {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
}
