/* The interface of the two outside tools that the program loads when their command is given: the
 * base-station import tool and the radiation-safety certificate tool. Each is a native shared
 * library looked up beside the program, libDravik.so (or Dravik.so) and libhealth.so (or
 * health.so), with one C entry. A replacement tool builds against this header; it is C and C++.
 *
 * Both entries are called once, synchronously, on the program's one thread, and the library is
 * unloaded right after the call returns. Everything the program passes belongs to the program and
 * is valid only during the call: a tool copies what it keeps, and leaves no thread, timer or
 * callback behind. Texts are NUL-terminated UTF-8.
 *
 * The records keep the field order of the tools' original 32-bit interface; pointers are native,
 * so their sizes and offsets depend on the pointer size P. Every offset is checked below. */
#ifndef ZEL_EQUIPMENT_TOOLABI_H
#define ZEL_EQUIPMENT_TOOLABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define ZEL_ABI_ASSERT(condition, message) static_assert(condition, message)
#else
#define ZEL_ABI_ASSERT(condition, message) _Static_assert(condition, message)
#endif

#define ZEL_ABI_P ((size_t)sizeof(void*))

/* ---- Base-station import: int32_t RunDravik(DravikArgs* args)
 *
 * The tool lets the user choose base stations within the map area whose edges it is given, and
 * writes them to the exchange file at args->path, one station a line:
 *     name TAB longitude TAB latitude LF
 * A coordinate is degrees, one separator byte, minutes, one separator byte, whole seconds, then
 * three bytes of which the third is the hemisphere letter in code page 1251: for a longitude the
 * byte 0xE7 means west and any other byte east; for a latitude the byte 0xFE means south and any
 * other byte north. These bytes are compared raw: a tool that writes UTF-8 letters there writes
 * east and north. The name may be CP1251 or UTF-8.
 *
 * The edges are "%c %03d-%02d-%02d" texts (hemisphere letter E, W, N or S, degrees, minutes,
 * whole seconds). The result is nonzero when the exchange file was written, 0 when nothing is to
 * be imported. */
typedef struct DravikArgs {
    const char* path; /* the exchange file to write */
    char east[20];    /* longitude of the area's south-east corner */
    char west[20];    /* longitude of the north-west corner */
    char north[20];   /* latitude of the north-west corner */
    char south[20];   /* latitude of the south-east corner */
} DravikArgs;

typedef int32_t (*RunDravikEntry)(DravikArgs* args);

ZEL_ABI_ASSERT(offsetof(DravikArgs, path) == 0, "DravikArgs.path");
ZEL_ABI_ASSERT(offsetof(DravikArgs, east) == ZEL_ABI_P, "DravikArgs.east");
ZEL_ABI_ASSERT(offsetof(DravikArgs, west) == ZEL_ABI_P + 20, "DravikArgs.west");
ZEL_ABI_ASSERT(offsetof(DravikArgs, north) == ZEL_ABI_P + 40, "DravikArgs.north");
ZEL_ABI_ASSERT(offsetof(DravikArgs, south) == ZEL_ABI_P + 60, "DravikArgs.south");
ZEL_ABI_ASSERT(sizeof(DravikArgs) == ZEL_ABI_P + 80, "DravikArgs size");

/* ---- Radiation-safety certificate: one site's stations and every record of the three
 * equipment databases.
 *
 * int32_t RunHealth(const HealthStation* stations, int32_t stationCount,
 *                   const HealthAntenna* antennas, int32_t antennaCount,
 *                   const HealthTransceiver* transceivers, int32_t transceiverCount,
 *                   const HealthWaveguide* waveguides, int32_t waveguideCount);
 *
 * An array whose count is 0 is passed as NULL. Names are cut at a character boundary to fit
 * their buffers: 24 bytes (35 for antenna names) and the NUL. The result is not used. */
#pragma pack(push, 1)

typedef struct HealthPatternPoint {
    int32_t angle; /* degrees, -180..180 */
    float value;   /* linear, 0..1 */
} HealthPatternPoint;

