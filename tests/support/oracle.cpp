/*
 * Parses text tables of reference values into rows of named numbers, reporting problems as
 * non-fatal gtest failures so that reading goes on after a bad row.
 */
#include "tests/support/oracle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/testutil.h"

// The 0 returned for an unknown column only lets the calling test run on; the failure is already
// recorded by then.
double OracleRow::operator[](const std::string& column) const {
    const auto it = values.find(column);
    if (it == values.end()) {
        ADD_FAILURE() << "row " << name << " has no column " << column;
        return 0;
    }
    return it->second;
}

std::vector<OracleRow> ReadOracleFile(const std::string& relativePath) {
    std::vector<OracleRow> rows;
    const std::string path = SourceDir() + "/" + relativePath;
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return rows;
    }
    std::vector<std::string> columns;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        // Tested before the '#' check below, which would skip this line as a comment; 10 is the
        // length of the prefix.
        if (text.rfind("# columns:", 0) == 0) {
            std::istringstream names(text.substr(10));
            for (std::string name; names >> name;) columns.push_back(name);
            continue;
        }
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        OracleRow row;
        row.line = line;
        fields >> row.name;
        for (const std::string& column : columns) {
            double v = 0;
            if (!(fields >> v)) {
                ADD_FAILURE() << path << ":" << line << ": no number for " << column;
                break;
            }
            row.values[column] = v;
        }
        // After a missing number the stream stays in its failed state, so this read fails too and
        // a short row is not also reported as too long.
        std::string extra;
        if (fields >> extra) ADD_FAILURE() << path << ":" << line << ": more numbers than columns";
        rows.push_back(std::move(row));
    }
    if (columns.empty()) ADD_FAILURE() << path << " has no \"# columns:\" line";
    if (rows.empty()) ADD_FAILURE() << path << " has no rows";
    return rows;
}
