#pragma once
// What the vector layers and the text-label layers share: the warnings that drawing finds, the
// stamp that tells whether a layer file changed since it was read, and the scanning of numbers
// in the layers' lines of the project file.
//
// Drawing runs inside a paint or a printout, where a message box would start a nested event
// loop and come again at every repaint. So drawing never shows a box: it gives its warning to the
// thread's warning scope (services/warnscope.h), which the map view and the printout open around
// their drawing to show the texts once it is done; and it gives it once per file for the open
// project. Resetting the layers for a new or opened project forgets which files were reported.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/strutil.h"

// True the first time it is asked about `about` (a file's path, or what else a warning is about)
// since the last ForgetLayerWarnings.
bool FirstWarningAbout(const std::string& about);
// Gives text to the thread's warning scope when FirstWarningAbout(about).
void WarnOnceAbout(const std::string& about, const std::string& text);
// Forgets which files were reported (a new or opened project).
void ForgetLayerWarnings();

// Size and modification time of a file, to tell whether a cached reading is still current.
struct FileStamp {
    bool exists = false;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp StampOf(const std::string& path);

// ResolveExistingPath (a file of another letter case when the name itself is missing), kept
// while the file's directory does not change, so that a paint does not list the map directory
// again for a file that is missing.
std::string ResolveLayerFile(const std::string& path);
// Forgets the kept resolutions.
void ForgetResolvedLayerFiles();

// Numbers of the project file's layer lines, read as C's scanf reads them from a field: leading
// blanks are skipped, the longest number at the start is taken and the rest of the field is
// ignored. False when the field does not start with a number or the number does not fit.
bool ScanFieldInt32(std::string_view field, int32_t& value);
bool ScanFieldUint32(std::string_view field, uint32_t& value);
// A finite real at the start of text, as "%lf" reads it; on success text is advanced past it.
bool TakeFiniteDouble(std::string_view& text, double& value);