/* One station of the site, in the site's order. */
typedef struct HealthStation {
    int32_t number;          /* 1, 2, ... */
    const char* transceiver; /* the station's transceiver model */
    const char* antenna;     /* the station's antenna model */
    const char* waveguide;   /* the waveguide of its transmitter side */
    const char* name;        /* the station's name */
    float gain;              /* dBi, of the antenna record of that name (0 without one) */
    float power;             /* transmitter power, dBm */
    int32_t constant24;      /* always 24 */
    float feederLength;      /* m, transmitter side */
    float feederLoss;        /* dB: hardware loss plus other loss of the transmitter side */
    float power2;            /* the transmitter power again */
    int32_t zero1;           /* always 0 */
    int32_t zero2;           /* always 0 */
    float height;            /* antenna height, m */
    float azimuth;           /* degrees */
    float downtilt;          /* degrees */
    float fminMHz;           /* band of the transceiver record of that name */
    float fmaxMHz;
} HealthStation;

/* One record of the antenna database, in file order. The counts are in the order vertical co,
 * horizontal co, vertical cross, horizontal cross; the tables in the order horizontal co,
 * horizontal cross, vertical co, vertical cross. Each table has room for 361 points, of which
 * the first count hold the table and the rest are zero. */
typedef struct HealthAntenna {
    const char* name;
    int32_t verticalCoCount;
    int32_t horizontalCoCount;
    int32_t verticalCrossCount;
    int32_t horizontalCrossCount;
    const HealthPatternPoint* horizontalCo;
    const HealthPatternPoint* horizontalCross;
    const HealthPatternPoint* verticalCo;
    const HealthPatternPoint* verticalCross;
} HealthAntenna;

/* One record of the transceiver database, in file order; the band in GHz. */
typedef struct HealthTransceiver {
    float maxPower; /* dBm */
    float fminGHz;
    float fmaxGHz;
    const char* name;
} HealthTransceiver;

/* One record of the waveguide database, in file order. */
typedef struct HealthWaveguide {
    const char* name;
    float loss; /* dB per 100 m */
} HealthWaveguide;

#pragma pack(pop)

typedef int32_t (*RunHealthEntry)(const HealthStation* stations, int32_t stationCount, const HealthAntenna* antennas,
                                  int32_t antennaCount, const HealthTransceiver* transceivers, int32_t transceiverCount,
                                  const HealthWaveguide* waveguides, int32_t waveguideCount);

/* The buffers of the texts, NUL included. */
#define ZEL_HEALTH_TEXT 25
#define ZEL_HEALTH_ANTENNA_NAME 35
#define ZEL_HEALTH_TABLE 361

ZEL_ABI_ASSERT(sizeof(HealthPatternPoint) == 8, "HealthPatternPoint size");
ZEL_ABI_ASSERT(offsetof(HealthPatternPoint, value) == 4, "HealthPatternPoint.value");

