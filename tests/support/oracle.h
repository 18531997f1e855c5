#pragma once
// Oracle data files (tests/data/...): published reference values that a radio engineer can read and
// extend. Lines starting with '#' are comments (the source, the formula, the units); the line
// "# columns: a_unit b_unit ..." names the numbers of each row; every other line is a row name
// (no blanks) followed by one number per column.
#include <map>
#include <string>
#include <vector>

struct OracleRow {
    std::string name;
    int line = 0;
    std::map<std::string, double> values;
    // The value of a column; a test failure when the file has no such column.
    double operator[](const std::string& column) const;
};

// The rows of a file under the source tree (e.g. "tests/data/propagation/knife_edge.txt"). A missing
// file, a missing columns line or a row whose numbers do not match the columns is a test failure.
std::vector<OracleRow> ReadOracleFile(const std::string& relativePath);
