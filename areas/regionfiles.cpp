/*
 * Stores, reads, tests, renames and deletes the result files of analysis regions in the project
 * directory. Grids are written through SafeFileWriter, which replaces a file only at Commit, and
 * are accepted later only if their size fits the region's current grid rectangle. Writing does not
 * touch the project log: the caller follows it with RegisterRegionFile. Renaming and deleting do
 * update the log, under the current network's name, so that network must be the region's own for
 * its records to follow. Names are tested with IsSafeFileName before a region's file is touched.
 */
#include "areas/regionfiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <span>

#include "areas/regions.h"
#include "model/network.h"
#include "model/zellog.h"
#include "platform/bytes.h"
#include "platform/error.h"
#include "platform/mappedfile.h"
#include "platform/regularfile.h"
#include "platform/safewrite.h"
#include "services/fileproblem.h"
#include "services/paths.h"
#include "services/texts.h"

std::string EncodeRegionGrid(const std::vector<int16_t>& grid) {
    // Two bytes per value, low byte first whatever the machine's order: -2 is stored as FE FF.
    std::string bytes(grid.size() * 2, '\0');
    for (size_t i = 0; i < grid.size(); ++i) StoreLE16(AsBytes(bytes.data()) + 2 * i, static_cast<uint16_t>(grid[i]));
    return bytes;
}

bool DecodeRegionGrid(std::string_view bytes, size_t count, std::vector<int16_t>& grid) {
    // The division comes first so that count * 2 cannot overflow in the second test. Five bytes
    // for a count of 2 pass the first test and fail the second (5 is not 4). On false the grid is
    // left as it was.
    if (count > bytes.size() / 2 || bytes.size() != count * 2) return false;
    grid.resize(count);
    const uint8_t* b = AsBytes(bytes.data());
    for (size_t i = 0; i < count; ++i) grid[i] = LoadLEInt16(b + 2 * i);
    return true;
}

uint64_t RegionGridBytes(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    // Widened before multiplying: 50000 x 50000 cells take 5,000,000,000 bytes, more than 32 bits
    // hold.
    return 2 * static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
}

namespace {
std::string NetworkName() { return gCurrentNetwork ? gCurrentNetwork->GetData().name : std::string(); }

// Writes a grid into a writer in pieces (a grid of a large region is many megabytes).
void WriteGridTo(SafeFileWriter& writer, std::span<const int16_t> grid) {
    // Counted in values, so a full piece is 64 KiB. A grid of 70000 values goes out as 32768,
    // 32768 and 4464.
    constexpr size_t kPiece = 32768;
    std::string piece;
    for (size_t start = 0; start < grid.size(); start += kPiece) {
        const size_t end = std::min(grid.size(), start + kPiece);
        piece.resize((end - start) * 2);
        for (size_t i = start; i < end; ++i)
            StoreLE16(AsBytes(piece.data()) + 2 * (i - start), static_cast<uint16_t>(grid[i]));
        writer.Write(piece.data(), piece.size());
    }
}

[[noreturn]] void CannotCreate(const std::string& fileName) {
    throw ZelError(std::string(tr("Fail to create file")) + fileName, "regionfiles", __LINE__);
}

// The base name of a file name with one of the region extensions.
bool SafeGridName(const std::string& fileName) {
    // The last dot separates the extension, so "a.b.rg1" is tested as "a.b"; a name without a dot
    // is refused.
    const size_t dot = fileName.rfind('.');
    return dot != std::string::npos && IsSafeFileName(fileName.substr(0, dot));
}

bool IsRegularFile(const std::string& path, uint64_t* size) {
    struct stat st {};
    // A directory or device of that name counts as no file, and `size` is then left unset.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (size) *size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool HeaderReadable(const RegionData& data) {
    if (!IsSafeFileName(data.name)) return false;
    return CanOpenRegularFile(RegionFilePath(data.name, ".rg0"));
}
}  // namespace

void WriteRegionGrid(const RegionGrid& grid, const std::string& fileName) {
    if (!SafeGridName(fileName)) CannotCreate(fileName);
    // Whatever step fails, the caller gets the one message with the file name. Until Commit the
    // previous file stays in place.
    try {
        SafeFileWriter writer(GetFilePath(DirKind::Project, fileName));
        WriteGridTo(writer, grid.Values());
        writer.Commit();
    } catch (const ZelError&) {
        CannotCreate(fileName);
    }
}

void WriteRegionGridPair(const RegionGrid& first, const std::string& firstName, const RegionGrid& second,
                         const std::string& secondName) {
    for (const auto* name : {&firstName, &secondName})
        if (!SafeGridName(*name)) CannotCreate(*name);
    // Grids of different shape cannot describe the same cells, so they are refused before a file
    // is opened.
    if (first.Columns() != second.Columns() || first.Rows() != second.Rows()) CannotCreate(firstName);
    std::unique_ptr<SafeFileWriter> a, b;
    // Follows the file being worked on, so that the shared catch names the right one; it returns
    // to the first name before the first commit.
    const std::string* current = &firstName;
    try {
        a = std::make_unique<SafeFileWriter>(GetFilePath(DirKind::Project, firstName));
        WriteGridTo(*a, first.Values());
        current = &secondName;
        b = std::make_unique<SafeFileWriter>(GetFilePath(DirKind::Project, secondName));
        WriteGridTo(*b, second.Values());
        current = &firstName;
        a->Commit();
    } catch (const ZelError&) {
        CannotCreate(*current);  // the writers remove their temporary files; the old pair stands
    }
    // The first file is already replaced here, so a failure would leave its new values beside the
    // second file's old ones. Both files and their records go, and the region then counts as not
    // computed. Removal errors are ignored so that the error thrown stays the one about the second
    // file.
    try {
        b->Commit();
    } catch (const ZelError&) {
        std::error_code ec;
        std::filesystem::remove(GetFilePath(DirKind::Project, firstName), ec);
        std::filesystem::remove(GetFilePath(DirKind::Project, secondName), ec);
        if (gProjectLog) {
            gProjectLog->RemoveRecord(firstName, NetworkName());
            gProjectLog->RemoveRecord(secondName, NetworkName());
        }
        CannotCreate(secondName);
    }
}

