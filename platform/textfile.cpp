#include "platform/textfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/safewrite.h"
#include "platform/strutil.h"

FileRead ReadFileBytes(const std::string& path, std::string& bytes, size_t maxBytes) {
    bytes.clear();
    FileRead why;
    std::FILE* f = OpenRegularStream(path, "rb", &why);
    if (!f) return why;
    const auto failed = [&](FileRead reason) {
        std::fclose(f);
        bytes.clear();
        return reason;
    };
    const auto readError = [&] { return failed({TextReadStatus::ReadError, errno ? errno : EIO}); };
    // A file over the limit is refused by its size, before a byte of it is read or a byte of
    // memory is taken for it. One within the limit is read into a string of its size at once:
    // grown piece by piece, a large file would be copied again with every growth.
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0) return readError();
    if (static_cast<uint64_t>(st.st_size) > maxBytes) return failed({TextReadStatus::TooLarge, 0});
    if (st.st_size > 0) {
        bytes.resize(static_cast<size_t>(st.st_size));
        const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
        if (n < bytes.size()) {  // a file that shrank meanwhile, or a failed read
            if (std::ferror(f)) return readError();
            bytes.resize(n);
            std::fclose(f);
            return why;
        }
        // What a file that grew meanwhile holds beyond that size follows as from any stream.
    }
    char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, f);
        if (bytes.size() + n > maxBytes) return failed({TextReadStatus::TooLarge, 0});
        bytes.append(buffer, n);
        if (n < sizeof buffer) {
            if (std::ferror(f)) return readError();
            break;
        }
    }
    std::fclose(f);
    return why;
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

FileRead ReadTextLines(const std::string& path, std::vector<std::string>& lines, size_t maxBytes) {
    lines.clear();
    std::string bytes;
    const FileRead read = ReadFileBytes(path, bytes, maxBytes);
    if (read != TextReadStatus::Ok) return read;
    std::string_view view(bytes);
    if (StartsWith(view, "\xEF\xBB\xBF")) view.remove_prefix(3);
    lines = SplitLines(DecodeText(view));
    return read;
}

void TextFileWriter::Commit(const std::string& path) const { SafeWriteFile(path, text_); }
