// 檔案 → 匯出逐步…'s writing, off the window's thread: a PDF handout with a
// page a step whose arithmetic is text, PNG frames equal to those
// halftone-cli lesson writes for the same picture, and a cancel half-way
// that leaves no file behind.
#include "WaitFor.h"

#include "tests/halftone/HalftoneFixtures.h"
#include "tests/support/BmpWriter.h"
#include "workbench/stepview/LessonExport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Runs lesson exports on small computed pictures and examines what reaches the disk. GreyAt
// supplies the pixels, Planted turns them into the trace and wrap observation a job needs, and
// Folder holds the output for the length of a test. The handout and frame tests go through
// RunToTheEnd before reading any file, then check the PDF with command-line tools or compare PNG
// frames with those of halftone-cli. The cancel test starts and stops its jobs itself, since it
// has to act while one is running.
int GreyAt(int width, int x, int y)
{
    // Width 4 selects this table, so such a picture may be at most 3 rows high.
    static const std::vector<std::vector<int>> greys{{129, 10, 128, 200}, {0, 254, 5, 250}, {250, 0, 240, 3}};
    if (width == 4) return greys[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    // Bands three rows high alternate: rows 0 to 2 are light, from 240 to 255, and rows 3 to 5
    // vary by column. At (7, 3) the value is 259 % 256 = 3.
    return (y / 3) % 2 == 0 ? 240 + (x * 7 + y) % 16 : (x * 37) % 256;
}

struct Planted {
    // The 4 x 3 picture of the steps' hand-worked table, or a larger one.
    explicit Planted(int width = 4, int height = 3)
    {
        FillWithGreys(picture, width, height, [&](int x, int y) { return GreyAt(width, x, y); });
        // The observation is passed to the trace's constructor through a mutable pointer, and only
        // afterwards shared as const through wraps.
        auto observed = std::make_shared<WrapObservation>();
        trace = std::make_shared<DecisionTrace>(*picture.Bitmap(), observed.get());
        wraps = observed;
    }
    TPicture picture;
    std::shared_ptr<const DecisionTrace> trace;
    std::shared_ptr<const WrapObservation> wraps;
};

struct Folder {
    Folder()
    {
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer; path takes its
        // copy before that buffer goes. Tests declare the folder before the job, so it is removed
        // after the job is destroyed.
        std::string pattern = (fs::temp_directory_path() / "halftone-lesson-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

// Collects standard output only and ignores the exit status. If the pipe can't be opened the
// result is empty, and the caller's searches then fail.
std::string Output(const std::string& line)
{
    std::string text;
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

void RunToTheEnd(LessonExport& job)
{
    job.Start();
    ASSERT_TRUE(WaitFor([&] { return job.Finished(); }));
    // The message is evaluated only when the assertion fails, so an absent failure is never
    // dereferenced.
    ASSERT_FALSE(job.Failure()) << *job.Failure();
}

TEST(LessonExportTest, AHandoutHasAPageAStepWithItsArithmeticAsText)
{
    const Planted planted;
    const Folder folder;
    LessonExportChoice choice;
    choice.request.from = {0, 0};
    choice.request.count = 2;
    choice.format = LessonFormat::Pdf;
    choice.path = (folder.path / "handout.pdf").string();
    LessonExport job(planted.trace, planted.wraps, choice);
    RunToTheEnd(job);
    // pdfinfo gives page sizes in points, 72 to the inch: 1024 × 72 / 96 = 768 and 768 × 72 / 96 =
    // 576.
    const std::string info = Output("pdfinfo '" + choice.path + "'");
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // The 6 skips "Pages:" itself, and atoi skips the blanks before the number.
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 2) << info;
    // The page is the frame: 1024 x 768 pixels at 96 per inch.
    EXPECT_NE(info.find("768 x 576 pts"), std::string::npos) << info;
    // Pixel (0, 0): grey 129 turns white, error -126; 7/16 of it goes right.
    const std::string first = Output("pdftotext -f 1 -l 1 '" + choice.path + "' -");
    // White is 255, so the error is 129 - 255 = -126, and -126 × 7 / 16 = -55.125. Matrix takes
    // the whole number -55 from this, hence 10 - 55 = -45 on the second page.
    EXPECT_NE(first.find("7/16 × -126 = -55.125"), std::string::npos) << first;
    EXPECT_NE(first.find("Matrix：129 > 128 → 白，誤差 -126"), std::string::npos) << first;
    // Pixel (1, 0) reads 10 - 55.125, -45 in Matrix.
    const std::string second = Output("pdftotext -f 2 -l 2 '" + choice.path + "' -");
    EXPECT_NE(second.find("Matrix：10 - 55 = -45 ≤ 128 → 黑，誤差 -45"), std::string::npos) << second;
}

TEST(LessonExportTest, TheWindowsFramesAreHalftoneClisFrames)
{
    const Planted planted(40, 24);
    const Folder folder;
    const std::string bmp = (folder.path / "bands.bmp").string();
    WriteFileBytes(bmp, MakeBmp24(40, 24, [&](int x, int y) {
                       const auto v = static_cast<std::uint8_t>(GreyAt(40, x, y) + 1);
                       return std::array<std::uint8_t, 3>{v, v, v};
                   }));
    LessonExportChoice choice;
    choice.request.from = {5, 3};
    // The end depends on the picture, so the number of frames is taken from the job's Total.
    choice.request.end = LessonEnd::NextWrap;
    choice.format = LessonFormat::PngFrames;
    choice.path = (folder.path / "window").string();
    LessonExport job(planted.trace, planted.wraps, choice);
    RunToTheEnd(job);
    ASSERT_GE(job.Total(), 1);
    // The start, the end rule and the picture must match the request above, or the two sets of
    // frames would show different steps.
    const std::string line = std::string(HALFTONE_CLI) + " lesson --to next-wrap '" + bmp + "' 5 3 --output-dir '" +
        (folder.path / "cli").string() + "' > /dev/null";
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
    for (std::int64_t i = 0; i < job.Total(); ++i) {
        const std::string name = LessonFrameName(i);
        const QImage window(QString::fromStdString((folder.path / "window" / name).string()));
        const QImage cli(QString::fromStdString((folder.path / "cli" / name).string()));
        ASSERT_FALSE(window.isNull()) << name;
        // Both sides are brought to one format first, as images of different formats compare
        // unequal even with the same colours.
        EXPECT_TRUE(window.convertToFormat(QImage::Format_RGB32) == cli.convertToFormat(QImage::Format_RGB32)) << name;
    }
    // Names count from 0, so this is the name after the last frame: the tool must not have written
    // more than the window did.
    EXPECT_FALSE(fs::exists(folder.path / "cli" / LessonFrameName(job.Total())));
}

TEST(LessonExportTest, ACancelLeavesNoFileBehind)
{
    const Planted planted(64, 48);
    for (const LessonFormat format : {LessonFormat::Gif, LessonFormat::PngFrames, LessonFormat::Pdf}) {
        const Folder folder;
        LessonExportChoice choice;
        choice.request.from = {0, 0};
        choice.request.count = 200;
        choice.format = format;
        choice.path = (folder.path / "lesson").string();
        LessonExport job(planted.trace, planted.wraps, choice);
        job.Start();
        // Two finished steps put the cancel in the middle of the work; the check for Finished ends
        // the wait if the job stops early.
        ASSERT_TRUE(WaitFor([&] { return job.Done() >= 2 || job.Finished(); }));
        job.Cancel();
        // The folder may be inspected only once the job has finished, because it writes on another
        // thread.
        ASSERT_TRUE(WaitFor([&] { return job.Finished(); }));
        EXPECT_TRUE(job.Cancelled());
        EXPECT_LT(job.Done(), 200);
        // The entry is read for the message only on failure, when the folder is known to hold one.
        EXPECT_TRUE(fs::is_empty(folder.path)) << fs::begin(fs::directory_iterator(folder.path))->path();
    }
}

} // namespace
