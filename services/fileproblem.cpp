#include "services/fileproblem.h"

#include <cstring>

#include "services/texts.h"

namespace {
// The system's text of an error number (strerror is not safe on the worker threads that read
// equipment and result files).
std::string SystemReason(int error) {
    char buffer[256];
    return ::strerror_r(error, buffer, sizeof buffer);
}
}  // namespace

std::string FileProblemText(const std::string& path, const FileRead& read, const std::string& missing) {
    switch (read.status) {
        case TextReadStatus::Ok: break;
        case TextReadStatus::NotAFile: return path + " " + tr("is not a file");
        case TextReadStatus::TooLarge: return path + " " + tr("is too large");
        case TextReadStatus::ReadError:
            return std::string(tr("Read Error")) + " " + path + (read.error ? ": " + SystemReason(read.error) : "");
        case TextReadStatus::CannotOpen:
            if (!read.Missing()) return path + ": " + SystemReason(read.error);
            break;
    }
    return missing.empty() ? std::string(tr("File was not found...")) + " " + path : missing;
}
