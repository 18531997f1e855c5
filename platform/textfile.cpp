#include "platform/textfile.h"

#include <cstdio>

#include "platform/safewrite.h"
#include "platform/strutil.h"

TextReadStatus ReadFileBytes(const std::string& path, std::string& bytes, size_t maxBytes) {
    bytes.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return TextReadStatus::CannotOpen;
    char buffer[65536];
    TextReadStatus status = TextReadStatus::Ok;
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
