// The layers of the source tree, checked on every include line: a folder includes only folders of
// lower layers; a window folder (ui/) includes its own core folder, the core folders of lower layers
// and the window folders of lower layers. A core file never includes a window file, so the core
// builds and is tested without a display.
//
// A second table keeps the message boxes and questions in the window folders: the headers that
// show them (services/messages.h, platform/prompts.h) are included, and their functions called,
// only in platform/, in the message boxes' own files of services/ (the boxes and the boxes held
// while a project opens) and in ui/ folders. The core files that still do are listed, and the
// list may only shrink: a listed file that no longer needs them fails until it is taken off.
//
// A declaration is no way round the rule: a file that declares, without the header, a function
// or an extern variable defined only in a folder that it may not include fails too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/testutil.h"

namespace {

// Lowest first. Folders of one rank are independent of each other.
struct Layer {
    const char* folder;
    int rank;
};
constexpr Layer kLayers[] = {
    {"platform", 0},    {"services", 1}, {"map", 2},   {"equipment", 2}, {"model", 3},
    {"propagation", 4}, {"links", 5},    {"areas", 5}, {"app", 6},
};

// Window files that still reach a core folder above their own layer. Each pair is an include line
// that exists today; the list may only shrink (a pair whose line is gone fails until it is taken
// off). The map view draws and edits the objects of every network, so its window folder still
// includes the model, the regions and the application's painting of map objects.
struct Edge {
    const char* file;
    const char* header;
};
// clang-format off
constexpr Edge kUpwardIncludes[] = {
    {"map/ui/mapmouse.cpp", "app/mapobjects.h"},
    {"map/ui/mapmouse.cpp", "areas/regions.h"},
    {"map/ui/mapmouse.cpp", "model/network.h"},
    {"map/ui/mapmouse.cpp", "model/obstacle.h"},
    {"map/ui/mapmouse.cpp", "model/records.h"},
    {"map/ui/mapmouse.cpp", "model/sites.h"},
    {"map/ui/mappopups.cpp", "app/mapobjects.h"},
    {"map/ui/mappopups.cpp", "model/links.h"},
    {"map/ui/mappopups.cpp", "model/network.h"},
    {"map/ui/mappopups.cpp", "model/records.h"},
    {"map/ui/mappopups.cpp", "model/sites.h"},
    {"map/ui/mappopups.cpp", "model/zellog.h"},
    {"map/ui/mapprint.cpp", "app/mapobjects.h"},
    {"map/ui/mapprint.cpp", "model/network.h"},
    {"map/ui/mapview.cpp", "app/mapobjects.h"},
    {"map/ui/mapview.cpp", "model/network.h"},
    {"map/ui/objsheet.cpp", "areas/traces.h"},
    {"map/ui/objsheet.cpp", "equipment/standards.h"},
    {"map/ui/objsheet.cpp", "model/links.h"},
    {"map/ui/objsheet.cpp", "model/network.h"},
    {"map/ui/objsheet.cpp", "model/obstacle.h"},
    {"map/ui/objsheet.cpp", "model/sites.h"},
    {"map/ui/objsheet.h", "model/records.h"},
};
// clang-format on

// The headers of the message boxes (the functions that show them are named in MessageUsesOf).
constexpr const char* kMessageHeaders[] = {"services/messages.h", "platform/prompts.h"};

// The files of services/ that are the message boxes themselves: the boxes, and the boxes held
// while a project opens. The rest of services/ keeps quiet like any core folder.
constexpr const char* kMessageFiles[] = {
    "services/messages.h",
    "services/messages.cpp",
    "services/heldwarnings.h",
    "services/heldwarnings.cpp",
};

// Core files that still include a message header or call a message function. The list may only
// shrink; the project reader and writer (their load and save questions) are meant to remain.
constexpr const char* kMessageUsers[] = {
    "app/prjload.cpp",
    "app/prjsave.cpp",
};

// ---------------------------------------------------------------------------------------------
// Places in the layers.

struct Place {
    std::string folder;
    int rank = 0;
    bool ui = false;
};

// The layer of a path relative to the source root ("map/ui/mapview.h"); none outside the layers.
std::optional<Place> PlaceOf(std::string_view path) {
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view folder = path.substr(0, slash);
    for (const Layer& layer : kLayers) {
        if (folder != layer.folder) continue;
        const std::string_view rest = path.substr(slash + 1);
        return Place{layer.folder, layer.rank, rest.rfind("ui/", 0) == 0};
    }
    return std::nullopt;
}

std::string Names(const Place& from, const Place& to) {
    return from.folder + (from.ui ? "/ui" : "") + " -> " + to.folder + (to.ui ? "/ui" : "");
}

// Why the file may not include the header; empty when it may.
std::string EdgeError(std::string_view file, std::string_view header) {
    const std::optional<Place> from = PlaceOf(file);
    const std::optional<Place> to = PlaceOf(header);
    if (!from) return {};
    if (!to) return "includes a header outside the source layers";
    const bool ownOrLower = to->folder == from->folder || to->rank < from->rank;
    if (!from->ui) {
        if (to->ui) return "core code includes a window header (" + Names(*from, *to) + ")";
        if (ownOrLower) return {};
        return "includes a folder that is not on a lower layer (" + Names(*from, *to) + ")";
    }
    if (ownOrLower) return {};
    if (!to->ui)
        return "a window folder includes a core folder that is not its own nor on a lower layer (" + Names(*from, *to) +
               ")";
    return "a window folder includes the window folder of a layer that is not lower (" + Names(*from, *to) + ")";
}

// Whether code in `file` may use what is defined in `other` (the include rule, by file).
bool MayUse(std::string_view file, std::string_view other) { return EdgeError(file, other).empty(); }

// A core file that does not talk to the user itself: any but platform/ and the message files.
bool KeepsQuiet(std::string_view file) {
    const std::optional<Place> place = PlaceOf(file);
    if (!place || place->ui || place->folder == "platform") return false;
    return std::find(std::begin(kMessageFiles), std::end(kMessageFiles), file) == std::end(kMessageFiles);
}

// ---------------------------------------------------------------------------------------------
// The source tree, in memory so that the checks can be tried on planted trees.

struct SourceFile {
    std::string path;  // relative to the source root
    std::string text;
};
using SourceTree = std::vector<SourceFile>;

SourceTree ReadTree(const std::filesystem::path& root) {
    SourceTree tree;
    for (const Layer& layer : kLayers) {
        const std::filesystem::path dir = root / layer.folder;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            tree.push_back({std::filesystem::relative(entry.path(), root).generic_string(), text.str()});
        }
    }
    std::sort(tree.begin(), tree.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return tree;
}

struct Include {
    int line;
    std::string header;
};

std::vector<Include> IncludesOf(const std::string& text) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> out;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (std::regex_search(line, m, kInclude)) out.push_back({number, m[1].str()});
    }
    return out;
}

