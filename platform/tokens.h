#pragma once
// A text read as white-space separated tokens, as the result files of the area analyses are
// read: each number is one token whose leading number counts (the rest of the token is ignored),
// in the C conventions whatever the locale.
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "platform/strutil.h"

class Tokens {
public:
    explicit Tokens(std::string_view text) : text_(text) {}
    // The next token; false at the end of the text.
    bool Next(std::string_view& token) {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        const size_t b = pos_;
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        token = text_.substr(b, pos_ - b);
        last_ = token;
        return pos_ > b;
    }
    // The next token is exactly key.
    bool Key(std::string_view key) {
        std::string_view t;
        return Next(t) && t == key;
    }
    // The token's leading integer (an optional sign and digits; the rest of the token ignored).
    bool Int(int32_t& value) {
        std::string_view t;
        if (!Next(t) || !DropPlusSign(t)) return false;
        return std::from_chars(t.data(), t.data() + t.size(), value).ec == std::errc();
    }
    bool Real(double& value) {
        std::string_view t;
        if (!Next(t) || !DropPlusSign(t)) return false;
        return std::from_chars(t.data(), t.data() + t.size(), value).ec == std::errc();
    }

    // The token read last, and the text after it.
    std::string_view Last() const { return last_; }
    std::string_view Rest() const { return text_.substr(pos_); }

private:
    std::string_view text_;
    size_t pos_ = 0;
    std::string_view last_;
};
