// The map view's own cache files ("~tmpmap.bmp", "~tmppred.bmp" of 8 bits, "~tmpvect.bmp" of 24
// bits) read back from arbitrary bytes for the size the bytes claim (when small) or the view's
// size, the overview's cache pair ("fm000.nfo" with the first 32 bytes, "fm000.dib" with the rest),
// and the underlay bitmap of a map directory laid under the raster layer at a zoom and origin
// taken from the input. What reads is written and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "map/layercache.h"
#include "map/navcache.h"
#include "platform/error.h"
#include "services/dib.h"
#include "tests/fuzz/fuzz.h"

namespace {
int32_t Int32At(const uint8_t* data, size_t size, size_t at) {
    if (at + 4 > size) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
                                static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceForFuzzing();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The size the file's header claims, when it is one a view could have; else a view of 40 x 30.
    Size expected{Int32At(data, size, 18), Int32At(data, size, 22)};
    if (expected.width < 1 || expected.width > 512 || expected.height < 1 || expected.height > 512) expected = {40, 30};

    IndexedLayer indexed;
    if (DecodeIndexedLayer(bytes, expected, indexed)) {
        if (!indexed.dib || indexed.dib->Width() != expected.width || indexed.dib->Height() != expected.height)
            __builtin_trap();
        IndexedLayer back;
        if (!DecodeIndexedLayer(EncodeIndexedLayer(*indexed.dib, indexed.colors.data()), expected, back) ||
            back.colors != indexed.colors ||
            std::memcmp(back.dib->Bits(), indexed.dib->Bits(),
                        indexed.dib->RowBytes() * static_cast<size_t>(expected.height)) != 0)
            __builtin_trap();
        RgbLayer expanded = ExpandIndexedLayer(indexed);
        if (expanded.width != expected.width || expanded.rgb.size() != 3u * expected.width * expected.height)
            __builtin_trap();
    }
    RgbLayer rgb;
    if (DecodeRgbLayer(bytes, expected, rgb)) {
        RgbLayer back;
        if (!DecodeRgbLayer(EncodeRgbLayer(rgb), expected, back) || back.rgb != rgb.rgb) __builtin_trap();
    }

    // The overview's cache: the record read back as the record of the open area, so that the
    // picture is read too; a picture is taken only at the record's size.
    if (size >= kNavigatorRecordSize) {
        static const std::string dir = MakeFuzzDirectory();
        WriteFuzzFile(dir + "/fm000.nfo", bytes.substr(0, kNavigatorRecordSize));
        WriteFuzzFile(dir + "/fm000.dib", bytes.substr(kNavigatorRecordSize));
        NavigatorRecord record;
        std::memcpy(&record.longitude, data, 8);
        std::memcpy(&record.latitude, data + 8, 8);
        record.areaWidth = Int32At(data, size, 16);
        record.areaHeight = Int32At(data, size, 20);
        record.pictureWidth = Int32At(data, size, 24);
        record.pictureHeight = Int32At(data, size, 28);
        DibImage picture;
        if (LoadNavigatorCache(dir + "/fm000", record, picture) &&
            (picture.Width() != record.pictureWidth || picture.Height() != record.pictureHeight))
            __builtin_trap();
    }

    // The same bytes as an area's underlay, laid under a raster layer of 32 x 24 pixels.
    DibImage underlay;
    try {
        underlay = DecodeBmp(bytes, "bkground.bmp");
    } catch (const ZelError&) {
        return 0;
    }
    if (underlay.Width() > 256 || underlay.Height() > 256) return 0;
    IndexedLayer layer;
    layer.dib = std::make_unique<MapDib>(32, 24);
    const int zoom = size > 0 ? static_cast<int8_t>(data[size - 1]) % 4 : 0;
    const Point origin{size > 1 ? data[size - 2] % 16 : 0, size > 2 ? data[size - 3] % 16 : 0};
    const UnderlayPlan plan = PlanUnderlay({underlay.Width(), underlay.Height()}, zoom, origin, {32, 24});
    if (!plan.empty && (plan.dest.left < 0 || plan.dest.top < 0 || plan.dest.right > 32 || plan.dest.bottom > 24))
        __builtin_trap();
    ApplyUnderlay(layer, underlay, plan, 200);
    return 0;
}
