#pragma once
// What the three equipment databases (antenna.sdb, trxdata.sdb, wgdata.sdb) share: a magic
// text slot and a record count, then fixed-size records in the order they were added, each
// beginning with its name. Numbers are little-endian and are read and written field by field.
//
// Every operation reads the database in the equipment directory whole and works on its bytes;
// there is no state between calls, except inside an EquipmentLookupScope (lookupscope.h), where
// each database is read once for all the look-ups of the command. An edit builds the whole new
// file and replaces the old one through the safe writer, so a failed edit leaves the previous
// database as it was.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "platform/regularfile.h"
#include "services/texts.h"

static_assert(sizeof(float) == 4 && sizeof(double) == 8);

struct SdbFormat {
    const char* fileName;      // "antenna.sdb"
    const char* magic;         // the text of the magic slot
    size_t magicSlot;          // bytes of the magic slot; the count follows it
    size_t recordSize;         // bytes of one record
    size_t nameSlot;           // bytes of the name at the start of a record, NUL included
    const char* indexWarning;  // the warning for a record number out of range
    size_t HeaderSize() const { return magicSlot + 4; }
};

// Text slots. A name that Windows-1251 can spell is stored in Windows-1251 (one byte a letter,
// as the databases have always held Russian names), any other as its UTF-8 bytes; either is cut
// so that a NUL still fits, UTF-8 at a character boundary. The rest of the slot is zeros.
std::string StoredName(std::string_view name, size_t slot);
// Whether a text is stored whole in that many bytes (a slot without its NUL): false when its stored
// form would be cut, as a name whose letters outside Windows-1251 take two bytes or more each.
bool SdbTextFits(std::string_view text, size_t bytes);
void PutTextSlot(uint8_t* slot, size_t size, std::string_view text);
// The bytes of a slot before its NUL; false when the slot has no NUL (a damaged record).
bool GetTextSlot(const uint8_t* slot, size_t size, std::string& bytes);
// A name slot read for display and comparison: UTF-8 when valid, else decoded from CP1251.
// A slot without NUL gives its whole width (for comparisons only; readers refuse it).
std::string DecodeNameSlot(const uint8_t* slot, size_t size);
// A number written as text with "%f" in the C locale: false when it does not fit the slot
// with its NUL or is not finite.
bool PutNumberSlot(uint8_t* slot, size_t size, double value);
// Reads such a slot: leading blanks, then the longest number; false when the slot has no NUL,
// holds no number or a number that is not finite.
bool GetNumberSlot(const uint8_t* slot, size_t size, double& value);

// The database's path for reading (a file that differs only in letter case is found too).
std::string SdbPath(const SdbFormat& format);
// "<text> <file name>", the form of every message that names a database.
std::string SdbMessage(const char* text, const SdbFormat& format);

// The header as bytes: the magic text, zeros to the end of its slot, then the count.
std::string SdbHeader(const SdbFormat& format, int32_t count);

// One database read from its start.
class SdbFile {
public:
    explicit SdbFile(const SdbFormat& format) : format_(format) {}
    SdbFile(const SdbFile&) = delete;
    SdbFile& operator=(const SdbFile&) = delete;

    // False when the file cannot be read whole (no message; Opened() tells why). The whole file is
    // read at the open.
    bool Open();
    const FileRead& Opened() const { return opened_; }
    // The record count, or 0 after the warning "Read Error" (short header) or "Wrong format of "
    // (refused header), each with the file name.
    int ReadHeader();
    // Open, then ReadHeader; -1 after the warning of a file that does not open (SdbUnreadMessage).
    int OpenAndReadHeader();
    bool SkipRecords(int count);       // false when the file ends first
    bool ReadRecord(uint8_t* record);  // one record of recordSize bytes; false on a short read

private:
    const SdbFormat& format_;
    std::shared_ptr<const std::string> bytes_;  // the whole file
    size_t at_ = 0;                             // the next byte to read
    FileRead opened_;
};

