/*
 * Gathers the main form's controls into the parts a workbench is built from; each control pointer
 * is dereferenced here, so the form must have created them already.
 */
#include "MainWorkbench.h"

#include "ui/Unit1.h"

std::unique_ptr<Workbench> AttachWorkbench(TForm1& form)
{
    return std::make_unique<Workbench>(WorkbenchParts{
        .form = form,
        .source = *form.Image2,
        .result = *form.Image1,
        .fileMenu = *form.mm_File,
        .loadItem = *form.BMP1,
        .fileSeparator = *form.mm_dash2,
        .processingMenu = *form.Processing1,
        .matrixItem = *form.N1,
        .pixelColorItem = *form.N4,
        .openDialog = *form.OpenPictureDialog1,
    });
}
