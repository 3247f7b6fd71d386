// TOpenPictureDialog: the modal dialog that asks for a picture file, with a
// preview of the selected file beside the file list.
#pragma once

#include "Component.h"

#include <string>

class TOpenPictureDialog : public TComponent {
public:
    explicit TOpenPictureDialog(TComponent* owner);

    std::string_view ClassName() const override { return "TOpenPictureDialog"; }

    // File types as "description|pattern" pairs joined by "|"; a pattern may
    // list several masks separated by ";".
    const std::string& Filter() const { return filter_; }
    void SetFilter(std::string filter) { filter_ = std::move(filter); }

    // The confirmed file's full path; empty until the first confirmation.
    // The dialog opens with it filled in.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

    // Shows the dialog; true when the user confirmed a name. Any typed name
    // is taken as it is: it need not exist and gains no extension.
    bool Execute();

    bool ReadProperty(const FormProperty& property, FormReader& reader) override;

private:
    std::string filter_;
    std::string fileName_;
};