// Hands "<text> <file name>" to the thread's innermost warning scope (services/warnscope.h: the
// program shows it at once, a run keeps it, a reading or a drawing holds it; on a thread without
// one it goes to the standard error); inside an EquipmentLookupScope each distinct text only once.
void SdbWarn(const char* text, const SdbFormat& format);
// Why the database did not open or read whole: "File was not found... <file name>" when it is
// missing, else what every reader says of a file that is there and does not read
// (services/fileproblem.h, with its path: "<path> is not a file", ...).
std::string SdbUnreadMessage(const SdbFormat& format, const FileRead& read);
// Hands that to the warning scope as SdbWarn does.
void SdbWarnUnread(const SdbFormat& format, const FileRead& read);

// How many times an equipment database was opened since the program started (a look-up that
// reaches the file inside a loop shows here), and how many times a database file was read.
int64_t SdbOpenCount();
int64_t SdbReadCount();

// Decoding of one record; false when the record is damaged.
template <class Record>
using SdbDecoder = bool (*)(const uint8_t* bytes, Record& record);

// The first record of that name; the given default with an empty name when no record has it
// or a record cannot be read ("Read Error"); the default itself when the file does not open
// (SdbUnreadMessage: "File was not found..." when it is missing) or its header is refused.
template <class Record>
Record SdbFind(const SdbFormat& format, const std::string& name, const Record& defaults, SdbDecoder<Record> decode) {
    SdbFile file(format);
    const int count = file.OpenAndReadHeader();
    if (count <= 0) return defaults;
    std::vector<uint8_t> bytes(format.recordSize);
    for (int i = 0; i < count; ++i) {
        if (!file.ReadRecord(bytes.data())) {
            SdbWarn(N_("Read Error"), format);
            break;
        }
        if (DecodeNameSlot(bytes.data(), format.nameSlot) != name) continue;
        Record found;
        if (!decode(bytes.data(), found)) {
            SdbWarn(N_("Read Error"), format);
            break;
        }
        return found;
    }
    Record absent = defaults;
    absent.name.clear();
    return absent;
}

// Record number index; the default after the warning of a file that does not open
// (SdbUnreadMessage), the index warning (an index outside 0..count-1) or "Read Error".
template <class Record>
Record SdbReadByIndex(const SdbFormat& format, int index, const Record& defaults, SdbDecoder<Record> decode) {
    SdbFile file(format);
    const int count = file.OpenAndReadHeader();
    if (count < 0) return defaults;
    if (index < 0 || index >= count) {
        SdbWarn(format.indexWarning, format);
        return defaults;
    }
    std::vector<uint8_t> bytes(format.recordSize);
    Record record;
    if (!file.SkipRecords(index) || !file.ReadRecord(bytes.data()) || !decode(bytes.data(), record)) {
        SdbWarn(N_("Read Error"), format);
        return defaults;
    }
    return record;
}

// The number of records: -1 when the file cannot be opened (no message), else the header
// check's count.
int SdbCount(const SdbFormat& format);
// Whether the database can be opened for reading; nothing is read and nothing said.
bool SdbOpens(const SdbFormat& format);
// Whether a record of that name exists; false after the warnings of a missing file, a refused
// header or a failed read.
bool SdbContains(const SdbFormat& format, const std::string& name);

// Writes a new database holding the one record; false with "Fail to create file" or "Write Error"
// in problem (when given).
bool SdbCreate(const SdbFormat& format, std::string_view record, std::string* problem = nullptr);

