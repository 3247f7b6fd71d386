// The main window: a hidden view holding the loaded picture, a visible view
// showing the latest halftone, and the menu that drives them.
#pragma once

#include "platform/widgets/Form.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/OpenPictureDialog.h"

class TForm1 : public TForm {
public:
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* mm_File = nullptr;
    TMenuItem* BMP1 = nullptr;
    TMenuItem* mm_dash2 = nullptr;
    TMenuItem* X1 = nullptr;
    TImage* Image1 = nullptr;
    TMenuItem* Processing1 = nullptr;
    TMenuItem* N1 = nullptr;
    TOpenPictureDialog* OpenPictureDialog1 = nullptr;
    TImage* Image2 = nullptr;
    TMenuItem* N4 = nullptr;

    void BMP1Click(TObject* Sender);
    void N1Click(TObject* Sender);
    void X1Click(TObject* Sender);
    void N4Click(TObject* Sender);

    using TForm::TForm;

    std::string_view ClassName() const override { return "TForm1"; }
    const TPublishedTable& Published() const override;
};

extern TForm1* Form1;
