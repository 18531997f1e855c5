#include "equipment/sdbfile.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>

#include "equipment/lookupscope.h"
#include "platform/error.h"
#include "platform/safewrite.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "services/fieldcheck.h"
#include "services/fileproblem.h"
#include "services/paths.h"
#include "services/warnscope.h"

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

std::string StoredName(std::string_view name, size_t slot) {
    name = name.substr(0, name.find('\0'));
    // Windows-1251 holds a Cyrillic name in half the bytes of UTF-8, as the databases always held
    // it. The bytes must read back as the same name: a Windows-1251 spelling that happens to be
    // valid UTF-8 would be read as that, so such a name is stored in UTF-8.
    std::string cp1251;
    if (Utf8ToCp1251(name, cp1251)) {
        cp1251.resize(std::min(cp1251.size(), slot - 1));
        if (DecodeText(cp1251) == Cp1251ToUtf8(cp1251)) return cp1251;
    }
    return Utf8CutBytes(name, slot - 1);
}

bool SdbTextFits(std::string_view text, size_t bytes) { return DecodeText(StoredName(text, bytes + 1)) == text; }

void PutTextSlot(uint8_t* slot, size_t size, std::string_view text) {
    std::memset(slot, 0, size);
    std::memcpy(slot, text.data(), std::min(text.size(), size - 1));
}

bool GetTextSlot(const uint8_t* slot, size_t size, std::string& bytes) {
    const void* nul = std::memchr(slot, 0, size);
    if (!nul) return false;
    bytes.assign(reinterpret_cast<const char*>(slot), static_cast<size_t>(static_cast<const uint8_t*>(nul) - slot));
    return true;
}

std::string DecodeNameSlot(const uint8_t* slot, size_t size) {
    const void* nul = std::memchr(slot, 0, size);
    const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - slot) : size;
    return DecodeText(std::string_view(reinterpret_cast<const char*>(slot), length));
}

bool PutNumberSlot(uint8_t* slot, size_t size, double value) {
    if (!std::isfinite(value)) return false;
    // The "%f" form, independent of the locale: six decimals.
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    if (ec != std::errc() || static_cast<size_t>(end - text) >= size) return false;
    PutTextSlot(slot, size, std::string_view(text, static_cast<size_t>(end - text)));
    return true;
}

