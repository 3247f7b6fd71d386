// A key of marks below the picture area, outside what scrolls, in the
// window's own font: a title, each mark's swatch (with the shape the mark
// carries where it is drawn large) and its words, and, while the view is
// reduced, what a reduced view does to the marks. The per-pixel difference
// and the wrap picture each have one; their entries are compare/MarkKeys.h's,
// which the saved wrap picture's key lists too.
#pragma once

#include "compare/Marks.h"
#include "compare/Palette.h"
#include "compare/WrapPicture.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class MarkKey final : public QWidget {
public:
    struct Entry {
        Rgb color;
        MarkShape shape;
        QString words;
        std::optional<Mark> mark; // the table's mark, nothing for a ground
    };

    MarkKey(QString title, std::vector<Entry> entries, QString reducedNote, QWidget* parent = nullptr);

    void SetEntries(std::vector<Entry> entries);
    // Whether the view is drawn reduced: the key then says what that does.
    void SetReduced(bool reduced);

    const QString& Title() const { return title_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    // The note shown now, or nothing.
    QString Note() const { return reduced_ ? note_ : QString(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The entries laid out across width: each one's top-left corner.
    std::vector<QPoint> Layout(int width) const;
    int LineHeight() const;
    int EntryWidth(const Entry& entry) const;

    QString title_, note_;
    std::vector<Entry> entries_;
    bool reduced_ = false;
};

// The wrap view's entries, with how common each mark is when counts are known.
std::vector<MarkKey::Entry> WrapKeyEntries(const WrapMarkCounts* counts);
// The per-pixel difference's entries.
std::vector<MarkKey::Entry> DifferenceKeyEntries();
