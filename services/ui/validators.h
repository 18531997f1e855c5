#pragma once
// The edit validators of the program's dialogs. Each filters the characters typed into its
// field, moves the field's text to and from a text buffer of the dialog's data (what LoadData
// fills and StoreData reads), and when the dialog closes with OK refuses a wrong text with its
// own message under the caption "ZEL Validator", owned by the dialog.
#include <string>

#include <wx/validate.h>

#include "services/fieldcheck.h"

class wxKeyEvent;
class wxTextEntry;

class ZelTextValidator : public wxValidator {
public:
    // chars: what may be typed; buffer: the field's text in the dialog's data (may be null).
    ZelTextValidator(std::string chars, std::string fieldName, std::string* buffer);
    ZelTextValidator(const ZelTextValidator& other);

    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

    const std::string& FieldName() const { return name_; }
    // True when a typed character goes into the field as it is.
    bool Accepts(int ch) const;
    // The text shown when the field is refused.
    virtual std::string Message() const = 0;
    virtual bool IsValidText(const std::string& text) const = 0;

protected:
    // The character that a typed one stands for (the decimal validator reads a comma as a point).
    virtual int Substitute(int ch) const { return ch; }

private:
    void OnChar(wxKeyEvent& event);
    wxTextEntry* Entry() const;

    std::string chars_;
    std::string name_;
    std::string* buffer_;
};

class ZelUnsignedValidator : public ZelTextValidator {
public:
    ZelUnsignedValidator(uint32_t minimum, uint32_t maximum, std::string fieldName, std::string* buffer = nullptr);
    wxObject* Clone() const override { return new ZelUnsignedValidator(*this); }
    std::string Message() const override { return range_.Message(FieldName()); }
    bool IsValidText(const std::string& text) const override { return range_.IsValid(text); }
    const UnsignedRange& Range() const { return range_; }

private:
    UnsignedRange range_;
};

class ZelLongValidator : public ZelTextValidator {
public:
    ZelLongValidator(int32_t minimum, int32_t maximum, std::string fieldName, std::string* buffer = nullptr);
    wxObject* Clone() const override { return new ZelLongValidator(*this); }
    std::string Message() const override { return range_.Message(FieldName()); }
    bool IsValidText(const std::string& text) const override { return range_.IsValid(text); }
    const LongRange& Range() const { return range_; }

private:
    LongRange range_;
};

class ZelDoubleValidator : public ZelTextValidator {
public:
    ZelDoubleValidator(double minimum, double maximum, std::string fieldName, std::string* buffer = nullptr);
    wxObject* Clone() const override { return new ZelDoubleValidator(*this); }
    std::string Message() const override { return range_.Message(FieldName()); }
    bool IsValidText(const std::string& text) const override { return range_.IsValid(text); }
    const DoubleRange& Range() const { return range_; }

protected:
    // The decimal key of a Russian keyboard types a comma: it goes in as the point that the
    // field reads, so the field always shows what will be stored.
    int Substitute(int ch) const override { return ch == ',' ? '.' : ch; }

private:
    DoubleRange range_;
};

class ZelCoordinateValidator : public ZelTextValidator {
public:
    ZelCoordinateValidator(bool latitude, std::string fieldName, std::string* buffer = nullptr);
    wxObject* Clone() const override { return new ZelCoordinateValidator(*this); }
    std::string Message() const override { return format_.Message(FieldName()); }
    bool IsValidText(const std::string& text) const override { return format_.IsValid(text); }

private:
    CoordinateFormat format_;
};