// The code of a C++ text: comments, string and character literals emptied and preprocessor lines
// blanked, every line kept where it was.
std::string CodeOnly(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    bool lineStart = true;  // only blanks since the last new line
    auto identChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t i = 0; i < n;) {
        const char c = text[i];
        if (c == '\n') {
            out += c;
            lineStart = true;
            ++i;
            continue;
        }
        if (lineStart && c == '#') {  // a preprocessor line with its continuations
            while (i < n && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < n && text[i + 1] == '\n') {
                    out += '\n';
                    i += 2;
                    continue;
                }
                ++i;
            }
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\r') lineStart = false;
        if (text.compare(i, 2, "//") == 0) {
            while (i < n && text[i] != '\n') ++i;
            continue;
        }
        if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            const size_t stop = end == std::string_view::npos ? n : end + 2;
            for (; i < stop; ++i)
                if (text[i] == '\n') out += '\n';
            out += ' ';
            continue;
        }
        if (c == 'R' && i + 1 < n && text[i + 1] == '"' && (i == 0 || !identChar(text[i - 1]))) {
            const size_t open = text.find('(', i + 2);
            if (open != std::string_view::npos) {
                const std::string close = ")" + std::string(text.substr(i + 2, open - i - 2)) + "\"";
                const size_t end = text.find(close, open + 1);
                const size_t stop = end == std::string_view::npos ? n : end + close.size();
                out += "\"\"";
                for (; i < stop; ++i)
                    if (text[i] == '\n') out += '\n';
                continue;
            }
        }
        // A quote after a digit is a digit separator (1'000), not a character literal.
        if (c == '"' || (c == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1]))))) {
            size_t j = i + 1;
            while (j < n && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
            out += c;
            out += c;
            i = std::min(n, j + 1);
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The include rule.

std::vector<std::string> IncludeViolations(const SourceTree& tree, const std::vector<Edge>& allowed) {
    std::vector<std::string> out;
    std::set<std::pair<std::string, std::string>> used;
    for (const SourceFile& f : tree)
        for (const Include& inc : IncludesOf(f.text)) {
            const std::string error = EdgeError(f.path, inc.header);
            if (error.empty()) continue;
            const bool listed = std::any_of(allowed.begin(), allowed.end(),
                                            [&](const Edge& e) { return f.path == e.file && inc.header == e.header; });
            // Only the window files' upward includes can be listed.
            if (listed && PlaceOf(f.path)->ui && PlaceOf(inc.header) && !PlaceOf(inc.header)->ui) {
                used.insert({f.path, inc.header});
                continue;
            }
            out.push_back(f.path + ":" + std::to_string(inc.line) + ": \"" + inc.header + "\" " + error);
        }
    for (const Edge& e : allowed)
        if (!used.count({e.file, e.header}))
            out.push_back(std::string(e.file) + ": no longer includes \"" + e.header +
                          "\" above its layer: take the pair off kUpwardIncludes");
    return out;
}

// ---------------------------------------------------------------------------------------------
// The message table.

struct MessageUse {
    int line;
    std::string what;
};

// The message headers a file includes and the message functions its code calls (also when their
// header comes through another header). A member of the same name (x.ReportError(), Y::AskQuestion)
// is not one of them.
std::vector<MessageUse> MessageUsesOf(const std::string& text) {
    std::vector<MessageUse> out;
    for (const Include& inc : IncludesOf(text))
        for (const char* header : kMessageHeaders)
            if (inc.header == header) out.push_back({inc.line, "includes \"" + inc.header + "\""});
    const std::string code = CodeOnly(text);
    static const std::regex kCall(
        R"re((^|[^\w.>:])(::\s*)?(ReportError|ReportWarning|AskQuestion|CurrentPrompts)\s*\()re");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), kCall); it != std::sregex_iterator(); ++it) {
        const auto at = code.begin() + it->position(3);
        out.push_back({1 + static_cast<int>(std::count(code.begin(), at, '\n')), "calls " + (*it)[3].str() + "()"});
    }
    return out;
}