ZEL_ABI_ASSERT(offsetof(HealthStation, transceiver) == 4, "HealthStation.transceiver");
ZEL_ABI_ASSERT(offsetof(HealthStation, antenna) == 4 + ZEL_ABI_P, "HealthStation.antenna");
ZEL_ABI_ASSERT(offsetof(HealthStation, waveguide) == 4 + 2 * ZEL_ABI_P, "HealthStation.waveguide");
ZEL_ABI_ASSERT(offsetof(HealthStation, name) == 4 + 3 * ZEL_ABI_P, "HealthStation.name");
ZEL_ABI_ASSERT(offsetof(HealthStation, gain) == 4 + 4 * ZEL_ABI_P, "HealthStation.gain");
ZEL_ABI_ASSERT(offsetof(HealthStation, power) == 8 + 4 * ZEL_ABI_P, "HealthStation.power");
ZEL_ABI_ASSERT(offsetof(HealthStation, constant24) == 12 + 4 * ZEL_ABI_P, "HealthStation.constant24");
ZEL_ABI_ASSERT(offsetof(HealthStation, feederLength) == 16 + 4 * ZEL_ABI_P, "HealthStation.feederLength");
ZEL_ABI_ASSERT(offsetof(HealthStation, feederLoss) == 20 + 4 * ZEL_ABI_P, "HealthStation.feederLoss");
ZEL_ABI_ASSERT(offsetof(HealthStation, power2) == 24 + 4 * ZEL_ABI_P, "HealthStation.power2");
ZEL_ABI_ASSERT(offsetof(HealthStation, zero1) == 28 + 4 * ZEL_ABI_P, "HealthStation.zero1");
ZEL_ABI_ASSERT(offsetof(HealthStation, zero2) == 32 + 4 * ZEL_ABI_P, "HealthStation.zero2");
ZEL_ABI_ASSERT(offsetof(HealthStation, height) == 36 + 4 * ZEL_ABI_P, "HealthStation.height");
ZEL_ABI_ASSERT(offsetof(HealthStation, azimuth) == 40 + 4 * ZEL_ABI_P, "HealthStation.azimuth");
ZEL_ABI_ASSERT(offsetof(HealthStation, downtilt) == 44 + 4 * ZEL_ABI_P, "HealthStation.downtilt");
ZEL_ABI_ASSERT(offsetof(HealthStation, fminMHz) == 48 + 4 * ZEL_ABI_P, "HealthStation.fminMHz");
ZEL_ABI_ASSERT(offsetof(HealthStation, fmaxMHz) == 52 + 4 * ZEL_ABI_P, "HealthStation.fmaxMHz");
ZEL_ABI_ASSERT(sizeof(HealthStation) == 56 + 4 * ZEL_ABI_P, "HealthStation size");

ZEL_ABI_ASSERT(offsetof(HealthAntenna, verticalCoCount) == ZEL_ABI_P, "HealthAntenna.verticalCoCount");
ZEL_ABI_ASSERT(offsetof(HealthAntenna, horizontalCoCount) == ZEL_ABI_P + 4, "HealthAntenna.horizontalCoCount");
ZEL_ABI_ASSERT(offsetof(HealthAntenna, verticalCrossCount) == ZEL_ABI_P + 8, "HealthAntenna.verticalCrossCount");
ZEL_ABI_ASSERT(offsetof(HealthAntenna, horizontalCrossCount) == ZEL_ABI_P + 12, "HealthAntenna.horizontalCrossCount");
ZEL_ABI_ASSERT(offsetof(HealthAntenna, horizontalCo) == ZEL_ABI_P + 16, "HealthAntenna.horizontalCo");
ZEL_ABI_ASSERT(offsetof(HealthAntenna, horizontalCross) == 2 * ZEL_ABI_P + 16, "HealthAntenna.horizontalCross");
ZEL_ABI_ASSERT(offsetof(HealthAntenna, verticalCo) == 3 * ZEL_ABI_P + 16, "HealthAntenna.verticalCo");
ZEL_ABI_ASSERT(offsetof(HealthAntenna, verticalCross) == 4 * ZEL_ABI_P + 16, "HealthAntenna.verticalCross");
ZEL_ABI_ASSERT(sizeof(HealthAntenna) == 5 * ZEL_ABI_P + 16, "HealthAntenna size");

ZEL_ABI_ASSERT(offsetof(HealthTransceiver, fminGHz) == 4, "HealthTransceiver.fminGHz");
ZEL_ABI_ASSERT(offsetof(HealthTransceiver, fmaxGHz) == 8, "HealthTransceiver.fmaxGHz");
ZEL_ABI_ASSERT(offsetof(HealthTransceiver, name) == 12, "HealthTransceiver.name");
ZEL_ABI_ASSERT(sizeof(HealthTransceiver) == 12 + ZEL_ABI_P, "HealthTransceiver size");

ZEL_ABI_ASSERT(offsetof(HealthWaveguide, loss) == ZEL_ABI_P, "HealthWaveguide.loss");
ZEL_ABI_ASSERT(sizeof(HealthWaveguide) == 4 + ZEL_ABI_P, "HealthWaveguide size");

#undef ZEL_ABI_P
#undef ZEL_ABI_ASSERT

#ifdef __cplusplus
}
#endif

#endif
