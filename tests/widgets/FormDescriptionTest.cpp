// The form-description text as the parser reads it: each case is a
// description and either the object tree it builds, written compactly, or the
// line it fails on with the failure's words.
#include "platform/widgets/FormDescription.h"

#include "platform/graphics/foundation/Exceptions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Flattens a parse into one string, so that a single comparison checks names, classes, values,
// nesting and line numbers together. ParseOrFailure parses the text and hands the root to the
// object Render, which calls itself for the children and the value Render for the properties; an
// EReadError becomes "fails: " and its message instead. The table of cases runs through one
// parameterised test, while the nesting test builds its long description in a loop and uses the
// same helper.
std::string Render(const FormValue& value)
{
    // There is no default case: the "?" after the switch is reached only by a kind outside these
    // four, and would then show up as a mismatch.
    switch (value.kind) {
    case FormValue::Kind::Integer: return std::to_string(value.integer);
    // The added quotes tell the string 'False' from the identifier False. Quotes inside the text
    // are not doubled again, so it's' renders as 'it's''.
    case FormValue::Kind::String: return "'" + value.text + "'";
    case FormValue::Kind::Identifier: return value.text;
    case FormValue::Kind::Set: {
        std::string members;
        for (const std::string& member : value.members) {
            if (!members.empty()) members += ',';
            members += member;
        }
        return "[" + members + "]";
    }
    }
    return "?";
}

// "Name:Class@line{Property=value@line ... child ...}"
std::string Render(const FormObject& object)
{
    std::string text = object.name;
    text.append(":").append(object.className).append("@").append(std::to_string(object.line)).append("{");
    for (const FormProperty& property : object.properties) {
        text.append(" ").append(property.name).append("=").append(Render(property.value));
        text.append("@").append(std::to_string(property.line));
    }
    for (const FormObject& child : object.children) text.append(" ").append(Render(child));
    return text.append(" }");
}

// Only EReadError is turned into text; an exception of another type leaves this function and fails
// the test.
std::string ParseOrFailure(std::string_view description)
{
    try {
        return Render(ParseFormDescription(description));
    } catch (const EReadError& error) {
        return "fails: " + error.Message();
    }
}

// The pointers refer to string literals, so copies of a case stay valid. The name becomes part of
// the test's name and must be unique, with letters, digits and underscores only.
struct ParseCase {
    const char* name;
    const char* description;
    const char* expected;
};

