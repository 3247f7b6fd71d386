/*
 * Backs a form with a Qt main window whose central scroll area holds one surface widget. Controls
 * sit on that surface, and its size sets how far the client area scrolls. Bounds, colour and font
 * are kept in the form's own fields and pushed to the window by the Apply methods. Reading a
 * description parses the text registered for the class name and feeds the root's properties back
 * through ReadProperty(). The stored size is the outer one, so it is applied again when the window
 * is shown and once its frame is known.
 */
#include "Form.h"

#include "Application.h"
#include "Control.h"
#include "FormReader.h"
#include "Menus.h"
#include "Resources.h"
#include "TimingLog.h"
#include "platform/graphics/foundation/Exceptions.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// Descriptions may place a form from -65535 to 65535 and give it a width and height from 0 to
// 65535.
constexpr int MaximumCoordinate = 65535;

class FormWindow final : public QMainWindow {
public:
    explicit FormWindow(TForm& form)
        : form_(form)
    {
    }

    // Called once, when the window manager's frame around the shown window
    // is first known.
    std::function<void()> OnFrameKnown;

protected:
    bool event(QEvent* event) override
    {
        // The frame counts as known once the outer and inner rectangles differ. The window must be
        // visible and in its normal state, so that a maximized or minimized geometry is not used
        // for this.
        const bool placed = event->type() == QEvent::Move || event->type() == QEvent::Resize;
        if (placed && !frameKnown_ && isVisible() && windowState() == Qt::WindowNoState &&
            frameGeometry() != geometry()) {
            // Set before the callback, because that moves and resizes the window and so can bring
            // further events in here.
            frameKnown_ = true;
            if (OnFrameKnown) OnFrameKnown();
        }
        return QMainWindow::event(event);
    }

    // The close box, the system menu, Alt+F4 and the task bar all end here
    // and take the same path as the form's own Close().
    void closeEvent(QCloseEvent* event) override
    {
        // An accepted event would make Qt hide the window by itself. Ignoring it leaves the
        // decision to Close(), which asks CloseQuery() first.
        event->ignore();
        RunGuarded(&form_, [this] { form_.Close(); });
    }

private:
    TForm& form_;
    bool frameKnown_ = false;
};

QColor ToQColor(TColor color)
{
    // Red is in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
    const auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

// The far corner of the visible widgets on surface.
QSize VisibleExtent(const QWidget* surface)
{
    // A child at x 8 with width 100 moves the right edge to 108. With no visible child both stay
    // 0.
    int right = 0, bottom = 0;
    for (const QWidget* child : surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Unlike isVisible(), isHidden() does not depend on the window being shown, so controls
        // already count while the form is still being built.
        if (child->isHidden()) continue;
        right = std::max(right, child->x() + child->width());
        bottom = std::max(bottom, child->y() + child->height());
    }
    return {right, bottom};
}

} // namespace

struct TForm::Impl {
    explicit Impl(TForm& form)
        : window(new FormWindow(form))
    {
        scrollArea = new QScrollArea(window.get());
        scrollArea->setFrameShape(QFrame::NoFrame);
        // The surface must keep the size ControlsChanged() gives it. A resizable scroll area would
        // stretch it to the viewport, and its size would no longer tell where the controls end.
        scrollArea->setWidgetResizable(false);
        scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        surface = new QWidget;
        surface->resize(0, 0);
        // The scroll area takes ownership of the surface here, so the surface is created without a
        // parent.
        scrollArea->setWidget(surface);
        window->setCentralWidget(scrollArea);
        for (QScrollBar* bar : {scrollArea->horizontalScrollBar(), scrollArea->verticalScrollBar()})
            QObject::connect(bar, &QScrollBar::valueChanged, [] { timing::ScrollStarted(); });
        // Keeps the menu bar inside the window, also on platforms that have one shared menu bar.
        window->menuBar()->setNativeMenuBar(false);
        // The form's size is the outer one: once the frame is known, the
        // inside is made that much smaller.
        window->OnFrameKnown = [&form] { form.ApplyOuterBounds(); };
    }

    // Owned here; the scroll area and the surface belong to it.
    std::unique_ptr<FormWindow> window;
    QScrollArea* scrollArea = nullptr;
    QWidget* surface = nullptr;
};