bool GetNumberSlot(const uint8_t* slot, size_t size, double& value) {
    std::string text;
    if (!GetTextSlot(slot, size, text)) return false;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p < end && *p == '+') ++p;
    double v = 0;
    auto [stop, ec] = std::from_chars(p, end, v);
    if (ec != std::errc() || stop == p || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string SdbPath(const SdbFormat& format) {
    return ResolveExistingPath(GetFilePath(DirKind::Equipment, format.fileName));
}

std::string SdbMessage(const char* text, const SdbFormat& format) {
    return StrPrintf("%s %s", tr(text), format.fileName);
}

namespace {
void WarnOnce(const std::string& message) {
    if (ScopedWarningShown(message)) return;
    if (WarnInScope(message)) return;
    // A thread that opened no scope works for nobody who could show it.
    std::fprintf(stderr, "%s\n", message.c_str());
}
}  // namespace

void SdbWarn(const char* text, const SdbFormat& format) { WarnOnce(SdbMessage(text, format)); }

std::string SdbUnreadMessage(const SdbFormat& format, const FileRead& read) {
    return FileProblemText(SdbPath(format), read, SdbMessage(N_("File was not found..."), format));
}

void SdbWarnUnread(const SdbFormat& format, const FileRead& read) { WarnOnce(SdbUnreadMessage(format, read)); }

namespace {
int64_t gSdbOpens = 0;
int64_t gSdbReads = 0;
constexpr size_t kMaxDatabaseBytes = size_t{1} << 31;

// The whole database file; null when it does not read whole (missing, not a regular file, too
// large, a read that failed).
std::shared_ptr<const std::string> ReadDatabaseFile(const SdbFormat& format) {
    auto bytes = std::make_shared<std::string>();
    if (ReadFileBytes(SdbPath(format), *bytes, kMaxDatabaseBytes) != TextReadStatus::Ok) return nullptr;
    ++gSdbReads;
    return bytes;
}
}  // namespace

int64_t SdbOpenCount() { return gSdbOpens; }

int64_t SdbReadCount() { return gSdbReads; }

void SdbThrowReadError(const SdbFormat& format) {
    throw ZelError(SdbMessage(N_("Read Error"), format), __FILE__, __LINE__);
}

std::string SdbHeader(const SdbFormat& format, int32_t count) {
    std::string header(format.HeaderSize(), '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(header.data());
    PutTextSlot(bytes, format.magicSlot, format.magic);
    StoreLE32(bytes + format.magicSlot, static_cast<uint32_t>(count));
    return header;
}

namespace {
// Checks a header: the slot's text up to its NUL must equal the magic text and the count must be
// above 0. False, with count 0, after the warning "Read Error" (short) or "Wrong format of "
// (refused).
bool CheckSdbHeader(const SdbFormat& format, const uint8_t* bytes, size_t size, int32_t& count) {
    count = 0;
    if (size < format.HeaderSize()) {
        SdbWarn(N_("Read Error"), format);
        return false;
    }
    std::string magic;
    const int32_t stored = LoadLEInt32(bytes + format.magicSlot);
    if (!GetTextSlot(bytes, format.magicSlot, magic) || magic != format.magic || stored <= 0) {
        SdbWarn(N_("Wrong format of "), format);
        return false;
    }
    count = stored;
    return true;
}
}  // namespace

bool SdbFile::Open() {
    ++gSdbOpens;
    bytes_ = ScopedDatabaseBytes(format_, ReadDatabaseFile);
    at_ = 0;
    if (!bytes_) {
        // Why it gave no bytes, for the message; a read that failed after its open is one.
        opened_ = CheckRegularFile(SdbPath(format_), kMaxDatabaseBytes);
        if (opened_ == TextReadStatus::Ok) opened_ = FileRead{TextReadStatus::ReadError, EIO};
    }
    return bytes_ != nullptr;
}

int SdbFile::ReadHeader() {
    const size_t got = std::min(format_.HeaderSize(), bytes_->size() - at_);
    const auto* header = reinterpret_cast<const uint8_t*>(bytes_->data()) + at_;
    at_ += got;
    int32_t count = 0;
    CheckSdbHeader(format_, header, got, count);
    return count;
}

int SdbFile::OpenAndReadHeader() {
    if (Open()) return ReadHeader();
    SdbWarnUnread(format_, opened_);
    return -1;
}

bool SdbFile::SkipRecords(int count) {
    if (count < 0) return false;
    // As a seek: past the end is allowed, and the next read fails.
    const uint64_t bytes = static_cast<uint64_t>(count) * format_.recordSize;
    at_ += static_cast<size_t>(std::min<uint64_t>(bytes, bytes_->size() - at_));
    return true;
}

bool SdbFile::ReadRecord(uint8_t* record) {
    if (bytes_->size() - at_ < format_.recordSize) {
        at_ = bytes_->size();
        return false;
    }
    std::memcpy(record, bytes_->data() + at_, format_.recordSize);
    at_ += format_.recordSize;
    return true;
}

bool SdbOpens(const SdbFormat& format) {
    ++gSdbOpens;
    return CanOpenRegularFile(SdbPath(format));
}

int SdbCount(const SdbFormat& format) {
    SdbFile file(format);
    if (!file.Open()) return -1;
    return file.ReadHeader();
}

bool SdbContains(const SdbFormat& format, const std::string& name) {
    SdbFile file(format);
    const int count = file.OpenAndReadHeader();
    std::vector<uint8_t> bytes(format.recordSize);
    for (int i = 0; i < count; ++i) {
        if (!file.ReadRecord(bytes.data())) {
            SdbWarn(N_("Read Error"), format);
            return false;
        }
        if (DecodeNameSlot(bytes.data(), format.nameSlot) == name) return true;
    }
    return false;
}

namespace {
// Replaces the database by the content. The old file stays untouched until the new one is
// completely written; a failure removes the temporary file. Why it failed ("Fail to create file",
// "Write Error"), empty when written.
std::string WriteDatabase(const std::string& path, std::string_view content) {
    std::unique_ptr<SafeFileWriter> writer;
    try {
        writer = std::make_unique<SafeFileWriter>(path);
    } catch (const ZelError&) {
        return tr("Fail to create file");
    }
    try {
        writer->Write(content.data(), content.size());
        writer->Commit();
    } catch (const ZelError&) {
        return tr("Write Error");
    }
    return {};
}

// Writes the edited database: the result changed, or refused with why not.
void WriteEdit(const std::string& path, std::string_view content, SdbEditResult& result) {
    result.refusal = WriteDatabase(path, content);
    result.changed = result.refusal.empty();
}

// A database read whole for an edit. Refuses (with the warning) a file shorter than its count says:
// rewriting it would lose records.
bool LoadForEdit(const SdbFormat& format, SdbLoaded& db) {
    if (!SdbLoad(format, db)) return false;
    if (db.Cut()) {
        SdbWarn(N_("Read Error"), format);
        return false;
    }
    return true;
}

std::string NotFound(const std::string& name) { return StrPrintf("%s %s", name.c_str(), tr("not found...")); }

// Whether the stored slot keeps the typed text: the slot ends within itself and reads as the text.
bool KeptAsStored(const SdbTypedText& typed, const uint8_t* stored) {
    std::string bytes;
    return stored && GetTextSlot(stored + typed.offset, typed.size, bytes) && DecodeText(bytes) == typed.text;
}

// The refusal of the first typed text that its slot would keep only cut: its field's message;
// texts that keep the stored bytes are stored whole already. Empty when every text fits.
std::string RefusedAsCut(const std::vector<SdbTypedText>& texts, const uint8_t* stored = nullptr) {
    for (const SdbTypedText& typed : texts) {
        if (KeptAsStored(typed, stored) || SdbTextFits(typed.text, typed.size - 1)) continue;
        return TooLongMessage(tr(typed.field), typed.size - 1);
    }
    return {};
}

bool Confirmed(const SdbAsk& ask, const char* question, const std::string& name) {
    return ask(StrPrintf("%s %s?", tr(question), name.c_str()));
}

// The result refused with text.
SdbEditResult& Refused(SdbEditResult& result, std::string text) {
    result.refusal = std::move(text);
    return result;
}
}  // namespace

const uint8_t* SdbLoaded::Record(const SdbFormat& format, int32_t i) const {
    return reinterpret_cast<const uint8_t*>(bytes.data()) + format.HeaderSize() +
           static_cast<size_t>(i) * format.recordSize;
}

std::string SdbLoaded::Name(const SdbFormat& format, int32_t i) const {
    return DecodeNameSlot(Record(format, i), format.nameSlot);
}

std::string_view SdbLoaded::Tail(const SdbFormat& format) const {
    const size_t at = format.HeaderSize() + static_cast<size_t>(whole) * format.recordSize;
    if (!Cut() || at >= bytes.size()) return {};
    return std::string_view(bytes).substr(at, std::min(bytes.size() - at, format.recordSize));
}

namespace {
int32_t FindLoaded(const SdbFormat& format, const SdbLoaded& db, const std::string& name) {
    for (int32_t i = 0; i < db.whole; ++i)
        if (db.Name(format, i) == name) return i;
    return -1;
}
}  // namespace

bool SdbLoad(const SdbFormat& format, SdbLoaded& db) {
    db.path = SdbPath(format);
    if (const FileRead read = ReadFileBytes(db.path, db.bytes, kMaxDatabaseBytes); read != TextReadStatus::Ok) {
        SdbWarnUnread(format, read);
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(db.bytes.data());
    if (!CheckSdbHeader(format, bytes, db.bytes.size(), db.count)) return false;
    const uint64_t inFile = (db.bytes.size() - format.HeaderSize()) / format.recordSize;
    db.whole = static_cast<int32_t>(std::min<uint64_t>(inFile, static_cast<uint64_t>(db.count)));
    return true;
}

std::string SdbDamage::Label() const { return name.empty() ? StrPrintf(tr("record %d"), index + 1) : name; }

std::string SdbRecordLine(int32_t index, const std::string& name, const std::string& text) {
    std::string line = StrPrintf(tr("record %d"), index + 1);
    if (!name.empty()) line += " (" + name + ")";
    return line + ": " + text;
}

std::string SdbNoEndByte(const char* field) { return StrPrintf(tr("%s has no end byte"), tr(field)); }

std::string SdbNotANumber(const char* field) { return StrPrintf(tr("%s is not a number"), tr(field)); }

namespace {
// The name a record's slot reads as, when the slot stands whole and ends within itself.
std::string ReadableName(const SdbFormat& format, std::string_view record) {
    std::string name;
    if (record.size() < format.nameSlot ||
        !GetTextSlot(reinterpret_cast<const uint8_t*>(record.data()), format.nameSlot, name))
        return {};
    return DecodeText(name);
}
}  // namespace

SdbDamage SdbDamageAt(const SdbFormat& format, const SdbLoaded& db, int32_t index, std::string what) {
    SdbDamage d;
    d.index = index;
    d.bytes.assign(reinterpret_cast<const char*>(db.Record(format, index)), format.recordSize);
    d.name = ReadableName(format, d.bytes);
    d.what = std::move(what);
    return d;
}

SdbDamage SdbCutEnd(const SdbFormat& format, const SdbLoaded& db) {
    SdbDamage d;
    d.index = db.whole;
    d.atEnd = true;
    d.bytes = std::string(db.Tail(format));
    d.name = ReadableName(format, d.bytes);
    d.what = d.bytes.empty() ? tr("the file ends before the record") : tr("the file ends inside the record");
    if (db.count > db.whole + 1) d.what += StrPrintf(tr("; the header counts %d records"), db.count);
    return d;
}

namespace {
// The damaged records under their heading, then the notes, a line each (the first ten of each).
std::string ListingReport(const SdbFormat& format, const char* damagedHeading, const std::vector<SdbDamage>& damaged,
                          const std::vector<SdbNote>& notes) {
    constexpr size_t kLines = 10;
    std::string out;
    const auto more = [&](size_t count) {
        if (count > kLines) out += "\n" + StrPrintf(tr("(%d more not shown)"), static_cast<int>(count - kLines));
    };
    if (!damaged.empty()) {
        out += StrPrintf(tr(damagedHeading), format.fileName);
        for (size_t i = 0; i < damaged.size() && i < kLines; ++i)
            out += "\n" + SdbRecordLine(damaged[i].index, damaged[i].name, damaged[i].what);
        more(damaged.size());
    }
    if (!notes.empty()) {
        if (!out.empty()) out += "\n";
        out += StrPrintf(tr("Values out of range in %s:"), format.fileName);
        for (size_t i = 0; i < notes.size() && i < kLines; ++i)
            out += "\n" + SdbRecordLine(notes[i].index, notes[i].name, notes[i].text);
        more(notes.size());
    }
    return out;
}
}  // namespace

std::string SdbListingReport(const SdbFormat& format, const std::vector<SdbDamage>& damaged,
                             const std::vector<SdbNote>& notes) {
    return ListingReport(format, N_("Damaged records in %s (Delete removes them):"), damaged, notes);
}

std::string SdbLeftOutReport(const SdbFormat& format, const std::vector<SdbDamage>& damaged) {
    return ListingReport(format, N_("Damaged records in %s, left out of the lists:"), damaged, {});
}

bool SdbCreate(const SdbFormat& format, std::string_view record, std::string* problem) {
    std::string content = SdbHeader(format, 1);
    content.append(record);
    std::string why = WriteDatabase(SdbPath(format), content);
    const bool written = why.empty();
    if (problem) *problem = std::move(why);
    return written;
}

SdbEditResult SdbWriteError(const SdbFormat& format, const std::string& name) {
    return {false, DecodeText(StoredName(name, format.nameSlot)), tr("Write Error")};
}

SdbEditResult SdbAdd(const SdbFormat& format, std::string_view record, const std::vector<SdbTypedText>& texts) {
    SdbEditResult result;
    result.select = DecodeNameSlot(reinterpret_cast<const uint8_t*>(record.data()), format.nameSlot);
    if (result.select.empty()) return Refused(result, tr("Undefined name"));
    if (std::string cut = RefusedAsCut(texts); !cut.empty()) return Refused(result, std::move(cut));
    SdbLoaded db;
    if (!LoadForEdit(format, db)) return result;
    if (FindLoaded(format, db, result.select) >= 0)
        return Refused(result, tr("Item with the same name already exists"));
    std::string content = SdbHeader(format, db.count + 1);
    content.append(db.bytes, format.HeaderSize(), static_cast<size_t>(db.count) * format.recordSize);
    content.append(record);
    WriteEdit(db.path, content, result);
    return result;
}

SdbEditResult SdbChange(const SdbFormat& format, const std::string& oldName, std::string_view record,
                        const std::vector<SdbTypedText>& texts, const SdbAsk& ask) {
    SdbEditResult result;
    // A name typed as the record's stored one decodes to is no rename, however its bytes were
    // stored: it keeps them (below), so nothing is asked and nothing is cut.
    const bool sameName = !texts.empty() && texts.front().offset == 0 && texts.front().text == oldName;
    result.select =
        sameName ? oldName : DecodeNameSlot(reinterpret_cast<const uint8_t*>(record.data()), format.nameSlot);
    if (result.select.empty()) return Refused(result, tr("Undefined name"));
    // A new name is refused before the question about it.
    if (!sameName && !texts.empty())
        if (std::string cut = RefusedAsCut({texts.front()}); !cut.empty()) return Refused(result, std::move(cut));
    if (result.select != oldName) {
        if (oldName == "Default") return Refused(result, tr("Can not delete Default"));
        if (!Confirmed(ask, N_("Are you sure to change item "), oldName)) return result;
    }
    SdbLoaded db;
    if (!LoadForEdit(format, db)) return result;
    const int32_t old = FindLoaded(format, db, oldName);
    for (int32_t i = 0; i < db.count; ++i)
        if (i != old && db.Name(format, i) == result.select)
            return Refused(result, tr("Item with the same name already exists"));
    if (old < 0) return Refused(result, NotFound(oldName));
    std::string replacement(record);
    const uint8_t* stored = db.Record(format, old);
    if (std::string cut = RefusedAsCut(texts, stored); !cut.empty()) return Refused(result, std::move(cut));
    for (const SdbTypedText& typed : texts) {
        if (typed.offset + typed.size > format.recordSize || typed.size > replacement.size() - typed.offset) continue;
        if (KeptAsStored(typed, stored))
            std::memcpy(replacement.data() + typed.offset, stored + typed.offset, typed.size);
    }
    std::string content = SdbHeader(format, db.count);
    content.append(db.bytes, format.HeaderSize(), static_cast<size_t>(db.count) * format.recordSize);
    content.replace(format.HeaderSize() + static_cast<size_t>(old) * format.recordSize, format.recordSize, replacement);
    WriteEdit(db.path, content, result);
    return result;
}

SdbEditResult SdbRemove(const SdbFormat& format, const std::string& name, const SdbAsk& ask) {
    SdbEditResult result;
    result.select = name;
    if (name == "Default") return Refused(result, tr("Can not delete Default"));
    if (!Confirmed(ask, N_("Are you sure to remove item "), name)) return result;
    SdbLoaded db;
    if (!LoadForEdit(format, db)) return result;
    const int32_t k = FindLoaded(format, db, name);
    if (k < 0) return Refused(result, NotFound(name));
    // A database without records has a header that every reader refuses.
    if (db.count == 1) return Refused(result, tr("Can not delete the last item"));
    std::string content = SdbHeader(format, db.count - 1);
    const size_t size = format.recordSize;
    content.append(db.bytes, format.HeaderSize(), static_cast<size_t>(k) * size);
    content.append(db.bytes, format.HeaderSize() + static_cast<size_t>(k + 1) * size,
                   static_cast<size_t>(db.count - k - 1) * size);
    WriteEdit(db.path, content, result);
    if (result.changed) {
        // The record that took the removed one's place, or the new last record.
        const int32_t selected = k < db.count - 1 ? k + 1 : k - 1;
        result.select = db.Name(format, selected);
    }
    return result;
}

SdbEditResult SdbRemoveDamaged(const SdbFormat& format, const SdbDamage& damage, const SdbAsk& ask) {
    SdbEditResult result;
    result.select = damage.name;
    if (!Confirmed(ask, N_("Are you sure to remove item "), damage.Label())) return result;
    SdbLoaded db;
    if (!SdbLoad(format, db)) return result;
    const size_t size = format.recordSize;
    const bool there = damage.atEnd ? damage.index == db.whole && db.Cut() && db.Tail(format) == damage.bytes
                                    : damage.index < db.whole && damage.bytes.size() == size &&
                                          std::memcmp(db.Record(format, damage.index), damage.bytes.data(), size) == 0;
    if (!there) return Refused(result, NotFound(damage.Label()));
    // The count of the new header: the records in full at a cut end, one less elsewhere.
    const int32_t count = damage.atEnd ? db.whole : db.count - 1;
    if (count == 0) return Refused(result, tr("Can not delete the last item"));
    std::string content = SdbHeader(format, count);
    if (damage.atEnd) {
        content.append(db.bytes, format.HeaderSize(), static_cast<size_t>(db.whole) * size);
    } else {
        // The cut end of the file, if any, stays as it stood: only this record goes.
        const size_t at = format.HeaderSize() + static_cast<size_t>(damage.index) * size;
        content.append(db.bytes, format.HeaderSize(), static_cast<size_t>(damage.index) * size);
        content.append(db.bytes, at + size, static_cast<size_t>(db.whole - damage.index - 1) * size);
        content.append(db.Tail(format));
    }
    WriteEdit(db.path, content, result);
    if (result.changed) {
        // The record that took the removed one's place, or the new last record in full.
        int32_t selected = db.whole - 1;
        if (!damage.atEnd) selected = damage.index + 1 < db.whole ? damage.index + 1 : damage.index - 1;
        result.select = selected >= 0 ? db.Name(format, selected) : std::string();
    }
    return result;
}
