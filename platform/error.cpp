/*
 * Builds the exception, cutting the throwing file's path to its last component; a null module
 * becomes empty text.
 */
#include "platform/error.h"

#include <cstring>

namespace {
const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}
}  // namespace

ZelError::ZelError(const std::string& message, const char* module, int line)
    : std::runtime_error(message), module_(BaseName(module ? module : "")), line_(line) {}
