/*
 * Parses JSON by recursive descent over one text and one position, then lets tests look values up.
 * The dispatcher picks a rule by the next character, and objects and arrays call it again for what
 * they hold. Each rule moves the position past what it accepted; a false result travels up to the
 * entry point, which drops the partly built value. Lookups that miss report a test failure and
 * return a shared null, so a chain of them does not crash.
 */
#include "Json.h"

#include "platform/graphics/foundation/Utf8.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class Reader {
public:
    explicit Reader(std::string_view text)
        : text_(text)
    {
    }

    std::optional<JsonValue> Document()
    {
        JsonValue value;
        SkipSpace();
        if (!Value(value)) return std::nullopt;
        SkipSpace();
        // Without this check, "1 2" would pass as the number 1.
        if (at_ != text_.size()) return Fail("text after the value");
        return value;
    }

    std::string error;

private:
    std::nullopt_t Fail(const std::string& what)
    {
        // The first failure wins. The callers on the way up may report their own, vaguer one, such
        // as "a member's name" after "an unterminated string", and that must not replace the
        // cause.
        if (error.empty()) error = what + " at byte " + std::to_string(at_);
        return std::nullopt;
    }

    bool Failed(const std::string& what)
    {
        Fail(what);
        return false;
    }

    void SkipSpace()
    {
        // These four are the whitespace JSON allows; isspace would also let a form feed through.
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    bool Take(char c)
    {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool Word(std::string_view word)
    {
        // Relies on at_ never passing the end of the text, since substr throws beyond it. A word
        // cut short by the end compares unequal.
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool Value(JsonValue& value)
    {
        if (at_ >= text_.size()) return Failed("end of text where a value belongs");
        const char c = text_[at_];
        if (c == '{') return Object(value);
        if (c == '[') return Array(value);
        if (c == '"') {
            value.kind = JsonValue::Kind::String;
            return String(value.text);
        }
        // A value starts out as Kind::Null, so there is nothing to set. In "nullx" the word is
        // taken here, and the x is refused by whoever reads on.
        if (Word("null")) return true;
        for (const bool truth : {true, false})
            if (Word(truth ? "true" : "false")) {
                value.kind = JsonValue::Kind::Boolean;
                value.boolean = truth;
                return true;
            }
        // Anything not recognised above ends up here, so a stray letter is reported as "a number".
        return Number(value);
    }

    bool Object(JsonValue& value)
    {
        value.kind = JsonValue::Kind::Object;
        ++at_;
        SkipSpace();
        if (Take('}')) return true;
        for (;;) {
            SkipSpace();
            std::string name;
            if (at_ >= text_.size() || text_[at_] != '"' || !String(name)) return Failed("a member's name");
            SkipSpace();
            if (!Take(':')) return Failed("':' after a member's name");
            SkipSpace();
            JsonValue member;
            if (!Value(member)) return false;
            // Duplicate names are kept in the order written; a lookup by name finds the first.
            value.members.emplace_back(std::move(name), std::move(member));
            SkipSpace();
            // A closing brace is accepted here and right after the opening one, but not after a
            // comma: {"a":1,} goes round again and fails for want of a name. Arrays refuse [1,] in
            // the same way, where a value is missing.
            if (Take('}')) return true;
            if (!Take(',')) return Failed("',' or '}' in an object");
        }
    }

    bool Array(JsonValue& value)
    {
        value.kind = JsonValue::Kind::Array;
        ++at_;
        SkipSpace();
        if (Take(']')) return true;
        for (;;) {
            SkipSpace();
            JsonValue item;
            if (!Value(item)) return false;
            value.items.push_back(std::move(item));
            SkipSpace();
            if (Take(']')) return true;
            if (!Take(',')) return Failed("',' or ']' in an array");
        }
    }

    bool Number(JsonValue& value)
    {
        const std::size_t start = at_;
        Take('-');
        const auto digits = [this] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ - from;
        };
        const std::size_t whole = digits();
        // A leading zero may only stand alone: "0" and "0.5" pass, while "01" has whole = 2 and a
        // 0 two bytes back, so it is refused. A lone "-" has no digits and fails too.
        if (whole == 0 || (whole > 1 && text_[at_ - whole] == '0')) return Failed("a number");
        if (Take('.') && digits() == 0) return Failed("digits after '.'");
        if (Take('e') || Take('E')) {
            if (!Take('+')) Take('-');
            if (digits() == 0) return Failed("an exponent");
        }
        value.kind = JsonValue::Kind::Number;
        // The copy also gives strtod the terminating zero that a view into the text does not have.
        value.text = std::string(text_.substr(start, at_ - start));
        value.number = std::strtod(value.text.c_str(), nullptr);
        return true;
    }

    bool Hex4(unsigned& code)
    {
        if (at_ + 4 > text_.size()) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                                   : -1;
            if (digit < 0) return false;
            // For 00e9 the code runs 0, 0, 14, 14 x 16 + 9 = 233.
            code = code * 16 + static_cast<unsigned>(digit);
        }
        return true;
    }

    bool Escape(std::string& out)
    {
        if (at_ >= text_.size()) return false;
        const char c = text_[at_++];
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': {
            unsigned code = 0;
            if (!Hex4(code)) return false;
            unsigned low = 0;
            if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
                const std::size_t back = at_;
                at_ += 2;
                if (Hex4(low) && low >= 0xDC00 && low < 0xE000) {
                    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                    return true;
                }
                at_ = back;
            }
            AppendUtf8(out, code);
            return true;
        }
        default: return false;
        }
    }

    // A well-formed UTF-8 sequence of 2 to 4 bytes at at_, copied to out.
    bool Utf8Sequence(std::string& out)
    {
        const auto byte = [this](std::size_t k) { return static_cast<unsigned char>(text_[at_ + k]); };
        const unsigned char lead = byte(0);
        // C0 and C1 could only begin overlong forms, and 80 to BF only continue a sequence, so
        // none of them may lead.
        std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2
            : lead >= 0xE0 && lead <= 0xEF                ? 3
            : lead >= 0xF0 && lead <= 0xF4                ? 4
                                                          : 0;
        if (length == 0 || at_ + length > text_.size()) return false;
        // The second byte has a narrower range after four leads: E0 and F0 would otherwise allow
        // overlong forms, ED surrogates, and F4 code points above 10FFFF.
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (byte(1) < low || byte(1) > high) return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((byte(k) & 0xC0) != 0x80) return false;
        out.append(text_.substr(at_, length));
        at_ += length;
        return true;
    }

    // Appends to out, so callers pass an empty string. The position must be at the opening quote.
    bool String(std::string& out)
    {
        ++at_; // the opening quote
        for (;;) {
            if (at_ >= text_.size()) return Failed("an unterminated string");
            // Unsigned, because where char is signed a byte from 0x80 up would be negative and
            // pass for a control character below.
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) return Failed("a control character in a string");
            if (c == '\\') {
                ++at_;
                if (!Escape(out)) return Failed("an escape");
                continue;
            }
            if (c < 0x80) {
                out += static_cast<char>(c);
                ++at_;
                continue;
            }
            if (!Utf8Sequence(out)) return Failed("bytes that are not UTF-8");
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

const JsonValue& NullValue()
{
    // Static, since the lookups return a reference that must outlive the call.
    static const JsonValue null;
    return null;
}

} // namespace

const JsonValue& JsonValue::operator[](const std::string& name) const
{
    for (const auto& [memberName, value] : members)
        if (memberName == name) return value;
    ADD_FAILURE() << "no member '" << name << "'";
    return NullValue();
}

const JsonValue& JsonValue::operator[](std::size_t index) const
{
    if (index < items.size()) return items[index];
    ADD_FAILURE() << "no item " << index;
    return NullValue();
}

std::optional<JsonValue> ParseJson(std::string_view text, std::string* error)
{
    Reader reader(text);
    auto value = reader.Document();
    // After a success this is empty, so text left from an earlier call is cleared.
    if (error) *error = reader.error;
    return value;
}