TForm::TForm(TComponent* owner)
    : TComponent(owner)
    , impl_(std::make_unique<Impl>(*this))
{
    // Hooked up only now that impl_ exists, since ApplyFont() needs the window. The direct calls
    // below put the default font and colour on it.
    font_.OnChange = [this] { ApplyFont(); };
    ApplyFont();
    ApplyColor();
}

TForm::~TForm()
{
    if (Application) Application->FormDestroyed(this);
    // The components' views live inside the window; they go first.
    DestroyComponents();
}

void TForm::ReadDescription()
{
    // ClassName() is virtual, so this must run on a fully built form: called during this base
    // class's constructor, it would look for "TForm".
    const auto bytes = FindResource(ClassName());
    if (bytes.empty()) throw EReadError("No form description for " + std::string(ClassName()));
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    FormReader(*this).Read(ParseFormDescription(text));
}

const TPublishedTable& TForm::Published() const
{
    // Static, so the returned reference stays valid for forms that do not override this.
    static const TPublishedTable nothing;
    return nothing;
}

void TForm::SetCaption(std::string caption)
{
    caption_ = std::move(caption);
    impl_->window->setWindowTitle(QString::fromStdString(caption_));
}

int TForm::Left() const
{
    // While shown, the frame as it stands on the screen, wherever the user has dragged it.
    // Otherwise the stored value, which only SetBounds() changes.
    return Visible() ? impl_->window->frameGeometry().x() : left_;
}

int TForm::Top() const
{
    return Visible() ? impl_->window->frameGeometry().y() : top_;
}

int TForm::Width() const
{
    return Visible() ? impl_->window->frameGeometry().width() : width_;
}

int TForm::Height() const
{
    return Visible() ? impl_->window->frameGeometry().height() : height_;
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    // A negative size is stored as 0; the window's inside still gets at least one pixel.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    ApplyOuterBounds();
}

// The window system sizes a window's inside; the frame around it is only
// known once the window manager has put it there after the window is shown,
// so this runs again then (see FormWindow::OnFrameKnown).
void TForm::ApplyOuterBounds()
{
    FormWindow& window = *impl_->window;
    // Zero as long as no frame is known, so a 300 by 200 form first gets that size inside. With a
    // frame that adds 8 by 30, the inside becomes 292 by 170.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    window.move(left_, top_);
    window.resize(std::max(width_ - frame.width(), 1), std::max(height_ - frame.height(), 1));
}

void TForm::SetColor(TColor color)
{
    color_ = color;
    ApplyColor();
}

void TForm::ApplyColor()
{
    // Starts from the window's present palette, so the text colour set by ApplyFont() survives;
    // ApplyFont() keeps the background in the same way.
    QPalette palette = impl_->window->palette();
    palette.setColor(QPalette::Window, ToQColor(color_));
    impl_->window->setPalette(palette);
    impl_->scrollArea->viewport()->setAutoFillBackground(true);
}

void TForm::ApplyFont()
{
    QFont font(QString::fromStdString(font_.Name()));
    // A height of -11 gives 11 pixels. Qt does not accept a pixel size of 0, so 0 becomes 1.
    font.setPixelSize(std::max(std::abs(font_.Height()), 1));
    font.setBold(font_.Style() & static_cast<int>(TFontStyle::fsBold));
    font.setItalic(font_.Style() & static_cast<int>(TFontStyle::fsItalic));
    font.setUnderline(font_.Style() & static_cast<int>(TFontStyle::fsUnderline));
    font.setStrikeOut(font_.Style() & static_cast<int>(TFontStyle::fsStrikeOut));
    impl_->window->setFont(font);
    QPalette palette = impl_->window->palette();
    palette.setColor(QPalette::WindowText, ToQColor(font_.Color()));
    impl_->window->setPalette(palette);
}

void TForm::SetMenu(TMainMenu* menu)
{
    menu_ = menu;
    QMenuBar* bar = impl_->window->menuBar();
    // Emptied first so that a new menu replaces the old one; a null menu leaves the bar empty.
    bar->clear();
    if (!menu_) return;
    TMenuItem* items = menu_->Items();
    for (int i = 0; i < items->Count(); ++i) bar->addAction(items->Items(i)->Action());
}

