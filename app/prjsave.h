#pragma once
// The project file writer: the open project (the globals of the model's modules) as a project
// file of the current format, CR LF lines, every number in the C conventions.
//
// Before a name is written, commas in it become blanks (antenna models: the letter U) in the
// object itself, so that the file reads back; network and region names change only in the file,
// label texts likewise. A line end inside any text becomes a blank. A station's antenna model
// that the antenna database lacks is asked about once per distinct model
// ("Unknown antenna "X".\n Set to default?"; Yes gives those stations the subscriber's model);
// when the database cannot be read it is reported once and nothing is asked.
#include <string>

#include "map/siteicon.h"
#include "model/records.h"
#include "services/display.h"

// The whole file.
std::string WriteProjectFile();

// The shared line types (each line followed by CR LF).
void WriteFontLine(std::string& out, const LogFont& font);
void WriteIconDataLine(std::string& out, const IconData& icon);
void WriteLabelAttributesLines(std::string& out, const TLabelAttributes& label);
void WriteLineDataLines(std::string& out, const LineData& line);
