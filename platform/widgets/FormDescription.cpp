/*
 * Turns the text of a form description into a tree of objects in one pass over its lines. The
 * parser reads one root object, calling itself for nested ones, and treats the other lines up to
 * "end" as properties. A property line is split at its equals sign, and the first character of the
 * right side picks how the value is parsed. The helpers for names, numbers, strings and sets
 * report malformed text as an empty optional, which their callers turn into an EReadError with the
 * line number.
 */
#include "FormDescription.h"

#include "platform/graphics/foundation/Utf8.h"

#include "platform/graphics/foundation/Exceptions.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
// Bounds the recursion in Object(), and with it the stack. The root has depth 0, so 64 levels
// below it are accepted.
constexpr int MaximumNesting = 64;

[[noreturn]] void Fail(int line, std::string_view what)
{
    throw EReadError(FormDescriptionError(line, what));
}

bool IsIdentifierStart(char c)
{
    // The cast is needed because a char above 127 may be negative, which std::isalpha does not
    // allow.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentifierPart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Reads a name made of identifier parts joined by single dots.
std::optional<std::string> TakeDottedName(std::string_view& text)
{
    // The caller's text is shortened only on success: "Font.Style = []" yields "Font.Style" and
    // leaves " = []".
    std::size_t end = 0;
    while (true) {
        // Tested at the start of each part, so ".A", "A..B" and "A." are all refused.
        if (end >= text.size() || !IsIdentifierStart(text[end])) return std::nullopt;
        while (end < text.size() && IsIdentifierPart(text[end])) ++end;
        if (end < text.size() && text[end] == '.') {
            ++end;
            continue;
        }
        break;
    }
    std::string name(text.substr(0, end));
    text.remove_prefix(end);
    return name;
}

std::optional<std::int64_t> ParseInteger(std::string_view text)
{
    // The sign and the "$" are taken off by hand, since std::from_chars accepts neither a plus
    // sign nor "$". "-$10" becomes -16.
    int base = 10;
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Nothing after the prefix, an overflow or leftover characters all fail, so "12x" is not read
    // as 12.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::string> ParseString(std::string_view text)
{
    // Quoted and numbered parts follow each other without a gap: 'It''s'#33 gives It's! as one
    // string.
    std::string result;
    while (!text.empty()) {
        if (text.front() == '\'') {
            text.remove_prefix(1);
            while (true) {
                if (text.empty()) return std::nullopt;
                if (text.front() == '\'') {
                    // A doubled quote has to be tested before the closing one, or the string would
                    // end at its first half.
                    if (text.size() > 1 && text[1] == '\'') {
                        result += '\'';
                        text.remove_prefix(2);
                        continue;
                    }
                    text.remove_prefix(1);
                    break;
                }
                result += text.front();
                text.remove_prefix(1);
            }
        } else if (text.front() == '#') {
            text.remove_prefix(1);
            std::size_t digits = 0;
            while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
            std::uint32_t code = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + digits, code);
            // Refuses "#" without digits, numbers too large for 32 bits, codes beyond the end of
            // Unicode, and the surrogates D800 to DFFF, which have no valid UTF-8 form.
            if (digits == 0 || error != std::errc{} || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
                return std::nullopt;
            AppendUtf8(result, code);
            text.remove_prefix(digits);
        } else {
            return std::nullopt;
        }
    }
    return result;
}

std::optional<std::vector<std::string>> ParseSet(std::string_view text)
{
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    std::string_view inside = Trim(text.substr(1, text.size() - 2));
    std::vector<std::string> members;
    // Each round takes one identifier and then a comma or the end. Empty brackets skip the loop
    // and give an empty set.
    while (!inside.empty()) {
        std::size_t end = 0;
        if (!IsIdentifierStart(inside[0])) return std::nullopt;
        while (end < inside.size() && IsIdentifierPart(inside[end])) ++end;
        members.emplace_back(inside.substr(0, end));
        inside = Trim(inside.substr(end));
        if (inside.empty()) break;
        if (inside.front() != ',') return std::nullopt;
        inside = Trim(inside.substr(1));
        // A comma promises another member, so "[fsBold,]" is malformed.
        if (inside.empty()) return std::nullopt;
    }
    return members;
}

FormValue ParseValue(std::string_view text, int line)
{
    FormValue value;
    if (text.empty()) Fail(line, "a value is missing");
    // This character alone settles the kind, and no other kind is tried afterwards: "12x" is a
    // malformed value, never an identifier.
    const char first = text.front();
    if (first == '[') {
        auto members = ParseSet(text);
        if (!members) Fail(line, "malformed set");
        value.kind = FormValue::Kind::Set;
        value.members = std::move(*members);
    } else if (first == '\'' || first == '#') {
        auto characters = ParseString(text);
        if (!characters) Fail(line, "malformed string");
        value.kind = FormValue::Kind::String;
        value.text = std::move(*characters);
    } else if (IsIdentifierStart(first)) {
        std::string_view rest = text;
        auto name = TakeDottedName(rest);
        if (!name || !rest.empty()) Fail(line, "malformed identifier");
        value.kind = FormValue::Kind::Identifier;
        value.text = std::move(*name);
    } else {
        auto number = ParseInteger(text);
        if (!number) Fail(line, "malformed value");
        value.kind = FormValue::Kind::Integer;
        value.integer = *number;
    }
    return value;
}

class Parser {
public:
    explicit Parser(std::string_view text)
        : text_(text)
    {
        // Left in place, the mark would keep the first line from starting with "object ".
        if (text_.starts_with(Utf8ByteOrderMark)) text_.remove_prefix(Utf8ByteOrderMark.size());
    }

    FormObject Root()
    {
        if (!NextLine()) Fail(1, "the description is empty");
        FormObject root = Object(0);
        if (NextLine()) Fail(line_, "text after the root object's end");
        return root;
    }

private:
    // Moves to the next line that is not blank; false at the end.
    bool NextLine()
    {
        while (position_ < text_.size()) {
            // The last line may lack a newline; find() then returns npos and the end of the text
            // is used.
            const std::size_t end = std::min(text_.find('\n', position_), text_.size());
            // Trimming drops the indentation and also the carriage return of Windows line ends.
            current_ = Trim(text_.substr(position_, end - position_));
            position_ = end + 1;
            // Blank lines are counted too, so that messages match the line numbers an editor
            // shows.
            ++line_;
            if (!current_.empty()) return true;
        }
        return false;
    }

    // Parses "object Name: Class" on the current line, up to its "end".
    FormObject Object(int depth)
    {
        if (depth > MaximumNesting) Fail(line_, "objects nested too deeply");
        FormObject object = ObjectHeader();
        while (true) {
            if (!NextLine()) Fail(line_, "\"end\" of " + object.name + " is missing");
            // A nested call consumes its own "end", so one seen here closes this object.
            if (current_ == "end") return object;
            // The space is part of the test, so a property named "objectCount" is not taken for a
            // child.
            if (current_.starts_with("object ")) {
                object.children.push_back(Object(depth + 1));
            } else {
                object.properties.push_back(Property());
            }
        }
    }

    FormObject ObjectHeader()
    {
        FormObject object;
        object.line = line_;
        std::string_view rest = current_;
        if (!rest.starts_with("object ")) Fail(line_, "expected \"object Name: Class\"");
        rest = Trim(rest.substr(7));
        const std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) Fail(line_, "expected \"object Name: Class\"");
        std::string_view name = Trim(rest.substr(0, colon));
        std::string_view className = Trim(rest.substr(colon + 1));
        auto parsedName = TakeDottedName(name);
        auto parsedClass = TakeDottedName(className);
        // Taking a name shortened both views, so whatever remains is stray text. Dots are allowed
        // in property names but not here: "Form1.A: TForm1" fails.
        if (!parsedName || !name.empty() || !parsedClass || !className.empty() ||
            parsedName->find('.') != std::string::npos || parsedClass->find('.') != std::string::npos)
            Fail(line_, "expected \"object Name: Class\"");
        object.name = std::move(*parsedName);
        object.className = std::move(*parsedClass);
        return object;
    }

    FormProperty Property()
    {
        FormProperty property;
        property.line = line_;
        std::string_view rest = current_;
        auto name = TakeDottedName(rest);
        rest = Trim(rest);
        // Emptiness is tested before front(), which needs a character. A missing value after the
        // equals sign is left for ParseValue() to report.
        if (!name || rest.empty() || rest.front() != '=') Fail(line_, "expected \"Property = value\"");
        property.name = std::move(*name);
        property.value = ParseValue(Trim(rest.substr(1)), line_);
        return property;
    }

    // Only a view, as is current_, so the caller's text must outlive the parser.
    std::string_view text_;
    std::size_t position_ = 0;
    std::string_view current_;
    // Counts from 1; 0 until the first NextLine().
    int line_ = 0;
};

} // namespace

FormObject ParseFormDescription(std::string_view text)
{
    // The returned tree holds its own strings and does not depend on text afterwards.
    return Parser(text).Root();
}

std::string FormDescriptionError(int line, std::string_view what)
{
    return "Form description, line " + std::to_string(line) + ": " + std::string(what);
}