// The outcome of an edit: whether the database changed, the name the dialog selects when it
// reloads its list, and why the edit was refused, for the dialog to say. What the database's own
// reading met ("File was not found...", "Read Error", "Wrong format of ") goes to the warning scope
// as it is met; the refusal is the last thing an edit has to say.
struct SdbEditResult {
    bool changed = false;
    std::string select;
    std::string refusal;  // translated; empty when the edit was made or declined
};
// The question an edit asks before anything is written ("Are you sure to change item  X?"): true
// (Yes) goes on. Asked by the dialog that makes the edit.
using SdbAsk = std::function<bool(const std::string& question)>;
// A text slot of a record with the text the user gave it. The name is the one at offset 0.
struct SdbTypedText {
    size_t offset;
    size_t size;
    std::string text;
    const char* field;  // the field's name in messages (untranslated)
};
// Each takes the record already encoded and the texts typed into its slots. A text that its slot
// would keep only cut is refused with the field's message (TooLongMessage) before anything is
// asked or written: nothing is stored cut. The refusals: "Undefined name", "Item with the same name
// already exists", "Can not delete Default", "<name> not found...", "Can not delete the last
// item", "Fail to create file", "Write Error".
SdbEditResult SdbAdd(const SdbFormat& format, std::string_view record, const std::vector<SdbTypedText>& texts);
// A slot whose text equals what the stored record's slot reads as keeps the stored bytes. So an
// old name that its stored form holds in full (in Windows-1251, say) is neither cut nor renamed by
// a Change that leaves it alone. A rename asks "Are you sure to change item  <old>?" through ask,
// after the refusals of the new name and of the Default record, before the database is read.
SdbEditResult SdbChange(const SdbFormat& format, const std::string& oldName, std::string_view record,
                        const std::vector<SdbTypedText>& texts, const SdbAsk& ask);
// Asks "Are you sure to remove item  <name>?" through ask, after the refusal of the Default record.
SdbEditResult SdbRemove(const SdbFormat& format, const std::string& name, const SdbAsk& ask);
// A record that cannot be encoded: refused with "Write Error", no change.
SdbEditResult SdbWriteError(const SdbFormat& format, const std::string& name);

// Encoding of one record; false when it cannot be stored.
template <class Record>
using SdbEncoder = bool (*)(const Record& record, std::string& out);

// The typed texts of a record's slots, the name first.
template <class Record>
using SdbTextsOf = std::vector<SdbTypedText> (*)(const Record& record);

// The same for records not yet encoded.
template <class Record>
SdbEditResult SdbAdd(const SdbFormat& format, const Record& record, SdbEncoder<Record> encode,
                     SdbTextsOf<Record> texts) {
    std::string bytes;
    if (!encode(record, bytes)) return SdbWriteError(format, record.name);
    return SdbAdd(format, bytes, texts(record));
}

template <class Record>
SdbEditResult SdbChange(const SdbFormat& format, const std::string& oldName, const Record& record,
                        SdbEncoder<Record> encode, SdbTextsOf<Record> texts, const SdbAsk& ask) {
    std::string bytes;
    if (!encode(record, bytes)) return SdbWriteError(format, record.name);
    return SdbChange(format, oldName, bytes, texts(record), ask);
}

// A new database holding the built-in Default record.
template <class Record>
bool SdbCreate(const SdbFormat& format, SdbEncoder<Record> encode, std::string* problem) {
    std::string bytes;
    encode(Record(), bytes);
    return SdbCreate(format, bytes, problem);
}

// A database read whole, as the edits and the dialogs read it: its bytes, the header's count and
// how many records stand in full (fewer than the count when the file ends early).
struct SdbLoaded {
    std::string path;
    std::string bytes;
    int32_t count = 0;
    int32_t whole = 0;
    const uint8_t* Record(const SdbFormat& format, int32_t i) const;
    std::string Name(const SdbFormat& format, int32_t i) const;
    // The bytes after the records in full, up to one record (a record the file ends inside).
    std::string_view Tail(const SdbFormat& format) const;
    bool Cut() const { return whole < count; }
};
// False after the warning of a file that does not read (SdbUnreadMessage: "File was not found..."
// when it is missing, "... is too large", ...), or of a header that is short ("Read Error") or
// refused ("Wrong format of "). A file that ends before
// its count says is loaded; Cut() tells.
bool SdbLoad(const SdbFormat& format, SdbLoaded& db);