void ReadRegionGrid(int width, int height, const std::string& fileName, RegionGrid& grid) {
    try {
        const uint64_t expected = RegionGridBytes(width, height);
        MappedFile file;
        FileRead read;
        const std::string path = GetFilePath(DirKind::Project, fileName);
        // The name is tested before the file is opened. The size is tested before the grid is
        // reshaped, so the copy loop cannot run past the mapping and a refused file leaves the
        // caller's grid unchanged.
        const bool open = SafeGridName(fileName) && file.Open(path, &read);
        if (!open || expected == 0 || file.Size() != expected)
            throw ZelError(FileProblemText(path, read, std::string(tr("File was not found...")) + fileName),
                           "regionfiles", __LINE__);
        grid.Assign(width, height, 0);
        int16_t* out = grid.Data();
        for (size_t i = 0; i < grid.Size(); ++i) out[i] = LoadLEInt16(file.Data() + 2 * i);
    } catch (const std::bad_alloc&) {
        // Emptied so that the caller is not left with a partly filled grid.
        grid = RegionGrid();
        throw ZelError(tr("Error: Out of memory"), "regionfiles", __LINE__);
    }
}

void RegisterRegionFile(const RegionData& data, const std::string& fileName) {
    // Without a log or a current network nothing is recorded, and no error is raised.
    if (gProjectLog && gCurrentNetwork) gProjectLog->AddRegionRecord(data.siteIds, data.rect, NetworkName(), fileName);
}

bool RegionGridPresent(const RegionData& data, const char* extension) {
    if (!IsSafeFileName(data.name)) return false;
    const Rect g = RegionGridRect(data);
    // The rectangle is worked out from the region as it is now: a 10 x 20 grid needs exactly 400
    // bytes, so a file made before a resize to another cell count no longer matches. An empty
    // rectangle is never present.
    const uint64_t expected = RegionGridBytes(g.Width(), g.Height());
    uint64_t size = 0;
    return expected > 0 && IsRegularFile(RegionFilePath(data.name, extension), &size) && size == expected;
}

bool RegionLevelFilesExist(const RegionData& data) {
    return HeaderReadable(data) && RegionGridPresent(data, ".rg1") && RegionGridPresent(data, ".rg3");
}

bool RegionCNIFilesExist(const RegionData& data) { return HeaderReadable(data) && RegionGridPresent(data, ".rg2"); }

bool RegionHandoffFilesExist(const RegionData& data) { return HeaderReadable(data) && RegionGridPresent(data, ".rg4"); }

bool RegionTypeFilesExist(const RegionData& data) {
    // C/(N+I) and service group both depend on ".rg2" alone, so a run for one serves the other.
    // Every type not named here, including none, is judged by the level pair.
    switch (data.type) {
        case kAnalysisHandoff: return RegionHandoffFilesExist(data);
        case kAnalysisCI:
        case kAnalysisService: return RegionCNIFilesExist(data);
        default: return RegionLevelFilesExist(data);
    }
}

void RenameRegionFiles(const std::string& oldName, const std::string& newName) {
    // Both names must be usable before a file is moved; the log records are renamed either way.
    const bool safe = IsSafeFileName(oldName) && IsSafeFileName(newName);
    for (const char* extension : kRegionExtensions) {
        if (safe) {
            const std::string from = RegionFilePath(oldName, extension), to = RegionFilePath(newName, extension);
            // POSIX rename replaces its target; a file of the new name is kept instead.
            std::error_code ec;
            // symlink_status does not follow links, so even a link to nothing counts as taken. A
            // missing source just makes the rename fail, which is ignored because a region seldom
            // has all five files.
            if (!std::filesystem::exists(std::filesystem::symlink_status(to, ec)))
                std::rename(from.c_str(), to.c_str());
        }
        if (gProjectLog) gProjectLog->RenameRecordFile(oldName + extension, newName + extension, NetworkName());
    }
}

namespace {
void DeleteFiles(const std::string& name, std::initializer_list<const char*> extensions) {
    const bool safe = IsSafeFileName(name);
    for (const char* extension : extensions) {
        if (safe) {
            // The error code keeps a failed removal from throwing, so the remaining extensions and
            // their records are still handled.
            std::error_code ec;
            std::filesystem::remove(RegionFilePath(name, extension), ec);
        }
        if (gProjectLog) gProjectLog->RemoveRecord(name + extension, NetworkName());
    }
}
}  // namespace

void DeleteRegionFiles(const std::string& name) { DeleteFiles(name, {".rg0", ".rg1", ".rg3", ".rg2", ".rg4"}); }

// With ".rg0" kept, the region can be analysed again under the same name; the presence tests above
// need that header as well as the grids.
void DeleteRegionGrids(const std::string& name) { DeleteFiles(name, {".rg1", ".rg3", ".rg2", ".rg4"}); }
