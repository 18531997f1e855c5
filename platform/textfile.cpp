#include "platform/textfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/regularfile.h"
#include "platform/safewrite.h"
#include "platform/strutil.h"

namespace {
template <class Bytes>
TextReadStatus ReadBytesInto(const std::string& path, Bytes& bytes, size_t maxBytes) {
    bytes.clear();
    std::FILE* f = OpenRegularStream(path, "rb");
    if (!f) return errno == EISDIR || errno == EINVAL ? TextReadStatus::NotAFile : TextReadStatus::CannotOpen;
    TextReadStatus status = TextReadStatus::Ok;
    // A regular file is read into a string of its size at once: grown piece by piece, a large
    // file would be copied again with every growth.
    struct stat st;
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<uint64_t>(st.st_size) <= maxBytes) {
        bytes.resize(static_cast<size_t>(st.st_size));
        const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
        if (n < bytes.size()) {  // a file that shrank meanwhile, or a failed read
            const bool failed = std::ferror(f) != 0;
            std::fclose(f);
            if (failed)
                bytes.clear();
            else
                bytes.resize(n);
            return failed ? TextReadStatus::ReadError : TextReadStatus::Ok;
        }
        // What a file that grew meanwhile holds beyond that size follows as from any stream.
    }
    char buffer[65536];
    for (;;) {
        size_t n = std::fread(buffer, 1, sizeof buffer, f);
        if (bytes.size() + n > maxBytes) {
            status = TextReadStatus::TooLarge;
            break;
        }
        bytes.append(buffer, n);
        if (n < sizeof buffer) {
            if (std::ferror(f)) status = TextReadStatus::ReadError;
            break;
        }
    }
    std::fclose(f);
    if (status != TextReadStatus::Ok) bytes.clear();
    return status;
}
}  // namespace

TextReadStatus ReadFileBytes(const std::string& path, std::string& bytes, size_t maxBytes) {
    return ReadBytesInto(path, bytes, maxBytes);
}

TextReadStatus ReadFileBytes(const std::string& path, LargeString& bytes, size_t maxBytes) {
    return ReadBytesInto(path, bytes, maxBytes);
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t b = 0;
    while (b < text.size()) {
        size_t e = text.find('\n', b);
        size_t next = e == std::string_view::npos ? text.size() : e + 1;
        if (e == std::string_view::npos) e = text.size();
        std::string_view line = text.substr(b, e - b);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        b = next;
    }
    return lines;
}

TextReadStatus ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    std::string bytes;
    TextReadStatus status = ReadFileBytes(path, bytes);
    if (status != TextReadStatus::Ok) return status;
    std::string_view view(bytes);
    if (StartsWith(view, "\xEF\xBB\xBF")) view.remove_prefix(3);
    lines = SplitLines(DecodeText(view));
    return TextReadStatus::Ok;
}

void TextFileWriter::Commit(const std::string& path, const std::string& backupPath) const {
    SafeWriteFile(path, text_, backupPath);
}
