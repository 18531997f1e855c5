#pragma once
// The reader of project files of the obsolete format ("ZEL_project_data(ver.2.00)"): the body
// after the header and its three directory lines, read into a project model like one of the
// current format, which the writer then saves in the current format.
//
// The body is a stream of white-space separated items: labels compared exactly, numbers one
// token each (its leading number counts), a few items whole lines (the general options, font
// lines, text and vector layer entries, the ends of the station and obstacle lines). Blocks in
// order: the area description (not kept), land types by position, parameters and map view,
// equipment defaults (not kept), the subscriber, general options, site, link and obstacle
// display defaults, text and vector layers, icon lists (not kept), the networks with their
// sites, stations, links, coverage entries and regions, and the obstacles.
//
// Every item that does not read, or whose label differs, fails the load with the message of the
// item. Values that index tables, divide or size things are held to the current reader's limits,
// each with its item's message. Records that the file gives only in part start from the
// program's start-up defaults, so a conversion never depends on what was open before.
// Coverage entries and regions are taken in as the current reader takes them (their files are
// checked, with the same warnings).
#include "app/prjlines.h"
#include "app/project.h"

// Reads the body of an obsolete project file (lines positioned after the four header lines) into
// the model (made by MakeProjectModel; the project's map area open). Throws ProjectLoadError.
void ReadObsoleteProject(ProjectLines& lines, ProjectModel& model);

// The line readers of the format, each filling the record given (reading as above).
void ReadObsoleteFontLine(ProjectLines& lines, LogFont& font);
void ReadObsoleteImageLine(ProjectLines& lines, IconData& icon);  // the icon size
void ReadObsoleteLabelAttributes(ProjectLines& lines, TLabelAttributes& label);
void ReadObsoleteVisualOptions(ProjectLines& lines, TLabelAttributes& label);  // the shown flag
void ReadObsoleteLineOptions(ProjectLines& lines, LineData& line);             // colour, style, width
void ReadObsoleteLineVisualOptions(ProjectLines& lines, LineData& line);
void ReadObsoleteAntennaLine(ProjectLines& lines, AntennaData& antenna);
void ReadObsoleteTransceiverLine(ProjectLines& lines, TransceiverData& transceiver);
void ReadObsoleteHardwareLine(ProjectLines& lines, HardwareLossData& hardware);
