#pragma once
// Loading an outside tool, a native shared library, by name; its entry is looked up by name
// and the library is freed again when the object goes.
#include <functional>
#include <string>

class Library {
public:
    Library() = default;
    ~Library() { Unload(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool Load(const std::string& path);
    // The tools are named as on their original platform ("Dravik.dll"); here they are native
    // libraries beside the program: <dir>/libDravik.so, else <dir>/Dravik.so.
    bool LoadBeside(const std::string& directory, const std::string& toolName);
    void* Symbol(const char* name) const;
    void Unload();
    const std::string& LastError() const { return error_; }

    static std::string NativeBaseName(const std::string& toolName);  // "Dravik.dll" -> "Dravik"

private:
    void* handle_ = nullptr;
    std::string error_;
};

// What runs a tool's call: the windows wrap it so that the user can neither close the project nor
// start another command while the program is inside the tool; without a guard the call just runs.
using ToolCallGuard = std::function<void(const std::function<void()>& call)>;
inline void RunGuarded(const ToolCallGuard& guard, const std::function<void()>& call) {
    if (guard)
        guard(call);
    else
        call();
}