// A record that its database's dialog cannot read: its place, the name it can be known by, what is
// wrong, and its bytes as they stand (fewer at the cut end of a file), by which Delete finds it again.
struct SdbDamage {
    int32_t index = 0;  // from 0
    std::string name;   // what its name slot reads as; empty when the slot is damaged or cut away
    std::string what;   // translated
    std::string bytes;
    bool atEnd = false;  // the file ends inside the record or before it
    // The name, else "record <n>": what the list and the questions call it.
    std::string Label() const;
};
// "record <n> (<name>): <text>", counted from 1; without the name when it is empty.
std::string SdbRecordLine(int32_t index, const std::string& name, const std::string& text);
// What is said about a record that reads: a value its field refuses.
struct SdbNote {
    int32_t index = 0;
    std::string name;
    std::string text;  // translated
};

// A database read for its dialog: the records that read, in file order with their places, the
// damaged ones, and what is said about the others.
template <class Record>
struct SdbListing {
    std::vector<Record> records;
    std::vector<int32_t> places;
    std::vector<SdbDamage> damaged;
    std::vector<SdbNote> notes;
};

// What is wrong with one record, for the listing: translated, empty when the record reads.
template <class Record>
using SdbDiagnosis = std::string (*)(const uint8_t* bytes, Record& record);
// The texts of the diagnoses: "<field> has no end byte", "<field> is not a number".
std::string SdbNoEndByte(const char* field);
std::string SdbNotANumber(const char* field);

SdbDamage SdbDamageAt(const SdbFormat& format, const SdbLoaded& db, int32_t index, std::string what);
// The end of a file that holds fewer records than its header counts.
SdbDamage SdbCutEnd(const SdbFormat& format, const SdbLoaded& db);

// Every record of the database, the damaged ones apart. A missing file, a file that cannot be read
// and a refused header give their warnings and an empty listing; nothing else is said here.
template <class Record>
SdbListing<Record> SdbReadListing(const SdbFormat& format, SdbDiagnosis<Record> diagnose) {
    SdbListing<Record> out;
    SdbLoaded db;
    if (!SdbLoad(format, db)) return out;
    for (int32_t i = 0; i < db.whole; ++i) {
        Record record;
        std::string what = diagnose(db.Record(format, i), record);
        if (what.empty()) {
            out.records.push_back(std::move(record));
            out.places.push_back(i);
        } else {
            out.damaged.push_back(SdbDamageAt(format, db, i, std::move(what)));
        }
    }
    if (db.Cut()) out.damaged.push_back(SdbCutEnd(format, db));
    return out;
}

// The one warning about a listing: the damaged records, then the notes, a line each (the first ten
// of each, then how many more); empty when there is nothing to say.
std::string SdbListingReport(const SdbFormat& format, const std::vector<SdbDamage>& damaged,
                             const std::vector<SdbNote>& notes);
// The same for lists to choose a record from (the station pages), which leave the damaged records
// out: "Damaged records in <file>, left out of the lists:" and a line each; empty for none.
std::string SdbLeftOutReport(const SdbFormat& format, const std::vector<SdbDamage>& damaged);

// Removes a damaged record after the question ("Are you sure to remove item  <label>?", through
// ask), found by its place and its bytes (the file may have changed since it was listed: a record
// not found there is refused as not found and nothing is removed). The cut end of a file goes with
// the header's count set to the records in full; a damaged record elsewhere goes alone. Selects
// the record that now stands in its place, or the new last one.
SdbEditResult SdbRemoveDamaged(const SdbFormat& format, const SdbDamage& damage, const SdbAsk& ask);

[[noreturn]] void SdbThrowReadError(const SdbFormat& format);

// Every record in file order, for the database dialogs. A file that does not open gives its
// warning (SdbUnreadMessage: "File was not found..." when it is missing) and no record, a refused
// header its warning and no record; a record that cannot be read throws ZelError("Read Error
// <file name>").
template <class Record>
std::vector<Record> SdbReadAll(const SdbFormat& format, SdbDecoder<Record> decode) {
    std::vector<Record> records;
    SdbFile file(format);
    const int count = file.OpenAndReadHeader();
    std::vector<uint8_t> bytes(format.recordSize);
    for (int i = 0; i < count; ++i) {
        Record record;
        if (!file.ReadRecord(bytes.data()) || !decode(bytes.data(), record)) SdbThrowReadError(format);
        records.push_back(std::move(record));
    }
    return records;
}
