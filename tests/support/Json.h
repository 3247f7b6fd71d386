// A strict reader of JSON (RFC 8259) for the tests: it refuses what a strict
// parser refuses (text that is not UTF-8, a trailing comma, a bare control
// character, anything after the value), so that "the tool printed valid
// JSON" can be asserted, and then gives the value's members by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text; // a string's value (a \uXXXX surrogate kept as its three bytes), a number as written
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // The member called name; a test failure (and a null value) when there is none.
    const JsonValue& operator[](const std::string& name) const;
    const JsonValue& operator[](std::size_t index) const;
    bool IsNull() const { return kind == Kind::Null; }
};

// The one value that text holds, or nullopt, with the reason in error.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* error = nullptr);
