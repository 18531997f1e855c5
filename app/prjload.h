#pragma once
// The project file reader: a project file of the current format ("ZEL_project_data(ver.1.01)")
// read into a project model. Every defect of the file is thrown as a ProjectLoadError carrying
// the message of the field or line that is wrong; problems that do not prevent reading (an
// unknown land type or equipment model, a missing or damaged result file, a region or trace
// that cannot be rebuilt) are warnings, and reading goes on.
//
// Reading needs the project's directories (CheckProjectHeader) and its map area open, since
// positions are kept as map points of the area and checked against it; coverage, region and
// trace files are looked for in the project directory.
#include <functional>
#include <string>

#include "app/prjequip.h"
#include "app/prjlines.h"
#include "app/project.h"

// Checks the header of a project file (or, for the path "dummy", only the directories of the
// current settings): takes lines 2, 3 and 4 as the map, equipment and project directory
// settings ("..." is the file's own directory), then checks that the map and equipment
// directories exist and that a file can be created in the project directory. Throws
// ProjectLoadError: "File was not found...: <path>", "Invalid project header", "Invalid map
// directory", "Invalid equipment directory", "Invalid project directory". The settings stay
// changed when a directory check fails.
// A directory of the header that does not exist here (or takes no file) is offered, after the
// question "<message>\n<setting>\nChoose the directory on this computer?", to the header
// directory chooser when one is set; a directory chosen there takes the setting's place.
void CheckProjectHeader(const std::string& path);
// The chooser of a directory in place of one a project header names: it gets a start directory
// (the project file's) and returns true with the directory chosen in it.
using HeaderDirectoryChooser = std::function<bool(std::string& directory)>;
void SetHeaderDirectoryChooser(HeaderDirectoryChooser chooser);

// The bytes of a project file; throws ProjectLoadError "File was not found...: <path>" when it
// cannot be opened, "Read Error <path>" when it cannot be read whole.
std::string ReadProjectBytes(const std::string& path);

// Reads a whole project file (header and sections) into the model. A first word other than the
// current format's asks "Obsolete project file\nProceed with loading?" first.
void ReadProjectFile(ProjectLines& lines, ProjectModel& model);

// The shared line types, each reading its lines into the record (the record is changed only
// when all its lines read).
void ReadFontLine(ProjectLines& lines, LogFont& font);
void ReadIconDataLine(ProjectLines& lines, IconData& icon);
void ReadLabelAttributesLines(ProjectLines& lines, TLabelAttributes& label);
void ReadLineDataLines(ProjectLines& lines, LineData& line);
// Looks the station's models up through check when one is given (warnings only).
void ReadStationDataBlock(ProjectLines& lines, StationData& station, EquipmentCheck* check);
void ReadSiteDataBlock(ProjectLines& lines, SiteData& site);
