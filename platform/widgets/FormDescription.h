// The text form of a window's description: nested objects, each with its
// name, class, stored properties and children, written as
//
//   object Form1: TForm1
//     Caption = 'Text'
//     Font.Style = []
//     object Image1: TImage
//       Left = 8
//     end
//   end
//
// Values are integers (decimal, or hexadecimal after "$"), strings in single
// quotes ('' for a quote, #n for the character with code n, parts joined
// directly), identifiers, or sets of identifiers in brackets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FormValue {
    enum class Kind { Integer, String, Identifier, Set };
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;
    std::string text;                 // a String's characters (UTF-8) or an Identifier
    std::vector<std::string> members; // a Set's identifiers
};

struct FormProperty {
    std::string name; // may be dotted: Font.Height
    FormValue value;
    int line = 0;
};

struct FormObject {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<FormProperty> properties;
    std::vector<FormObject> children;
};

// Parses a whole description holding one root object. Malformed text throws
// EReadError naming the line.
FormObject ParseFormDescription(std::string_view text);

// The message of a failure found at a line of the description.
std::string FormDescriptionError(int line, std::string_view what);
