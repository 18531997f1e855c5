#include "propagation/covheader.h"

#include <cstdio>
#include <cstring>

#include "map/maparea.h"
#include "platform/strutil.h"
#include "propagation/levfile.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/texts.h"

namespace {
std::string ResultPath(int32_t network, int32_t owner, const char* extension) {
    return GetFilePath(DirKind::Project, StrPrintf("n%ds%d.%s", network, owner, extension));
}

void PutInt32(uint8_t* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

void PutDouble(uint8_t* p, double v) {
    uint64_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t GetInt32(const unsigned char* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

double GetDouble(const unsigned char* p) {
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
    double v = 0;
    std::memcpy(&v, &u, sizeof v);
    return v;
}
}  // namespace

std::string CoverageFileName(int32_t network, int32_t owner) { return ResultPath(network, owner, "lev"); }
std::string LosFileName(int32_t network, int32_t owner) { return ResultPath(network, owner, "los"); }

std::array<uint8_t, kCoverageHeaderSize> EncodeCoverageHeader(const CoverageHeader& h) {
    std::array<uint8_t, kCoverageHeaderSize> out{};
    PutInt32(&out[0], h.side);
    PutInt32(&out[4], h.id);
    PutDouble(&out[8], h.centre.x);
    PutDouble(&out[16], h.centre.y);
    PutDouble(&out[24], h.baseHeight);
    PutDouble(&out[32], h.subscriberHeight);
    PutDouble(&out[40], h.maxDistance);
    return out;
}

bool DecodeCoverageHeader(std::string_view bytes, CoverageHeader& h) {
    if (bytes.size() < kCoverageHeaderSize) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    h.side = GetInt32(p);
    h.id = GetInt32(p + 4);
    h.centre = GeoPoint(GetDouble(p + 8), GetDouble(p + 16));
    h.baseHeight = GetDouble(p + 24);
    h.subscriberHeight = GetDouble(p + 32);
    h.maxDistance = GetDouble(p + 40);
    return true;
}

int ReadCoverageHeader(const std::string& path, CoverageHeader& header) {
    // A project copied from a case-blind system may hold N2S17.LEV: found for reading.
    std::FILE* f = std::fopen(ResolveExistingPath(path).c_str(), "rb");
    if (!f) return kCoverageFileMissing;
    char bytes[kCoverageHeaderSize];
    const size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    if (!DecodeCoverageHeader(std::string_view(bytes, n), header)) {
        ReportWarning(std::string(tr("Read Error")) + " " + path, kMbIconExclamation);
        return kCoverageHeaderUnusable;
    }
    // A side no grid can have (even, not positive, beyond the 16-bit runs) marks a damaged file:
    // nothing after the header can be trusted.
    if (!IsValidCoverageSide(header.side)) {
        ReportWarning(std::string(tr("Damaged coverage file")) + " " + path, kMbIconExclamation);
        return kCoverageHeaderUnusable;
    }
    GeoToMapPoint(header.centre, true);
    return gOutOfArea ? kCoverageHeaderUnusable : kCoverageHeaderRead;
}
