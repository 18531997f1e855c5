// What every reader of a stored file says of a file that is there and does not read: the same
// words whatever the reader, and never that it was not found.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/prjload.h"
#include "app/project.h"
#include "areas/regions.h"
#include "areas/traces.h"
#include "equipment/antenna.h"
#include "equipment/dgmfile.h"
#include "equipment/standards.h"
#include "equipment/transceiver.h"
#include "map/areafiles.h"
#include "map/maparea.h"
#include "map/textlayers.h"
#include "model/bsimport.h"
#include "model/network.h"
#include "model/zellog.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "propagation/covheader.h"
#include "services/dib.h"
#include "services/fileproblem.h"
#include "services/paths.h"
#include "tests/support/maptest.h"
#include "tests/support/testutil.h"

namespace {
std::string Thrown(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ZelError& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// The kinds of file that are there and do not read.
enum class Bad { NamedPipe, Directory, Device, Unreadable, Oversized };
const char* BadName(Bad kind) {
    switch (kind) {
        case Bad::NamedPipe: return "named pipe";
        case Bad::Directory: return "directory";
        case Bad::Device: return "/dev/zero";
        case Bad::Unreadable: return "unreadable";
        case Bad::Oversized: return "oversized";
    }
    return "?";
}

// The program's directories in a test directory, with the boxes said through scripted prompts.
struct ReaderEnv {
    ReaderEnv() {
        gProgramDir = gMapDir = gEquipmentDir = gProjectDir = dir.Path();
        SetProjectPath(dir.File("p.pro"));
    }
    std::string Said() const { return Joined(prompts.Texts()); }
    static std::string Joined(const std::vector<std::string>& texts) {
        std::string all;
        for (const std::string& text : texts) all += (all.empty() ? "" : "|") + text;
        return all;
    }

    ScopedPathSettings paths;
    TempDir dir;
    ScriptedPrompts prompts;
};

// A reader: the file it reads (in the test directory), the most bytes it takes (0 when it maps or
// streams a file, whatever its size), the frame of its message ("%s" is the problem), the other
// files it needs, and the reading, which gives the text the user is shown.
struct Reader {
    const char* name;
    const char* file;
    unsigned long long limit;
    const char* frame;
    std::function<std::string(ReaderEnv&, const std::string& path)> read;
    std::function<void(ReaderEnv&)> prepare = [](ReaderEnv&) {};
};

// A map area whose description file `missing` is left to the test.
std::function<void(ReaderEnv&)> AreaWithout(const char* AreaTexts::*missing) {
    return [missing](ReaderEnv& env) {
        AreaTexts texts;
        texts.*missing = nullptr;
        WriteAreaTexts(env.dir.Path(), texts);
    };
}

std::string OpenedArea(ReaderEnv& env, const std::string&) {
    if (!HoldsMapArea(env.dir.Path())) return "Invalid map directory";
    return Thrown([&] { OpenMapArea(env.dir.Path()); });
}

const std::vector<Reader>& Readers() {
    static const std::vector<Reader> readers = {
        {"project file", "p.pro", kMaxTextFileBytes, "%s",
         [](ReaderEnv&, const std::string& path) { return ProjectFileProblem(path); }},
        {"project file's bytes", "p.pro", kMaxTextFileBytes, "%s",
         [](ReaderEnv&, const std::string& path) { return Thrown([&] { ReadProjectBytes(path); }); }},
        {"antenna.sdb look-up", "antenna.sdb", 0, "%s",
         [](ReaderEnv& env, const std::string&) {
             FindAntenna("Sector-65");
             return env.Said();
         }},
        {"antenna.sdb dialog", "antenna.sdb", 1ull << 31, "%s",
         [](ReaderEnv& env, const std::string&) {
             ListAntennaDatabase();
             return env.Said();
         }},
        {"trxdata.sdb look-up", "trxdata.sdb", 0, "%s",
         [](ReaderEnv& env, const std::string&) {
             FindTransceiver("TRX");
             return env.Said();
         }},
        {"label file", "41110000.txt", kMaxTextFileBytes, "%s",
         [](ReaderEnv&, const std::string&) {
             return ReaderEnv::Joined(TextLayerFileWarnings(MakeDefaultTextLayers()));
         },
         [](ReaderEnv& env) {
             for (const char* other : {"41200000.txt", "42100000.txt", "43100000.txt"})
                 WriteFile(env.dir.File(other), "");
         }},
        {"map format", "format", kMaxTextFileBytes, "%s", OpenedArea, AreaWithout(&AreaTexts::format)},
        {"map index", "index", kMaxTextFileBytes, "%s", OpenedArea, AreaWithout(&AreaTexts::index)},
        {"standard.cfg", "standard.cfg", kMaxTextFileBytes, "%s\nThe built-in radio standards are used.",
         [](ReaderEnv&, const std::string& path) { return ReadRadioStandardsFile(path); }},
        {"log of created files", "p.log", kMaxTextFileBytes,
         "%s\nThe log of created files could not be read; it is left as it is, and the results made now are not "
         "entered in it.",
         [](ReaderEnv&, const std::string& path) { return TZELLog(path).Load(); }},
        {"region header", "r.rg0", kMaxTextFileBytes,
         "%s\nThe region \"r\" is kept in the project as it was read, without its rectangle and sites.",
         [](ReaderEnv& env, const std::string&) {
             TNetwork network{NetworkData(kCDMA)};
             RegionData data;
             data.name = "r";
             ProjectResultFiles().AddRegion(network, data);
             return env.Said();
         }},
        {"trace file", "t.trs", kMaxTextFileBytes, "%s",
         [](ReaderEnv&, const std::string&) {
             TraceData data;
             data.name = "t";
             std::string problem;
             TTrace(data).ReadFile(problem);
             return problem;
         }},
        {"coverage file", "n1s1.lev", 0, "%s",
         [](ReaderEnv&, const std::string& path) {
             CoverageHeader header;
             std::string problem;
             ReadCoverageHeader(path, header, problem);
             return problem;
         }},
        {"antenna pattern", "a.dgm", 0, "%s",
         [](ReaderEnv&, const std::string& path) { return DgmMessage(ReadDgmFile(path)); }},
        {"base-station import", "bs.out", kMaxTextFileBytes, "%s",
         [](ReaderEnv&, const std::string& path) {
             return Thrown([&] { ReadImportFile(path, [](const std::string&, NoticeKind) {}); });
         }},
        {"bitmap", "b.bmp", kMaxDibPixelBytes + 64 * 1024, "%s",
         [](ReaderEnv&, const std::string& path) { return Thrown([&] { ReadBmpFile(path); }); }},
    };
    return readers;
}
}  // namespace

// Each reader, given in its file's place a named pipe, a directory, a device that never ends, a
// file it may not read or one over its size limit, comes back at once and says what the file is:
// "<path> is not a file", the system's reason, "<path> is too large" (read not a byte of it).
TEST(FileProblem, EveryReaderSaysWhatTheFileIs) {
    const std::string denied = std::strerror(EACCES);
    for (const Reader& reader : Readers()) {
        for (Bad kind : {Bad::NamedPipe, Bad::Directory, Bad::Device, Bad::Unreadable, Bad::Oversized}) {
            SCOPED_TRACE(std::string(reader.name) + ", " + BadName(kind));
            if (kind == Bad::Oversized && reader.limit == 0) continue;  // mapped or streamed: no limit
            ReaderEnv env;
            reader.prepare(env);
            const std::string path = env.dir.File(reader.file);
            std::string said = "(not read)", problem;
            const auto read = [&] {
                const WarningsShownThroughPrompts shownAtOnce;  // the reading may run on a thread of its own
                said = reader.read(env, path);
            };
            switch (kind) {
                case Bad::NamedPipe:
                case Bad::Directory:
                case Bad::Device:
                    MakeSpecialFile(kind == Bad::NamedPipe   ? SpecialFile::NamedPipe
                                    : kind == Bad::Directory ? SpecialFile::Directory
                                                             : SpecialFile::EndlessDevice,
                                    path);
                    EXPECT_TRUE(ReturnsWithoutWaiting(read, path));
                    problem = path + " is not a file";
                    break;
                case Bad::Unreadable:
                    WriteFile(path, "text");
                    ASSERT_TRUE(WithoutReadPermission(path, read)) << "no way to take the read permission";
                    problem = path + ": " + denied;
                    break;
                case Bad::Oversized: {
                    MakeSparseFile(path, reader.limit + 1);
                    const long long before = BytesReadByProcess();
                    read();
                    EXPECT_LT(BytesReadByProcess() - before, 1 << 20) << "refused only after reading";
                    problem = path + " is too large";
                    break;
                }
            }
            EXPECT_EQ(said, StrPrintf(reader.frame, problem.c_str()));
            CloseMapArea();
        }
    }
}

// The words themselves, and a missing file left to each reader's own.
TEST(FileProblem, Words) {
    const std::string path = "/p/a.txt";
    const struct {
        FileRead read;
        std::string said;
    } cases[] = {
        {{TextReadStatus::NotAFile, 0}, "/p/a.txt is not a file"},
        {{TextReadStatus::CannotOpen, EACCES}, "/p/a.txt: " + std::string(std::strerror(EACCES))},
        {{TextReadStatus::CannotOpen, ELOOP}, "/p/a.txt: " + std::string(std::strerror(ELOOP))},
        {{TextReadStatus::TooLarge, 0}, "/p/a.txt is too large"},
        {{TextReadStatus::ReadError, EIO}, "Read Error /p/a.txt: " + std::string(std::strerror(EIO))},
        {{TextReadStatus::ReadError, 0}, "Read Error /p/a.txt"},
        {{TextReadStatus::CannotOpen, ENOENT}, "missing"},
        {{TextReadStatus::CannotOpen, ENOTDIR}, "missing"},
        {{TextReadStatus::Ok, 0}, "missing"},  // opened, and refused by the reader for what it holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(FileProblemText(path, c.read, "missing"), c.said);
    }
    EXPECT_EQ(FileProblemText(path, {TextReadStatus::CannotOpen, ENOENT}), "File was not found... /p/a.txt");
}
