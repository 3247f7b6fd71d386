/*
 * Ties the form's menu handlers to the picture loader and the halftone commands. The published
 * table pairs names with members, so that they can be found by text. Both commands read Image2 and
 * write Image1, so each starts from the loaded picture and not from an earlier result.
 */
#include "Unit1.h"

#include "halftone/MatrixHalftone.h"
#include "halftone/PixelColorHalftone.h"
#include "platform/widgets/Resources.h"

#include <span>

// The form description, Unit1.dfm, compiled in by the build.
extern const std::span<const unsigned char> Unit1FormDescription;

TForm1* Form1 = nullptr;

namespace {

// Registered during static initialization, under the same text that ClassName returns.
const ResourceRegistration formDescription("TForm1", Unit1FormDescription);

} // namespace

const TPublishedTable& TForm1::Published() const
{
    // Built on the first call and shared by all forms of this class: pointers to members belong to
    // the class, not to one object.
    static const TPublishedTable table{
        {
            PublishField("MainMenu1", "TMainMenu", &TForm1::MainMenu1),
            PublishField("mm_File", "TMenuItem", &TForm1::mm_File),
            PublishField("BMP1", "TMenuItem", &TForm1::BMP1),
            PublishField("mm_dash2", "TMenuItem", &TForm1::mm_dash2),
            PublishField("X1", "TMenuItem", &TForm1::X1),
            PublishField("Image1", "TImage", &TForm1::Image1),
            PublishField("Processing1", "TMenuItem", &TForm1::Processing1),
            PublishField("N1", "TMenuItem", &TForm1::N1),
            PublishField("OpenPictureDialog1", "TOpenPictureDialog", &TForm1::OpenPictureDialog1),
            PublishField("Image2", "TImage", &TForm1::Image2),
            PublishField("N4", "TMenuItem", &TForm1::N4),
        },
        {
            PublishMethod("BMP1Click", &TForm1::BMP1Click),
            PublishMethod("N1Click", &TForm1::N1Click),
            PublishMethod("X1Click", &TForm1::X1Click),
            PublishMethod("N4Click", &TForm1::N4Click),
        },
    };
    return table;
}

void TForm1::BMP1Click(TObject*)
{
    // A cancelled dialog leaves Image2 as it was; Image1 is not touched either way.
    if (OpenPictureDialog1->Execute()) Image2->Picture()->LoadFromFile(OpenPictureDialog1->FileName());
}

void TForm1::N1Click(TObject*)
{
    MatrixHalftone(*Image2->Picture(), *Image1->Picture());
}

void TForm1::X1Click(TObject*)
{
    Close();
}

void TForm1::N4Click(TObject*)
{
    // Replaces whatever N1Click left in Image1.
    PixelColorHalftone(*Image2->Picture(), *Image1->Picture());
}
