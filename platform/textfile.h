#pragma once
// Reading and writing the program's text files. A file is read whole and decoded line by line:
// a line that is valid UTF-8 is taken as such, any other is decoded from CP1251 (older files
// written by the Windows program). A trailing CR is stripped from every line, so CR LF and LF files read
// alike. Files are always written in UTF-8, through the safe writer.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regularfile.h"

// Largest text file the program reads (a guard against mistaking a huge binary for text).
inline constexpr size_t kMaxTextFileBytes = 256u * 1024u * 1024u;

// Reads a whole file as raw bytes; on failure `bytes` is empty. A file larger than maxBytes is
// refused by its size before anything is read (TooLarge); one that grows past it while it is read
// is refused as well. Named pipes, devices and directories are refused without waiting (NotAFile,
// see regularfile.h).
FileRead ReadFileBytes(const std::string& path, std::string& bytes, size_t maxBytes = kMaxTextFileBytes);
// Reads and decodes a text file into lines (without line ends). An empty file gives no line;
// a last line without a line end is a line.
FileRead ReadTextLines(const std::string& path, std::vector<std::string>& lines, size_t maxBytes = kMaxTextFileBytes);
// Splits decoded text into lines as ReadTextLines does.
std::vector<std::string> SplitLines(std::string_view text);

// Builds a text file in memory, each line ended by LF, then writes it safely.
class TextFileWriter {
public:
    void Line(std::string_view text) {
        text_ += text;
        text_ += '\n';
    }
    // Writes through SafeWriteFile; throws ZelError with the reason when it fails.
    void Commit(const std::string& path) const;

private:
    std::string text_;
};
