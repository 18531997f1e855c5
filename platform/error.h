#pragma once
// The one exception type of the program's loaders and calculations. The command that
// started the work catches it and shows What() in a message box.
#include <stdexcept>
#include <string>

class ZelError : public std::runtime_error {
public:
    explicit ZelError(const std::string& message, const char* module = "", int line = 0);
    const std::string& Module() const { return module_; }
    int Line() const { return line_; }

private:
    std::string module_;
    int line_;
};

#define ZEL_THROW(message) throw ZelError((message), __FILE__, __LINE__)
