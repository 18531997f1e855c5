#include "propagation/covheader.h"

#include <cstdio>
#include <cstring>

#include "map/maparea.h"
#include "platform/bytes.h"
#include "platform/regularfile.h"
#include "platform/strutil.h"
#include "propagation/levfile.h"
#include "services/fileproblem.h"
#include "services/paths.h"
#include "services/texts.h"

namespace {
std::string ResultPath(int32_t network, int32_t owner, const char* extension) {
    return GetFilePath(DirKind::Project, StrPrintf("n%ds%d.%s", network, owner, extension));
}
}  // namespace

std::string CoverageFileName(int32_t network, int32_t owner) { return ResultPath(network, owner, "lev"); }
std::string LosFileName(int32_t network, int32_t owner) { return ResultPath(network, owner, "los"); }

std::array<uint8_t, kCoverageHeaderSize> EncodeCoverageHeader(const CoverageHeader& h) {
    std::array<uint8_t, kCoverageHeaderSize> out{};
    StoreLE32(&out[0], static_cast<uint32_t>(h.side));
    StoreLE32(&out[4], static_cast<uint32_t>(h.id));
    StoreLEDouble(&out[8], h.centre.x);
    StoreLEDouble(&out[16], h.centre.y);
    StoreLEDouble(&out[24], h.baseHeight);
    StoreLEDouble(&out[32], h.subscriberHeight);
    StoreLEDouble(&out[40], h.maxDistance);
    return out;
}

bool DecodeCoverageHeader(std::string_view bytes, CoverageHeader& h) {
    if (bytes.size() < kCoverageHeaderSize) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    h.side = LoadLEInt32(p);
    h.id = LoadLEInt32(p + 4);
    h.centre = GeoPoint(LoadLEDouble(p + 8), LoadLEDouble(p + 16));
    h.baseHeight = LoadLEDouble(p + 24);
    h.subscriberHeight = LoadLEDouble(p + 32);
    h.maxDistance = LoadLEDouble(p + 40);
    return true;
}

int ReadCoverageHeader(const std::string& path, CoverageHeader& header, std::string& problem) {
    problem.clear();
    // A project copied from a case-blind system may hold N2S17.LEV: found for reading.
    FileRead read;
    std::FILE* f = OpenRegularStream(ResolveExistingPath(path), "rb", &read);
    // Something that is there but does not open (a named pipe, a directory, a device, a file the
    // system refuses) is said to be so, and never waited on.
    if (!f) {
        if (read.Missing()) return kCoverageFileMissing;
        problem = FileProblemText(path, read);
        return kCoverageHeaderUnusable;
    }
    char bytes[kCoverageHeaderSize];
    const size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    if (!DecodeCoverageHeader(std::string_view(bytes, n), header)) {
        problem = std::string(tr("Read Error")) + " " + path;
        return kCoverageHeaderUnusable;
    }
    // A side no grid can have (even, not positive, beyond the 16-bit runs) marks a damaged file:
    // nothing after the header can be trusted.
    if (!IsValidCoverageSide(header.side)) {
        problem = std::string(tr("Damaged coverage file")) + " " + path;
        return kCoverageHeaderUnusable;
    }
    GeoToMapPoint(header.centre, true);
    return gOutOfArea ? kCoverageHeaderUnusable : kCoverageHeaderRead;
}
