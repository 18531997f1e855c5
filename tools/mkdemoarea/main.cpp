// mkdemoarea --out DIR: writes the demo map area and its layer files into DIR and checks the
// area by opening it.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/mkdemoarea/demoarea.h"

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else {
            out.clear();
            break;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: mkdemoarea --out DIR\n");
        return 2;
    }
    try {
        demoarea::WriteArea(out);
        demoarea::WriteLayers(out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdemoarea: %s\n", e.what());
        return 1;
    }
    std::vector<std::string> problems = demoarea::CheckArea(out);
    for (const std::string& p : problems) std::fprintf(stderr, "mkdemoarea: check failed: %s\n", p.c_str());
    if (!problems.empty()) return 1;
    std::printf("mkdemoarea: demo map area written to %s\n", out.c_str());
    return 0;
}
