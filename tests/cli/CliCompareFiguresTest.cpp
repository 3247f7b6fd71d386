// compare's figures in words and in JSON: each JSON figure is the figure the
// words give under its own name (a figure printed under another's key
// fails), the white and differing counts are those of the halftones the tool
// writes, and where nothing differs there is no worst spot, in either form.
#include "tests/support/BmpWriter.h"
#include "tests/support/CliRun.h"
#include "tests/support/Json.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>

namespace {

// A dark field beside a light one, each with a gentle ramp down the rows: the
// pixel-colour halftone's red byte wraps along their border, so the two
// halftones part there, and every figure of compare differs from the others.
std::vector<std::uint8_t> DarkBesideLight()
{
    return MakeBmp24(160, 96, [](int x, int y) {
        const int base = x < 80 ? 24 : 220;
        const auto grey = static_cast<std::uint8_t>(base + y / 8);
        return std::array<std::uint8_t, 3>{grey, grey, grey};
    });
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The figures of compare's words, by the names the JSON gives them; a
// percentage as the fraction it stands for.
std::map<std::string, double> FiguresOfTheWords(const std::string& words)
{
    const std::regex count(R"((matrix white|pixel white|differing): (\d+))");
    const std::regex tone(R"((matrix|pixel) tone error: mean ([0-9.]+) %, over 5 % at ([0-9.]+) % of the pixels)");
    const std::regex between(
        R"(local tone between \(pixel - matrix\): mean ([0-9.]+) %, over 5 % at ([0-9.]+) % of the pixels)");
    const std::regex worst(R"(largest difference of local tone: (-?[0-9.e-]+) at x (\d+), y (\d+))");
    const std::regex spots(R"(spots of largest difference, at least 64 px apart: (\d+))");
    const std::regex spot(R"(  (-?[0-9.e-]+) at x (\d+), y (\d+))");
    const std::regex firstDivergence(R"(first divergence: x (\d+), y (\d+))");
    const std::map<std::string, std::string> keyOfCount{
        {"matrix white", "matrix_white"}, {"pixel white", "pixel_white"}, {"differing", "differing"}};
    const std::map<std::string, std::string> keyOfTone{{"matrix", "tone_error.matrix"},
                                                       {"pixel", "tone_error.pixel_color"}};
    std::map<std::string, double> figures;
    int spotIndex = 0;
    for (const std::string& line : LinesOf(words)) {
        std::smatch m;
        if (std::regex_match(line, m, count)) {
            figures[keyOfCount.at(m[1])] = std::stod(m[2]);
        } else if (std::regex_match(line, m, tone)) {
            figures[keyOfTone.at(m[1]) + ".mean"] = std::stod(m[2]) / 100;
            figures[keyOfTone.at(m[1]) + ".over_5pct"] = std::stod(m[3]) / 100;
        } else if (std::regex_match(line, m, between)) {
            figures["tone_error.between.mean"] = std::stod(m[1]) / 100;
            figures["tone_error.between.over_5pct"] = std::stod(m[2]) / 100;
        } else if (std::regex_match(line, m, worst)) {
            figures["worst.difference"] = std::stod(m[1]);
            figures["worst.x"] = std::stod(m[2]);
            figures["worst.y"] = std::stod(m[3]);
        } else if (std::regex_match(line, m, firstDivergence)) {
            // [x, y] in JSON.
            figures["first_divergence.count"] = 2;
            figures["first_divergence.0"] = std::stod(m[1]);
            figures["first_divergence.1"] = std::stod(m[2]);
        } else if (std::regex_match(line, m, spots)) {
            figures["spots.count"] = std::stod(m[1]);
        } else if (std::regex_match(line, m, spot)) {
            const std::string key = "spots." + std::to_string(spotIndex++);
            figures[key + ".difference"] = std::stod(m[1]);
            figures[key + ".x"] = std::stod(m[2]);
            figures[key + ".y"] = std::stod(m[3]);
        } else {
            ADD_FAILURE() << "a line of compare's words that no figure matches: " << line;
        }
    }
    return figures;
}

// The numbers of a JSON value by their path ("tone_error.matrix.mean",
// "spots.3.x"), an array's length as "NAME.count".
void CollectNumbers(const JsonValue& value, const std::string& path, std::map<std::string, double>& numbers)
{
    const std::string prefix = path.empty() ? "" : path + ".";
    switch (value.kind) {
    case JsonValue::Kind::Number: numbers[path] = value.number; break;
    case JsonValue::Kind::Object:
        for (const auto& [name, member] : value.members) CollectNumbers(member, prefix + name, numbers);
        break;
    case JsonValue::Kind::Array:
        numbers[prefix + "count"] = static_cast<double>(value.items.size());
        for (std::size_t i = 0; i < value.items.size(); ++i)
            CollectNumbers(value.items[i], prefix + std::to_string(i), numbers);
        break;
    default: break;
    }
}

// The words round a percentage to 4 decimals and a difference to 9
// significant digits; JSON keeps 9 significant digits.
bool SameFigure(double words, double json)
{
    return std::fabs(words - json) <= 0.5e-6 + 1e-8 * std::fabs(json);
}

// The white pixels of a halftone the tool wrote as a PBM (P4: 1 is black).
std::int64_t WhitePixels(const std::string& pbm, std::vector<bool>* whites = nullptr)
{
    std::istringstream in(pbm);
    std::string magic;
    int width = 0, height = 0;
    in >> magic >> width >> height;
    in.get();
    EXPECT_EQ(magic, "P4");
    const int rowBytes = (width + 7) / 8;
    std::int64_t white = 0;
    for (int y = 0; y < height; ++y) {
        std::string row(static_cast<std::size_t>(rowBytes), '\0');
        in.read(row.data(), rowBytes);
        for (int x = 0; x < width; ++x) {
            const bool isWhite =
                !((static_cast<unsigned char>(row[static_cast<std::size_t>(x / 8)]) >> (7 - x % 8)) & 1);
            white += isWhite;
            if (whites) whites->push_back(isWhite);
        }
    }
    return white;
}

TEST(CompareFigures, EveryJsonFigureIsTheFigureTheWordsGiveUnderItsName)
{
    TempDir dir;
    WriteFileBytes(dir / "in.bmp", DarkBesideLight());
    const CliRun words = Cli(dir, {"compare", dir / "in.bmp", dir / "words.bmp"});
    const CliRun json = Cli(dir, {"compare", "--json", dir / "in.bmp", dir / "json.bmp"});
    ASSERT_EQ(words.exitCode, 0) << words.err;
    ASSERT_EQ(json.exitCode, 0) << json.err;
    std::string error;
    const auto parsed = ParseJson(json.out, &error);
    ASSERT_TRUE(parsed) << error << "\n" << json.out;

    const std::map<std::string, double> fromWords = FiguresOfTheWords(words.out);
    std::map<std::string, double> fromJson;
    CollectNumbers(*parsed, "", fromJson);
    // The same names in both, and at each name the same figure.
    std::vector<std::string> wordNames, jsonNames;
    for (const auto& figure : fromWords) wordNames.push_back(figure.first);
    for (const auto& figure : fromJson) jsonNames.push_back(figure.first);
    EXPECT_EQ(wordNames, jsonNames);
    for (const auto& [name, value] : fromJson) {
        if (!fromWords.count(name)) continue;
        EXPECT_TRUE(SameFigure(fromWords.at(name), value))
            << name << ": words " << fromWords.at(name) << ", JSON " << value;
    }

    // A swap of two figures shows only where they differ: here they do.
    const auto figure = [&](const std::string& name) { return fromJson.at(name); };
    EXPECT_NE(figure("matrix_white"), figure("pixel_white"));
    EXPECT_NE(figure("pixel_white"), figure("differing"));
    for (const char* part : {"mean", "over_5pct"}) {
        const std::string p = part;
        EXPECT_NE(figure("tone_error.matrix." + p), figure("tone_error.pixel_color." + p)) << part;
        EXPECT_NE(figure("tone_error.pixel_color." + p), figure("tone_error.between." + p)) << part;
        EXPECT_NE(figure("tone_error.matrix." + p), figure("tone_error.between." + p)) << part;
    }
    EXPECT_NE(figure("tone_error.matrix.mean"), figure("tone_error.matrix.over_5pct"));
    EXPECT_NE(figure("worst.x"), figure("worst.y"));
    EXPECT_GE(figure("spots.count"), 2);
}

TEST(CompareFigures, CountsAreThoseOfTheHalftonesTheToolWrites)
{
    TempDir dir;
    WriteFileBytes(dir / "in.bmp", DarkBesideLight());
    ASSERT_EQ(Cli(dir, {"matrix", dir / "in.bmp", dir / "matrix.pbm"}).exitCode, 0);
    ASSERT_EQ(Cli(dir, {"pixel", dir / "in.bmp", dir / "pixel.pbm"}).exitCode, 0);
    const CliRun json = Cli(dir, {"compare", "--json", dir / "in.bmp", dir / "map.bmp"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto parsed = ParseJson(json.out);
    ASSERT_TRUE(parsed) << json.out;

    std::vector<bool> matrixWhite, pixelWhite;
    const std::int64_t matrix = WhitePixels(ReadText(dir / "matrix.pbm"), &matrixWhite);
    const std::int64_t pixel = WhitePixels(ReadText(dir / "pixel.pbm"), &pixelWhite);
    ASSERT_EQ(matrixWhite.size(), pixelWhite.size());
    std::int64_t differing = 0;
    for (std::size_t i = 0; i < matrixWhite.size(); ++i) differing += matrixWhite[i] != pixelWhite[i];
    EXPECT_EQ((*parsed)["matrix_white"].number, matrix);
    EXPECT_EQ((*parsed)["pixel_white"].number, pixel);
    EXPECT_EQ((*parsed)["differing"].number, differing);
}

TEST(CompareFigures, WhereNothingDiffersThereIsNoWorstSpot)
{
    TempDir dir;
    // Black everywhere: both halftones are black, with no error to spread.
    WriteFileBytes(dir / "black.bmp", MakeBmp24(40, 30, [](int, int) { return std::array<std::uint8_t, 3>{}; }));
    const CliRun words = Cli(dir, {"compare", dir / "black.bmp", dir / "words.bmp"});
    const CliRun json = Cli(dir, {"compare", "--json", dir / "black.bmp", dir / "json.bmp"});
    ASSERT_EQ(words.exitCode, 0) << words.err;
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(words.out.find("\ndiffering: 0\n"), std::string::npos) << words.out;
    EXPECT_NE(words.out.find(
                  "\nlargest difference of local tone: none (the two halftones have the same local tone everywhere)\n"),
              std::string::npos)
        << words.out;
    EXPECT_NE(words.out.find("\nspots of largest difference, at least 64 px apart: 0\n"), std::string::npos)
        << words.out;
    const auto parsed = ParseJson(json.out);
    ASSERT_TRUE(parsed) << json.out;
    EXPECT_TRUE((*parsed)["worst"].IsNull()) << json.out;
    EXPECT_EQ((*parsed)["spots"].kind, JsonValue::Kind::Array);
    EXPECT_TRUE((*parsed)["spots"].items.empty());
}

} // namespace