std::vector<std::string> MessageViolations(const SourceTree& tree, const std::vector<std::string>& allowed) {
    std::vector<std::string> out;
    std::set<std::string> present;
    for (const SourceFile& f : tree) {
        if (!KeepsQuiet(f.path)) continue;
        const std::vector<MessageUse> uses = MessageUsesOf(f.text);
        const bool listed = std::find(allowed.begin(), allowed.end(), f.path) != allowed.end();
        if (listed) {
            present.insert(f.path);
            if (uses.empty())
                out.push_back(f.path +
                              ": no longer includes a message header nor calls a message function: "
                              "take it off kMessageUsers");
            continue;
        }
        for (const MessageUse& u : uses)
            out.push_back(f.path + ":" + std::to_string(u.line) + ": " + u.what +
                          ": core code shows no message box; return the text or throw, and let the window ask");
    }
    for (const std::string& file : allowed)
        if (!present.count(file))
            out.push_back(file + ": is not a core file of the tree any more: take it off kMessageUsers");
    return out;
}

// ---------------------------------------------------------------------------------------------
// Declarations against definitions.

bool StartsWithWord(std::string_view s, std::string_view word) {
    return s.rfind(word, 0) == 0 &&
           (s.size() == word.size() ||
            !(std::isalnum(static_cast<unsigned char>(s[word.size()])) || s[word.size()] == '_'));
}

// Blanks of every kind as one space, none at the ends.
std::string Squeezed(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Without the leading template heads and attributes.
std::string_view WithoutTemplateHead(std::string_view h) {
    for (;;) {
        while (!h.empty() && h.front() == ' ') h.remove_prefix(1);
        if (h.rfind("[[", 0) == 0) {
            const size_t end = h.find("]]");
            if (end == std::string_view::npos) return h;
            h.remove_prefix(end + 2);
            continue;
        }
        if (!StartsWithWord(h, "template")) return h;
        const size_t open = h.find('<');
        if (open == std::string_view::npos) return h;
        int depth = 0;
        size_t i = open;
        for (; i < h.size(); ++i) {
            if (h[i] == '<') ++depth;
            if (h[i] == '>' && --depth == 0) break;
        }
        if (i >= h.size()) return h;
        h.remove_prefix(i + 1);
    }
}

// An '=' that assigns, outside brackets (not ==, <=, >=, !=).
bool HasTopLevelAssignment(std::string_view h) {
    int depth = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        const char c = h[i];
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') --depth;
        if (c != '=' || depth != 0) continue;
        const char before = i ? h[i - 1] : ' ', after = i + 1 < h.size() ? h[i + 1] : ' ';
        if (before == '=' || before == '<' || before == '>' || before == '!' || after == '=') continue;
        return true;
    }
    return false;
}

struct FunctionHead {
    std::string name;       // as written, with its qualifiers ("TSite::Draw", "Draw")
    bool internal = false;  // static
};