bool TForm::Visible() const
{
    return impl_->window->isVisible();
}

void TForm::Show()
{
    impl_->window->show();
    impl_->window->raise();
    ApplyOuterBounds();
    // Runs once more from the event loop, after the show itself has returned. With the window as
    // context object, the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, impl_->window.get(), [this] { ApplyOuterBounds(); });
}

void TForm::Close()
{
    if (!CloseQuery()) return;
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
    } else {
        // Hiding keeps the form and its components alive, so Show() can bring it back.
        impl_->window->hide();
    }
}

QWidget* TForm::ClientSurface() const
{
    return impl_->surface;
}

QWidget* TForm::Window() const
{
    return impl_->window.get();
}

void TForm::ControlsChanged()
{
    // Must run after each change to a control's place or visibility, or the scroll range no longer
    // matches the controls.
    impl_->surface->resize(VisibleExtent(impl_->surface));
}

bool TForm::InsertChild(TComponent* child)
{
    // Only controls need a place on the surface; any other component is accepted without one.
    if (auto* control = dynamic_cast<TControl*>(child)) control->SetParent(this);
    return true;
}

bool TForm::ReadProperty(const FormProperty& property, FormReader& reader)
{
    const std::string& name = property.name;
    // Starts from the stored bounds because a placement property changes one of the four values,
    // while SetBounds() takes them all.
    if (PlacementBounds bounds{left_, top_, width_, height_}; reader.Placement(property, MaximumCoordinate, bounds))
        SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
    else if (name == "Caption")
        SetCaption(reader.String(property));
    else if (name == "Color")
        SetColor(reader.Color(property));
    else if (name == "Font.Charset") {
        const auto charset = CharsetFromName(reader.Identifier(property));
        if (!charset) reader.Fail(property.line, "unknown character set " + property.value.text);
        font_.SetCharset(*charset);
    } else if (name == "Font.Color")
        font_.SetColor(reader.Color(property));
    else if (name == "Font.Height")
        font_.SetHeight(static_cast<int>(reader.Integer(property, -1000, 1000)));
    else if (name == "Font.Name")
        font_.SetName(reader.String(property));
    else if (name == "Font.Style") {
        // The bits add up: [fsBold, fsUnderline] gives 1 | 4 = 5, and [] gives 0.
        int style = 0;
        for (const std::string& member : reader.Set(property)) {
            const auto bit = FontStyleFromName(member);
            if (!bit) reader.Fail(property.line, "unknown font style " + member);
            style |= static_cast<int>(*bit);
        }
        font_.SetStyle(style);
    } else if (name == "Menu") {
        // The menu may be described further down, so it is looked up only after all components
        // exist. Holding the reader by reference works because it runs the queued calls before its
        // Read() returns.
        reader.Reference(property, [this, &reader, line = property.line](TComponent* component) {
            auto* menu = dynamic_cast<TMainMenu*>(component);
            if (!menu) reader.Fail(line, "Menu must name a TMainMenu");
            SetMenu(menu);
        });
    } else if (name == "OldCreateOrder")
        oldCreateOrder_ = reader.Boolean(property);
    else if (name == "PixelsPerInch")
        pixelsPerInch_ = static_cast<int>(reader.Integer(property, 1, 10000));
    else if (name == "TextHeight")
        textHeight_ = static_cast<int>(reader.Integer(property, 0, 10000));
    else
        return TComponent::ReadProperty(property, reader);
    return true;
}

int TControlScrollBar::Range() const
{
    const QWidget* surface = form_.impl_->surface;
    return kind_ == Kind::Horizontal ? surface->width() : surface->height();
}

bool TControlScrollBar::IsScrollBarVisible() const
{
    const QScrollArea* area = form_.impl_->scrollArea;
    const QScrollBar* bar = kind_ == Kind::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
    // Asks whether the bar shows within its area, so the answer does not depend on the form itself
    // being shown.
    return bar->isVisibleTo(area);
}

int TControlScrollBar::Position() const
{
    const QScrollArea* area = form_.impl_->scrollArea;
    return (kind_ == Kind::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar())->value();
}
