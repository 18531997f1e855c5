#pragma once
// Helpers of the map tests: area directories built from text, and the demo area written once
// per test program.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "map/areafiles.h"
#include "map/maparea.h"
#include "tests/support/testutil.h"
#include "tools/mkdemoarea/demoarea.h"

// The readers' echo to standard error would only clutter the test output.
inline const bool kAreaEchoOff = [] {
    SetAreaMessageEcho(false);
    return true;
}();

// The description files of an area; a null text leaves that file out.
struct AreaTexts {
    const char* format = "12\n4\n3\n";
    const char* projection = "Krassovsky\n\nll\n";
    const char* index = "A 0 40 0 30\n";
    const char* menu = "0 Open\n";
};

inline void WriteAreaTexts(const std::string& dir, const AreaTexts& t) {
    if (t.format) WriteFile(dir + "/format", t.format);
    if (t.projection) WriteFile(dir + "/projection", t.projection);
    if (t.index) WriteFile(dir + "/index", t.index);
    if (t.menu) WriteFile(dir + "/menu", t.menu);
}

// The demo area of tools/mkdemoarea, written into a temporary directory on first use.
inline const std::string& DemoAreaDir() {
    static std::unique_ptr<TempDir> dir = [] {
        auto d = std::make_unique<TempDir>();
        demoarea::WriteArea(d->Path());
        return d;
    }();
    return dir->Path();
}

// Opens the demo area for a test and closes it afterwards.
class DemoAreaOpen {
public:
    DemoAreaOpen() { OpenMapArea(DemoAreaDir()); }
    ~DemoAreaOpen() { CloseMapArea(); }
    DemoAreaOpen(const DemoAreaOpen&) = delete;
    DemoAreaOpen& operator=(const DemoAreaOpen&) = delete;
};

// Little-endian cell bytes of a block file.
inline std::string CellBytes(const uint16_t* cells, size_t count) {
    std::string bytes;
    for (size_t i = 0; i < count; ++i) {
        bytes.push_back(static_cast<char>(cells[i] & 0xFF));
        bytes.push_back(static_cast<char>(cells[i] >> 8));
    }
    return bytes;
}

// A small area of 3 x 2 blocks of 4 x 3 points (10" a point) with two holes:
//   A B -
//   C - D
// Every cell is ((x + 2y) mod 16) << 12 | (100x + 10y).
inline uint16_t TinyCell(int x, int y) {
    return static_cast<uint16_t>((((x + 2 * y) % 16) << 12) | (100 * x + 10 * y));
}

inline std::string TinyBlock(int bx, int by) {
    std::vector<uint16_t> cells;
    for (int c = 0; c < 4; ++c)
        for (int r = 2; r >= 0; --r) cells.push_back(TinyCell(bx * 4 + c, by * 3 + r));
    return CellBytes(cells.data(), cells.size());
}

inline void WriteTinyArea(const std::string& dir) {
    AreaTexts t;
    t.format = "12\n4\n3\n";
    t.projection = "Krassovsky\n\nll\n";
    // Names as an older system wrote them: letter case and separators differ from the files.
    t.index =
        "# tiny\nA 180000 180040 179970 180000\nb 180040 180080 179970 180000\n"
        "sub\\C 180000 180040 179940 179970\nD 180080 180120 179940 179970\n";
    t.menu = "0 Open\n1 River\n15 Top\n";
    WriteAreaTexts(dir, t);
    std::filesystem::create_directory(dir + "/sub");
    WriteFile(dir + "/A", TinyBlock(0, 0));
    WriteFile(dir + "/B", TinyBlock(1, 0));
    WriteFile(dir + "/sub/C", TinyBlock(0, 1));
    WriteFile(dir + "/D", TinyBlock(2, 1));
}

// An area of one block of width x height points (10" a point) at E 50-0-0 N 50-0-0 whose cells
// are given row by row from the north-west corner.
inline void WriteOneBlockArea(const std::string& dir, int width, int height, const std::vector<uint16_t>& rows) {
    AreaTexts t;
    std::string format = "12\n" + std::to_string(width) + "\n" + std::to_string(height) + "\n";
    std::string index =
        "A 180000 " + std::to_string(180000 + 10 * width) + " " + std::to_string(180000 - 10 * height) + " 180000\n";
    t.format = format.c_str();
    t.index = index.c_str();
    t.menu = "0 Open\n1 Water\n2 Forest\n3 Town\n";
    WriteAreaTexts(dir, t);
    std::vector<uint16_t> cells;
    for (int x = 0; x < width; ++x)
        for (int y = height - 1; y >= 0; --y) cells.push_back(rows[static_cast<size_t>(y * width + x)]);
    WriteFile(dir + "/A", CellBytes(cells.data(), cells.size()));
}

// An area of blocksX x blocksY blocks of blockWidth x blockHeight points (10" a point) at E 50-0-0
// N 50-0-0 named B<column>_<row>, whose cell at map point (x, y) is cell(x, y); land types as in
// WriteOneBlockArea.
template <class Cell>
void WriteBlockGridArea(const std::string& dir, int blockWidth, int blockHeight, int blocksX, int blocksY, Cell cell) {
    AreaTexts t;
    const std::string format = "12\n" + std::to_string(blockWidth) + "\n" + std::to_string(blockHeight) + "\n";
    std::string index;
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx) {
            const std::string name = "B" + std::to_string(bx) + "_" + std::to_string(by);
            const int lon = 180000 + 10 * blockWidth * bx, lat = 180000 - 10 * blockHeight * by;
            index += name + " " + std::to_string(lon) + " " + std::to_string(lon + 10 * blockWidth) + " " +
                     std::to_string(lat - 10 * blockHeight) + " " + std::to_string(lat) + "\n";
            std::vector<uint16_t> cells;
            for (int c = 0; c < blockWidth; ++c)
                for (int r = blockHeight - 1; r >= 0; --r)
                    cells.push_back(cell(bx * blockWidth + c, by * blockHeight + r));
            WriteFile(dir + "/" + name, CellBytes(cells.data(), cells.size()));
        }
    t.format = format.c_str();
    t.index = index.c_str();
    t.menu = "0 Open\n1 Water\n2 Forest\n3 Town\n";
    WriteAreaTexts(dir, t);
}