// The function that a declaration or the head of a definition names; none for anything else.
std::optional<FunctionHead> FunctionOf(std::string_view statement) {
    const std::string squeezed = Squeezed(statement);
    const std::string_view h = WithoutTemplateHead(squeezed);
    for (const char* word : {"typedef", "using", "friend", "static_assert", "class", "struct", "union", "enum",
                             "namespace", "return", "delete", "case", "goto"})
        if (StartsWithWord(h, word)) return std::nullopt;
    // The parameter list: the first '(' outside template arguments.
    int angle = 0;
    size_t open = std::string_view::npos;
    for (size_t i = 0; i < h.size(); ++i) {
        if (h[i] == '<') ++angle;
        if (h[i] == '>' && angle > 0) --angle;
        if (h[i] == '(' && angle == 0) {
            open = i;
            break;
        }
    }
    if (open == std::string_view::npos) return std::nullopt;
    // The name just before it, with its qualifiers.
    size_t end = open;
    while (end > 0 && h[end - 1] == ' ') --end;
    size_t begin = end;
    auto nameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '~';
    };
    while (begin > 0 && nameChar(h[begin - 1])) --begin;
    std::string name(h.substr(begin, end - begin));
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name.back())) || name.back() == '_' ||
                          std::isdigit(static_cast<unsigned char>(name.back()))))
        return std::nullopt;
    const std::string_view prefix = h.substr(0, begin);
    // A return type (a constructor of a class is not a free function, and its name is qualified).
    if (std::none_of(prefix.begin(), prefix.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    if (prefix.find_first_of("=(){};") != std::string_view::npos) return std::nullopt;
    const std::string last = name.substr(name.rfind(':') == std::string::npos ? 0 : name.rfind(':') + 1);
    for (const char* word : {"if", "for", "while", "switch", "return", "sizeof", "decltype", "alignof", "alignas",
                             "noexcept", "static_assert", "catch"})
        if (last == word) return std::nullopt;
    if (name.find("operator") != std::string::npos) return std::nullopt;
    // What follows the parameters: qualifiers only.
    int depth = 0;
    size_t close = open;
    for (; close < h.size(); ++close) {
        if (h[close] == '(') ++depth;
        if (h[close] == ')' && --depth == 0) break;
    }
    if (close >= h.size()) return std::nullopt;
    std::string_view tail = h.substr(close + 1);
    if (const size_t arrow = tail.find("->"); arrow != std::string_view::npos) {  // a trailing return type
        if (tail.find_first_of("(){}", arrow) != std::string_view::npos) return std::nullopt;
        tail = tail.substr(0, arrow);
    }
    static const std::regex kTail(R"re(^(\s*(const|noexcept|override|final|&&|&|=\s*(delete|default|0)))*\s*$)re");
    if (!std::regex_match(tail.begin(), tail.end(), kTail)) return std::nullopt;
    FunctionHead head;
    head.name = name;
    head.internal = prefix.find("static ") != std::string_view::npos;
    return head;
}

struct VariableHead {
    std::string name;
    bool declared = false;  // extern: defined elsewhere
    bool internal = false;  // static
};

// The variable that a statement at namespace scope declares (extern) or defines; none for
// anything else, and none for a statement of several variables, a qualified name (a class's
// static member) or a declarator with parentheses (a function, a pointer to one).
std::optional<VariableHead> VariableOf(std::string_view statement) {
    const std::string squeezed = Squeezed(statement);
    std::string_view h = squeezed;
    while (h.rfind("[[", 0) == 0 && h.find("]]") != std::string_view::npos) {
        h.remove_prefix(h.find("]]") + 2);
        while (!h.empty() && h.front() == ' ') h.remove_prefix(1);
    }
    for (const char* word : {"template", "typedef", "using", "friend", "static_assert", "class", "struct", "union",
                             "enum", "namespace", "return", "case", "goto", "asm"})
        if (StartsWithWord(h, word)) return std::nullopt;
    VariableHead head;
    if (StartsWithWord(h, "extern")) {
        head.declared = true;
        h.remove_prefix(6);
        while (!h.empty() && h.front() == ' ') h.remove_prefix(1);
        if (h.rfind("\"\"", 0) == 0) h.remove_prefix(2);  // extern "C", its text emptied
        while (!h.empty() && h.front() == ' ') h.remove_prefix(1);
        if (StartsWithWord(h, "template")) return std::nullopt;  // an explicit instantiation
    }
    // The declarator ends where its initialiser or its array bounds start.
    int angle = 0;
    size_t end = h.size();
    for (size_t i = 0; i < h.size(); ++i) {
        const char c = h[i];
        if (c == '<') ++angle;
        if (c == '>' && angle > 0) --angle;
        if (angle > 0) continue;
        if (c == '(' || c == ')' || c == ',') return std::nullopt;
        if (c == '=' || c == '{' || c == '[') {
            end = i;
            break;
        }
    }
    std::string_view declarator = h.substr(0, end);
    while (!declarator.empty() && declarator.back() == ' ') declarator.remove_suffix(1);
    size_t begin = declarator.size();
    while (begin > 0 &&
           (std::isalnum(static_cast<unsigned char>(declarator[begin - 1])) || declarator[begin - 1] == '_'))
        --begin;
    const std::string_view name = declarator.substr(begin);
    const std::string_view prefix = declarator.substr(0, begin);
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) return std::nullopt;
    if (!prefix.empty() && prefix.back() == ':') return std::nullopt;
    if (std::none_of(prefix.begin(), prefix.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    for (const char* word : {"const", "volatile", "operator", "default", "delete", "override", "final"})
        if (name == word) return std::nullopt;
    head.name = std::string(name);
    head.internal =
        !head.declared && (StartsWithWord(prefix, "static") || prefix.find(" static ") != std::string_view::npos);
    return head;
}

struct Named {
    std::string name;  // qualified by its namespaces
    int line;
    bool internal;          // static, or in an unnamed namespace
    bool variable = false;  // an extern variable (or its definition), else a function
};

struct Declarations {
    std::vector<Named> definitions;   // functions and variables defined at namespace scope
    std::vector<Named> declarations;  // functions declared without a body, extern variables
};

// The functions and variables a file declares and defines at namespace scope; class bodies and
// function bodies are skipped.
class DeclarationScanner {
public:
    explicit DeclarationScanner(std::string code) : code_(std::move(code)) {}

    Declarations Scan() {
        Scope(0, "", false);
        return std::move(found_);
    }

private:
    int LineAt(size_t pos) {
        for (; counted_ < pos && counted_ < code_.size(); ++counted_)
            if (code_[counted_] == '\n') ++line_;
        return line_;
    }

    // The statements of a namespace body from i to its closing brace; the position after it.
    size_t Scope(size_t i, const std::string& ns, bool unnamed) {
        std::string statement;
        size_t statementStart = i;
        auto restart = [&](size_t at) {
            statement.clear();
            statementStart = at;
        };
        while (i < code_.size()) {
            const char c = code_[i];
            if (c == ';') {
                if (std::optional<FunctionHead> f = FunctionOf(statement)) {
                    found_.declarations.push_back(
                        {ns + f->name, LineAt(FirstCode(statementStart)), unnamed || f->internal});
                } else if (std::optional<VariableHead> v = VariableOf(statement)) {
                    (v->declared ? found_.declarations : found_.definitions)
                        .push_back({ns + v->name, LineAt(FirstCode(statementStart)), unnamed || v->internal, true});
                }
                restart(++i);
                continue;
            }
            if (c == '}') return i + 1;
            if (c != '{') {
                statement += c;
                ++i;
                continue;
            }
            const std::string head = Squeezed(statement);
            static const std::regex kNamespace(R"re(^(inline )?namespace( ?([\w:]+))?$)re");
            std::smatch m;
            if (std::regex_match(head, m, kNamespace)) {
                const std::string name = m[3].str();
                i = Scope(i + 1, name.empty() ? ns : ns + name + "::", unnamed || name.empty());
                restart(i);
                continue;
            }
            if (head == "extern \"\"") {  // extern "C" { ... }
                i = Scope(i + 1, ns, unnamed);
                restart(i);
                continue;
            }
            const size_t close = MatchingBrace(i);
            const std::string_view bare = WithoutTemplateHead(head);
            const bool type = StartsWithWord(bare, "class") || StartsWithWord(bare, "struct") ||
                              StartsWithWord(bare, "union") || StartsWithWord(bare, "enum");
            const bool openParenthesis =
                std::count(head.begin(), head.end(), '(') > std::count(head.begin(), head.end(), ')');
            if (type || HasTopLevelAssignment(head) || head.find('(') == std::string::npos || openParenthesis) {
                // A type, an initialiser or a default argument: the statement goes on to its ';'.
                statement = head + " {} ";
                i = close;
                continue;
            }
            if (std::optional<FunctionHead> f = FunctionOf(head))
                found_.definitions.push_back({ns + f->name, LineAt(FirstCode(statementStart)), unnamed || f->internal});
            i = close;
            restart(i);
        }
        return i;
    }

    size_t MatchingBrace(size_t open) const {
        int depth = 0;
        for (size_t i = open; i < code_.size(); ++i) {
            if (code_[i] == '{') ++depth;
            if (code_[i] == '}' && --depth == 0) return i + 1;
        }
        return code_.size();
    }

    size_t FirstCode(size_t from) const {
        while (from < code_.size() && std::isspace(static_cast<unsigned char>(code_[from]))) ++from;
        return from;
    }

    std::string code_;
    Declarations found_;
    size_t counted_ = 0;
    int line_ = 1;
};

Declarations DeclarationsOf(const std::string& text) { return DeclarationScanner(CodeOnly(text)).Scan(); }

// A file that declares a function or an extern variable whose every definition lies in a folder the
// file may not include reaches upward through the back door.
std::vector<std::string> DeclarationViolations(const SourceTree& tree) {
    std::map<std::string, std::vector<std::string>> definedIn;  // name -> files, external linkage only
    std::vector<std::pair<const SourceFile*, Declarations>> scanned;
    for (const SourceFile& f : tree) {
        scanned.emplace_back(&f, DeclarationsOf(f.text));
        for (const Named& d : scanned.back().second.definitions)
            if (!d.internal) definedIn[d.name].push_back(f.path);
    }
    std::vector<std::string> out;
    for (const auto& [file, found] : scanned)
        for (const Named& d : found.declarations) {
            if (d.internal) continue;
            const auto it = definedIn.find(d.name);
            if (it == definedIn.end()) continue;
            std::vector<std::string> others;
            bool reachable = false;
            for (const std::string& where : it->second) {
                if (where == file->path || MayUse(file->path, where)) reachable = true;
                others.push_back(where);
            }
            if (reachable) continue;
            out.push_back(file->path + ":" + std::to_string(d.line) + ": declares " +
                          (d.variable ? "extern " + d.name : d.name + "()") + ", defined in " + others.front() +
                          ", a folder it may not include: reach it through a hook " +
                          "(MapServices, NetworkHooks, ShellWindow)");
        }
    return out;
}

std::string Listed(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

const SourceTree& TheTree() {
    static const SourceTree tree = [] { return ReadTree(SourceDir()); }();
    return tree;
}

// ---------------------------------------------------------------------------------------------

TEST(Layers, EdgesFollowTheTable) {
    struct Case {
        const char* file;
        const char* header;
        bool allowed;
    };
    const Case cases[] = {
        {"map/raster.cpp", "map/maparea.h", true},         // own folder
        {"map/raster.cpp", "services/paths.h", true},      // lower layer
        {"map/mapobjects.cpp", "model/network.h", false},  // upward
        {"map/coords.cpp", "equipment/antenna.h", false},  // same layer, other folder
        {"model/sites.cpp", "map/ui/mapview.h", false},    // core into a window header
        {"links/budget.cpp", "propagation/path.h", true},  // link analyses on the path profile
        {"propagation/path.cpp", "links/budget.h", false},
        {"map/ui/mappopups.cpp", "map/viewstate.h", true},          // a window folder, its own core
        {"model/ui/linkdlg.cpp", "map/maparea.h", true},            // a window folder, a lower core
        {"map/ui/mappopups.cpp", "model/network.h", false},         // a window folder, a higher core
        {"equipment/ui/eqcommands.cpp", "app/commands.h", false},   // the same
        {"map/ui/objsheet.cpp", "equipment/standards.h", false},    // same layer, other core folder
        {"map/ui/mappopups.cpp", "services/ui/zeldialog.h", true},  // a lower window folder
        {"map/ui/mappopups.cpp", "model/ui/obstacledlg.h", false},  // a higher window folder
        {"model/ui/linkdlg.cpp", "map/ui/choosecolor.h", true},
        {"equipment/ui/x.cpp", "map/ui/mapview.h", false},  // same layer, other window folder
        {"app/ui/app.cpp", "propagation/ui/covcmds.h", true},
        {"app/ui/app.cpp", "model/network.h", true},
        {"services/report.cpp", "app/startup.h", false},
        {"services/paths.cpp", "strutil.h", false},      // not a layer path
        {"tests/app/x_test.cpp", "app/ui/app.h", true},  // tests stand above the layers
    };
    for (const Case& c : cases)
        EXPECT_EQ(EdgeError(c.file, c.header).empty(), c.allowed) << c.file << " includes " << c.header;
}

TEST(Layers, CodeOnlyKeepsLinesAndDropsWords) {
    const std::string text =
        "int a; // ReportError(\"x\")\n/* AskQuestion(\n */ f(\"ReportWarning(\", 'x', R\"(q(\n))\");\n"
        "#define X \\\n  CurrentPrompts()\nint b = 1'000;\n";
    const std::string code = CodeOnly(text);
    EXPECT_EQ(std::count(code.begin(), code.end(), '\n'), std::count(text.begin(), text.end(), '\n'));
    for (const char* gone : {"ReportError", "AskQuestion", "ReportWarning", "CurrentPrompts", "q("})
        EXPECT_EQ(code.find(gone), std::string::npos) << gone;
    EXPECT_NE(code.find("int b = 1'000;"), std::string::npos);
}

// The checks on small planted trees: each case is a tree and the violations it must give (a part
// of each message, in order); none when the list is empty.
TEST(Layers, TheChecksFindWhatIsPlanted) {
    struct Case {
        const char* what;
        SourceTree tree;
        std::vector<Edge> upward;
        std::vector<std::string> messageUsers;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // The include rule.
        {"a core file includes upward",
         {{"map/raster.cpp", "#include \"model/network.h\"\n"}},
         {},
         {},
         {"map/raster.cpp:1: \"model/network.h\" includes a folder that is not on a lower layer"}},
        {"a window file includes a higher core folder",
         {{"equipment/ui/eqcommands.cpp", "#include <wx/wx.h>\n#include \"app/commands.h\"\n"}},
         {},
         {},
         {"equipment/ui/eqcommands.cpp:2: \"app/commands.h\" a window folder includes a core folder"}},
        {"a listed upward include",
         {{"map/ui/mapview.cpp", "#include \"model/network.h\"\n"}},
         {{"map/ui/mapview.cpp", "model/network.h"}},
         {},
         {}},
        {"a listed include that is gone",
         {{"map/ui/mapview.cpp", "#include \"map/viewstate.h\"\n"}},
         {{"map/ui/mapview.cpp", "model/network.h"}},
         {},
         {"map/ui/mapview.cpp: no longer includes \"model/network.h\""}},
        {"a listed pair cannot excuse a core file",
         {{"map/raster.cpp", "#include \"model/network.h\"\n"}},
         {{"map/raster.cpp", "model/network.h"}},
         {},
         {"map/raster.cpp:1: \"model/network.h\" includes a folder", "map/raster.cpp: no longer includes"}},

        // The message table.
        {"a core file includes the message boxes",
         {{"links/budget.cpp", "#include \"links/budget.h\"\n#include \"services/messages.h\"\n"}},
         {},
         {},
         {"links/budget.cpp:2: includes \"services/messages.h\""}},
        {"a core header includes the prompts",
         {{"map/mapprint.h", "#pragma once\n#include \"platform/prompts.h\"\n"}},
         {},
         {},
         {"map/mapprint.h:2: includes \"platform/prompts.h\""}},
        {"a call whose header comes through another header",
         {{"model/sites.cpp", "#include \"model/sites.h\"\n\nvoid F() {\n    ReportWarning(tr(\"x\"), 0x30);\n}\n"}},
         {},
         {},
         {"model/sites.cpp:4: calls ReportWarning()"}},
        {"the prompts called directly, and a question",
         {{"areas/traces.cpp",
           "void F() { CurrentPrompts().Show(\"a\", \"b\", 0); }\nbool G() { return ::AskQuestion(\"q\", 4) == 6; "
           "}\n"}},
         {},
         {},
         {"areas/traces.cpp:1: calls CurrentPrompts()", "areas/traces.cpp:2: calls AskQuestion()"}},
        {"an error box",
         {{"app/prefs.cpp", "void F()\n{\n    ReportError (\"x\");\n}\n"}},
         {},
         {},
         {"app/prefs.cpp:3: calls ReportError()"}},
        {"words in comments and texts, members of the same name, other functions",
         {{"areas/traces.cpp",
           "// ReportWarning(x)\nvoid F() { host.ReportError(\"ReportWarning(\"); "
           "p->AskQuestion(1); T::ReportWarning(2); MyReportError(3); }\n"}},
         {},
         {},
         {}},
        {"window folders, platform and the message files of services may",
         {{"areas/ui/regioncmds.cpp", "#include \"services/messages.h\"\nvoid F() { ReportWarning(\"x\"); }\n"},
          {"services/messages.cpp", "#include \"platform/prompts.h\"\nint F() { return CurrentPrompts().Show(); }\n"},
          {"services/heldwarnings.h", "#include \"platform/prompts.h\"\n"},
          {"services/heldwarnings.cpp", "void F() { ReportWarning(\"x\"); }\n"},
          {"services/ui/dirdialog.cpp", "bool F() { return AskQuestion(\"x\", 4) == 6; }\n"},
          {"platform/ui/wxprompts.cpp", "void F() { CurrentPrompts(); }\n"}},
         {},
         {},
         {}},
        {"the rest of services keeps quiet",
         {{"services/report.cpp", "#include \"platform/prompts.h\"\nvoid F() { AskQuestion(\"x\", 4); }\n"},
          {"services/dirpath.cpp", "#include \"services/messages.h\"\n"}},
         {},
         {},
         {"services/report.cpp:1: includes \"platform/prompts.h\"", "services/report.cpp:2: calls AskQuestion()",
          "services/dirpath.cpp:1: includes \"services/messages.h\""}},
        {"a listed file",
         {{"app/prjload.cpp", "#include \"services/messages.h\"\nvoid F() { AskQuestion(\"x\", 4); }\n"}},
         {},
         {"app/prjload.cpp"},
         {}},
        {"a listed file that needs them no more",
         {{"app/prjsave.cpp", "#include \"app/prjsave.h\"\n"}},
         {},
         {"app/prjsave.cpp"},
         {"app/prjsave.cpp: no longer includes a message header nor calls a message function"}},
        {"a listed file that is gone",
         {},
         {},
         {"app/prjold.cpp"},
         {"app/prjold.cpp: is not a core file of the tree any more"}},

        // Declarations of functions defined above.
        {"a window file declares a function of the application",
         {{"map/ui/mapview.cpp", "namespace {\nint x;\n}\nvoid OpenProjectFile(const std::string& path);\n"},
          {"app/ui/app.cpp", "void OpenProjectFile(const std::string& path) {\n    Open(path);\n}\n"}},
         {},
         {},
         {"map/ui/mapview.cpp:4: declares OpenProjectFile(), defined in app/ui/app.cpp"}},
        {"a core file declares a function of a higher core folder",
         {{"map/raster.cpp",
           "struct A { void RemoveTrace(); };\nbool RemoveTrace(TNetwork& network,\n"
           "                 TStuff* trace);\n"},
          {"app/mapobjects.cpp", "bool RemoveTrace(TNetwork& network, TStuff* trace) { return false; }\n"}},
         {},
         {},
         {"map/raster.cpp:2: declares RemoveTrace(), defined in app/mapobjects.cpp"}},
        {"a core file declares a function of its own window folder",
         {{"model/sites.cpp", "namespace zel {\nint Pick(int);\n}\n"},
          {"model/ui/sitepickers.cpp", "namespace zel {\nint Pick(int a) { return a; }\n}  // namespace zel\n"}},
         {},
         {},
         {"model/sites.cpp:2: declares zel::Pick(), defined in model/ui/sitepickers.cpp"}},
        {"declarations that may be made",
         {{"map/coords.h", "double MapDistance(Point a, Point b);\ntemplate <typename T> T Twice(T v);\n"},
          {"map/coords.cpp", "double MapDistance(Point a, Point b) { return 0; }\n"},
          {"model/sites.cpp",
           "double MapDistance(Point a, Point b);\nint Helper();\nint Other();\n"
           "namespace other {\nint Pick(int);\n}\n"},
          // Defined upward, but with internal linkage or in another namespace: no call reaches it.
          {"app/project.cpp",
           "static int Helper() { return 1; }\nnamespace {\nint Other() { return 2; }\n}\n"
           "namespace zel {\nint Pick(int a) { return a; }\n}\n"},
          // Defined in a lower folder as well (an overload or a plain duplicate).
          {"links/budget.cpp", "int Twice(int v) { return 2 * v; }\n"},
          {"services/units.cpp", "int Twice(int v) { return v + v; }\n"},
          {"map/raster.cpp", "int Twice(int v);\n"}},
         {},
         {},
         {}},
        {"core files declare variables of higher folders",
         {{"map/raster.cpp", "extern int32_t gCurrentKind;\nextern \"C\" TNetwork *gCurrentNetwork;\n"},
          {"model/network.cpp", "int32_t gCurrentKind = 0;\nTNetwork* gCurrentNetwork{};\n"},
          {"services/help.cpp", "extern std::function<void(int)> gHelpHook;\nextern const char* const kNames[];\n"},
          {"services/ui/help.cpp", "std::function<void(int)> gHelpHook = [](int) {\n};\n"},
          {"app/names.cpp", "const char* const kNames[] = {\"a\", \"b\"};\n"}},
         {},
         {},
         {"map/raster.cpp:1: declares extern gCurrentKind, defined in model/network.cpp",
          "map/raster.cpp:2: declares extern gCurrentNetwork, defined in model/network.cpp",
          "services/help.cpp:1: declares extern gHelpHook, defined in services/ui/help.cpp",
          "services/help.cpp:2: declares extern kNames, defined in app/names.cpp"}},
        {"variables that may be declared",
         {{"map/viewstate.h", "extern int32_t gMapType;\nextern int gOther, gThird;\n"},
          {"map/viewstate.cpp", "int32_t gMapType = kMapRelief;\n"},
          {"model/sites.cpp",
           "extern int32_t gMapType;\nextern int gHidden;\nextern int gLocal;\nextern template class X<int>;\n"},
          // Defined upward, but with internal linkage, or as a class's member: no declaration reaches it.
          {"app/project.cpp",
           "static int gHidden = 1;\nnamespace {\nint gLocal;\n}\nint TProject::gCount = 0;\nint gOther, gThird;\n"}},
         {},
         {},
         {}},
        {"classes, initialisers and bodies are not declarations",
         {{"map/raster.cpp",
           "class W {\n    void OpenProjectFile(const std::string&);\n};\n"
           "const std::vector<int> kX = {1, 2};\nstruct P { int a; } p{OpenProjectFile(1)};\n"
           "void F() {\n    void OpenProjectFile(int);\n}\n"},
          {"app/ui/app.cpp", "void OpenProjectFile(const std::string& path) {}\n"}},
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found = IncludeViolations(c.tree, c.upward);
        for (const std::string& v : MessageViolations(c.tree, c.messageUsers)) found.push_back(v);
        for (const std::string& v : DeclarationViolations(c.tree)) found.push_back(v);
        ASSERT_EQ(found.size(), c.expected.size()) << c.what << "\n" << Listed(found);
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NE(found[i].find(c.expected[i]), std::string::npos) << c.what << "\n" << found[i];
    }
}

TEST(Layers, TheSourceTreeKeepsThem) {
    ASSERT_GT(TheTree().size(), 100u);
    const std::vector<std::string> violations =
        IncludeViolations(TheTree(), std::vector<Edge>(std::begin(kUpwardIncludes), std::end(kUpwardIncludes)));
    EXPECT_TRUE(violations.empty()) << Listed(violations);
}

TEST(Layers, OnlyWindowFoldersTalkToTheUser) {
    ASSERT_GT(TheTree().size(), 100u);
    const std::vector<std::string> violations =
        MessageViolations(TheTree(), std::vector<std::string>(std::begin(kMessageUsers), std::end(kMessageUsers)));
    EXPECT_TRUE(violations.empty()) << Listed(violations);
}

TEST(Layers, NoUpwardCallThroughADeclaration) {
    ASSERT_GT(TheTree().size(), 100u);
    const std::vector<std::string> violations = DeclarationViolations(TheTree());
    EXPECT_TRUE(violations.empty()) << Listed(violations);
    // The scan sees the tree's functions and variables: a sample of those the program is known to define.
    std::set<std::string> defined;
    for (const SourceFile& f : TheTree())
        for (const Named& d : DeclarationsOf(f.text).definitions) defined.insert(d.name);
    for (const char* name : {"MapPointToGeo", "RegisterCommand", "EditSiteProperties", "ReportWarning", "gMapType",
                             "gCurrentNetwork", "gHelpOpened"})
        EXPECT_TRUE(defined.count(name)) << name;
}

}  // namespace
