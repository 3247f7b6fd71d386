/*
 * Supplies the word for each view in a suggested file name.
 */
#include "PictureSaving.h"

QString ViewFileWord(Workbench::View view)
{
    using View = Workbench::View;
    switch (view) {
    // Both views of the unprocessed picture share one word.
    case View::Specified:
    case View::Original: return QStringLiteral("original");
    case View::Matrix: return QStringLiteral("matrix");
    case View::PixelColour: return QStringLiteral("tbitmap");
    case View::Difference: return QStringLiteral("difference");
    case View::ToneMap: return QStringLiteral("tone-map");
    case View::ToneResponse: return QStringLiteral("tone-response");
    case View::SideBySide: return QStringLiteral("side-by-side");
    }
    // Reached only by a value that is none of the listed views.
    return QStringLiteral("view");
}

bool SavePicture(const SaveRequest&)
{
    return false;
}
