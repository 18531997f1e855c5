#pragma once
// The rules behind the input validators of the program's dialogs: which characters a field
// takes, when its text is valid, the value it stands for and the message that refuses it.
// Numbers are read in the C locale whatever the user's locale is: a decimal comma is not a
// number here (the dialogs turn a typed comma into a point, so what the field shows is what
// is read).
#include <cstdint>
#include <string>
#include <string_view>

// Unsigned 32-bit whole numbers: digits only, nothing else (no sign, no blanks).
class UnsignedRange {
public:
    static constexpr const char* kChars = "0123456789";
    // A maximum below the minimum is raised to the minimum.
    UnsignedRange(uint32_t minimum, uint32_t maximum);
    bool Read(std::string_view text, uint32_t& value) const;  // valid and in range
    bool IsValid(std::string_view text) const;
    // "<name> must be in the range <min> - <max>"
    std::string Message(std::string_view fieldName) const;
    uint32_t Maximum() const { return maximum_; }

private:
    uint32_t minimum_;
    uint32_t maximum_;
};

// Signed 32-bit whole numbers: an optional sign, then digits.
class LongRange {
public:
    static constexpr const char* kChars = "0123456789+-";
    LongRange(int32_t minimum, int32_t maximum);
    bool Read(std::string_view text, int32_t& value) const;
    bool IsValid(std::string_view text) const;
    std::string Message(std::string_view fieldName) const;
    int32_t Maximum() const { return maximum_; }

private:
    int32_t minimum_;
    int32_t maximum_;
};

// Decimal numbers: the whole text (blanks around it allowed) must be one finite number
// written with the characters "0-9+-.eE"; both bounds are allowed.
class DoubleRange {
public:
    static constexpr const char* kChars = "0123456789+-.eE";
    DoubleRange(double minimum, double maximum);  // a maximum below the minimum is raised
    bool Read(std::string_view text, double& value) const;
    bool IsValid(std::string_view text) const;
    // The bounds in the shortest form ("%g").
    std::string Message(std::string_view fieldName) const;
    double Maximum() const { return maximum_; }

private:
    double minimum_;
    double maximum_;
};

// "<name> does not fit in the file: more than <bytes> bytes (...)": a text that its file could keep
// only cut, as a name with letters that take more than one byte each.
std::string TooLongMessage(std::string_view fieldName, size_t bytes);

// A whole number or a decimal of a field read without a range (what StoreData needs).
bool ReadUnsignedField(std::string_view text, uint32_t& value);
bool ReadLongField(std::string_view text, int32_t& value);
bool ReadDoubleField(std::string_view text, double& value);
// A stored number as its edit shows it: in the field's format, or exactly when the format would
// round it, so that OK on a field the user left alone keeps the value.
std::string EditText(double value, const char* format);

// Geographic positions as the program shows them: "N 55-45-20.50", the form written as
// "%c %d-%d-%.2lf". Grammar: the hemisphere letter (upper case, first character), degrees,
// "-", minutes, "-", seconds; blanks are allowed before each number and after the seconds.
// Degrees and minutes are digits only, seconds a decimal without sign or exponent. Degrees
// 0..limit (90 latitude, 180 longitude), minutes 0..60, seconds 0 up to (not including) 61,
// and the whole angle at most the limit. Minutes 60 and seconds 60.00 are accepted because
// the program's own two-decimal output can round to them.
class CoordinateFormat {
public:
    static constexpr const char* kChars = "0123456789.NSWE -";
    explicit CoordinateFormat(bool latitude) : latitude_(latitude) {}
    int DegreeLimit() const { return latitude_ ? 90 : 180; }
    char PositiveLetter() const { return latitude_ ? 'N' : 'E'; }
    char NegativeLetter() const { return latitude_ ? 'S' : 'W'; }
    // The position in arc-seconds, negative to the south and west.
    bool Read(std::string_view text, double& arcSeconds) const;
    bool IsValid(std::string_view text) const;
    // "Wrong format of <name>"
    std::string Message(std::string_view fieldName) const;

private:
    bool latitude_;
};

// The shared reader of position texts (the validator and the map's position parser agree
// through it): latitude or longitude in signed arc-seconds.
bool ParseCoordinateText(std::string_view text, bool latitude, double& arcSeconds);

// True when every character of text is one of chars.
bool OnlyCharsOf(std::string_view text, std::string_view chars);