// Expected line numbers count from 1. In the joined string, 21322 is U+534A (半), 35519 is U+8ABF
// (調) and 65 is A, while 55296 is U+D800, a surrogate, which is no character by itself. A missing
// "end" is reported on the last line with text, not on the line that opened the object.
const ParseCase Cases[] = {
    // Values of every kind.
    {"DecimalAndSignedIntegers", "object F: TF\n  A = 148\n  B = -11\n  C = +7\nend\n",
     "F:TF@1{ A=148@2 B=-11@3 C=7@4 }"},
    {"HexadecimalAfterDollar", "object F: TF\n  A = $FF\n  B = $00FFFFFF\n  C = -$10\nend\n",
     "F:TF@1{ A=255@2 B=16777215@3 C=-16@4 }"},
    {"QuotedStringKeepsSpaces", "object F: TF\n  Caption = ' a  b '\nend\n", "F:TF@1{ Caption=' a  b '@2 }"},
    {"DoubledQuoteIsOneQuote", "object F: TF\n  Caption = 'it''s'''\nend\n", "F:TF@1{ Caption='it's''@2 }"},
    {"EmptyString", "object F: TF\n  Caption = ''\nend\n", "F:TF@1{ Caption=''@2 }"},
    {"CharacterCodesJoinQuotedParts", "object F: TF\n  Caption = #21322'x'#35519#65\nend\n",
     "F:TF@1{ Caption='半x調A'@2 }"},
    {"Utf8TextKeptAsWritten", "object F: TF\n  Caption = '檔案(&F)'\nend\n", "F:TF@1{ Caption='檔案(&F)'@2 }"},
    {"IdentifiersMayBeDotted", "object F: TF\n  Font.Color = clWindowText\n  V = False\nend\n",
     "F:TF@1{ Font.Color=clWindowText@2 V=False@3 }"},
    {"SetsEmptyAndFull", "object F: TF\n  A = []\n  B = [ fsBold , fsItalic ]\nend\n",
     "F:TF@1{ A=[]@2 B=[fsBold,fsItalic]@3 }"},
    // Structure.
    {"NestedObjectsInOrderWithLines",
     "\xEF\xBB\xBFobject F: TF\n\n  object A: TA\n    object B: TB\n      X = 1\n    end\n  end\n  Y = 2\n"
     "  object C: TC\n  end\nend\n",
     "F:TF@1{ Y=2@8 A:TA@3{ B:TB@4{ X=1@5 } } C:TC@9{ } }"},
    {"CarriageReturnsAndIndentIgnored", "object F: TF\r\n\tA = 1\r\nend\r\n", "F:TF@1{ A=1@2 }"},
    // Failures name the line.
    {"EmptyDescription", "\n  \n", "fails: Form description, line 1: the description is empty"},
    {"NotAnObject", "Caption = 'x'\n", "fails: Form description, line 1: expected \"object Name: Class\""},
    {"MissingClass", "object F\nend\n", "fails: Form description, line 1: expected \"object Name: Class\""},
    {"MissingEnd", "object F: TF\n  A = 1\n", "fails: Form description, line 2: \"end\" of F is missing"},
    {"TextAfterRoot", "object F: TF\nend\nobject G: TG\nend\n",
     "fails: Form description, line 3: text after the root object's end"},
    {"PropertyWithoutValue", "object F: TF\n  A =\nend\n", "fails: Form description, line 2: a value is missing"},
    {"PropertyWithoutEquals", "object F: TF\n  A 1\nend\n",
     "fails: Form description, line 2: expected \"Property = value\""},
    {"UnclosedString", "object F: TF\n  A = 'abc\nend\n", "fails: Form description, line 2: malformed string"},
    {"CharacterCodeWithoutDigits", "object F: TF\n  A = #\nend\n", "fails: Form description, line 2: malformed string"},
    {"CharacterCodeOfASurrogate", "object F: TF\n  A = #55296\nend\n",
     "fails: Form description, line 2: malformed string"},
    {"DecimalWithHexDigits", "object F: TF\n  A = 1F\nend\n", "fails: Form description, line 2: malformed value"},
    {"HexWithoutDigits", "object F: TF\n  A = $\nend\n", "fails: Form description, line 2: malformed value"},
    {"SetWithTrailingComma", "object F: TF\n  A = [x,]\nend\n", "fails: Form description, line 2: malformed set"},
    {"IdentifierWithTrailingText", "object F: TF\n  A = b c\nend\n",
     "fails: Form description, line 2: malformed identifier"},
};

// A failing case names itself and shows its description as text, not bytes.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name << ": \"" << c.description << '"';
}

class FormDescriptionParse : public testing::TestWithParam<ParseCase> { };

TEST_P(FormDescriptionParse, BuildsTheTreeOrNamesTheFailingLine)
{
    EXPECT_EQ(ParseOrFailure(GetParam().description), GetParam().expected);
}

// The lambda replaces GoogleTest's default numbering with the case's name, so that one case can be
// picked by a filter.
INSTANTIATE_TEST_SUITE_P(Cases, FormDescriptionParse, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(FormDescriptionNesting, TooDeepIsAFailureNotACrash)
{
    std::string description;
    for (int depth = 0; depth < 100; ++depth) description += "object O" + std::to_string(depth) + ": T\n";
    for (int depth = 0; depth < 100; ++depth) description += "end\n";
    EXPECT_EQ(ParseOrFailure(description), "fails: Form description, line 66: objects nested too deeply");
}

} // namespace
