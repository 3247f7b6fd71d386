/*
 * Builds a form's components from a parsed description and sets their properties. The tree is
 * walked depth first: each component is created by class name, bound to the published field of the
 * same name, given its properties and then offered to its parent. While taking a property, a
 * component calls back here to get the value checked and converted. References to other components
 * are queued and resolved once the whole tree exists, and a last check makes sure that no
 * published field was left out. Bad input stops the reading with an EReadError.
 */
#include "FormReader.h"

#include "ColorNames.h"
#include "Form.h"
#include "Image.h"
#include "Menus.h"
#include "NameTable.h"
#include "OpenPictureDialog.h"
#include "Published.h"
#include "platform/graphics/foundation/Exceptions.h"

#include <algorithm>
#include <limits>

namespace {

using CreateComponentFunction = TComponent* (*)(TComponent* owner);

// A constructor has no address, so this wrapper gives each class a plain function that fits in the
// table below.
template <class Component>
TComponent* CreateComponent(TComponent* owner)
{
    return new Component(owner);
}

// The classes a form description may name for its components.
constexpr Named<CreateComponentFunction> ComponentClasses[] = {
    {"TImage", &CreateComponent<TImage>},
    {"TMainMenu", &CreateComponent<TMainMenu>},
    {"TMenuItem", &CreateComponent<TMenuItem>},
    {"TOpenPictureDialog", &CreateComponent<TOpenPictureDialog>},
};

std::string_view KindName(FormValue::Kind kind)
{
    switch (kind) {
    case FormValue::Kind::Integer: return "an integer";
    case FormValue::Kind::String: return "a string";
    case FormValue::Kind::Identifier: return "an identifier";
    case FormValue::Kind::Set: return "a set";
    }
    return "a value";
}

} // namespace

FormReader::FormReader(TForm& form)
    : form_(form)
{
}

void FormReader::Read(const FormObject& description)
{
    // Checked before the form is changed, because the published fields and handlers used later
    // belong to this class.
    if (description.className != form_.ClassName())
        Fail(description.line,
             "the root object is a " + description.className + ", not a " + std::string(form_.ClassName()));
    // The form needs its name before children are made, since Create() compares theirs with it.
    form_.SetName(description.name);
    ReadProperties(form_, description);
    ReadChildren(form_, description);
    // Has to follow ReadChildren(), as a reference may name a component described further down.
    ResolveReferences();
    CheckFieldsBound();
}

void FormReader::ReadChildren(TComponent& parent, const FormObject& object)
{
    for (const FormObject& child : object.children) {
        TComponent* component = Create(child);
        // The component has its own properties before its parent sees it, and is in its parent
        // before its own children are read.
        ReadProperties(*component, child);
        if (!parent.InsertChild(component))
            Fail(child.line, std::string(parent.ClassName()) + " cannot hold a " + child.className);
        ReadChildren(*component, child);
    }
}

TComponent* FormReader::Create(const FormObject& object)
{
    const auto create = FindByName(ComponentClasses, object.className);
    if (!create) Fail(object.line, "unknown class " + object.className);
    // Names must be unique in the whole form, not just among siblings, because references and
    // fields are matched by name alone. The form's own name counts as taken.
    if (object.name.empty() || form_.FindComponent(object.name) || object.name == form_.Name())
        Fail(object.line, "the name " + object.name + " is used twice");
    // The form is passed as owner at every depth, so FindComponent() on the form can be used for
    // nested ones too; InsertChild() sets up the nesting itself.
    TComponent* component = (*create)(&form_);
    component->SetName(object.name);
    BindField(component, object);
    return component;
}

void FormReader::BindField(TComponent* component, const FormObject& object)
{
    for (const PublishedField& field : form_.Published().fields) {
        // A component whose name matches no published field is simply left unbound.
        if (field.name != object.name) continue;
        if (!field.bind(form_, component))
            Fail(object.line,
                 std::string(form_.ClassName()) + " declares " + object.name + " as a " + std::string(field.className) +
                     ", not a " + object.className);
        // Remembered for CheckFieldsBound(), which runs at the end.
        boundFields_.push_back(field.name);
    }
}

void FormReader::ReadProperties(TComponent& component, const FormObject& object)
{
    for (const FormProperty& property : object.properties) {
        // An unknown property ends the reading instead of being dropped silently.
        if (!component.ReadProperty(property, *this))
            Fail(property.line, std::string(component.ClassName()) + " has no property " + property.name);
    }
}

void FormReader::ResolveReferences()
{
    for (const auto& fixup : fixups_) fixup();
    fixups_.clear();
}

void FormReader::CheckFieldsBound() const
{
    for (const PublishedField& field : form_.Published().fields) {
        // Thrown directly and not through Fail(), because a missing object has no line to name.
        if (std::find(boundFields_.begin(), boundFields_.end(), field.name) == boundFields_.end())
            throw EReadError("Form description: " + std::string(form_.ClassName()) + " declares " +
                             std::string(field.name) + ", which the description lacks");
    }
}

void FormReader::Fail(int line, std::string_view what) const
{
    throw EReadError(FormDescriptionError(line, what));
}

std::int64_t FormReader::Integer(const FormProperty& property, std::int64_t minimum, std::int64_t maximum) const
{
    if (property.value.kind != FormValue::Kind::Integer)
        Fail(property.line, property.name + " needs an integer, not " + std::string(KindName(property.value.kind)));
    // Both limits are themselves allowed. The comparison is made in 64 bits, so a caller whose
    // limits fit an int can narrow the result without loss.
    if (property.value.integer < minimum || property.value.integer > maximum)
        Fail(property.line, property.name + " is out of range");
    return property.value.integer;
}

bool FormReader::Boolean(const FormProperty& property) const
{
    const std::string& name = Identifier(property);
    if (name == "True") return true;
    if (name == "False") return false;
    // Fail() throws, so no value has to be returned here.
    Fail(property.line, property.name + " needs True or False, not " + name);
}

const std::string& FormReader::String(const FormProperty& property) const
{
    if (property.value.kind != FormValue::Kind::String)
        Fail(property.line, property.name + " needs a string, not " + std::string(KindName(property.value.kind)));
    // Refers into the property itself, so it is valid only as long as the description is.
    return property.value.text;
}

const std::string& FormReader::Identifier(const FormProperty& property) const
{
    if (property.value.kind != FormValue::Kind::Identifier)
        Fail(property.line, property.name + " needs an identifier, not " + std::string(KindName(property.value.kind)));
    return property.value.text;
}

const std::vector<std::string>& FormReader::Set(const FormProperty& property) const
{
    if (property.value.kind != FormValue::Kind::Set)
        Fail(property.line, property.name + " needs a set, not " + std::string(KindName(property.value.kind)));
    return property.value.members;
}

TColor FormReader::Color(const FormProperty& property) const
{
    // A colour may be a number or a name. $FF0000 is accepted as a number, while $1000000 is out
    // of range.
    if (property.value.kind == FormValue::Kind::Integer)
        return static_cast<TColor>(Integer(property, std::numeric_limits<TColor>::min(), 0xFFFFFF));
    const std::string& name = Identifier(property);
    const auto color = ColorFromName(name);
    if (!color) Fail(property.line, "unknown colour " + name);
    return *color;
}

bool FormReader::Placement(const FormProperty& property, int maximum, PlacementBounds& bounds) const
{
    // Positions may be negative, sizes may not. The value is read only after a name has matched,
    // so a Caption passed in here is not reported as a wrong integer.
    const auto coordinate = [&] { return static_cast<int>(Integer(property, -maximum, maximum)); };
    const auto extent = [&] { return static_cast<int>(Integer(property, 0, maximum)); };
    if (property.name == "Left")
        bounds.left = coordinate();
    else if (property.name == "Top")
        bounds.top = coordinate();
    else if (property.name == "Width")
        bounds.width = extent();
    else if (property.name == "Height")
        bounds.height = extent();
    else
        return false;
    // True means the property was used up; on false the bounds are untouched and the caller goes
    // on to its other names.
    return true;
}

TNotifyEvent FormReader::Handler(const FormProperty& property) const
{
    const std::string& name = Identifier(property);
    // Handlers are looked up on the form and bound to it, whichever component the property belongs
    // to.
    for (const PublishedMethod& method : form_.Published().methods) {
        if (method.name == name) return method.bind(form_);
    }
    Fail(property.line, std::string(form_.ClassName()) + " has no handler " + name);
}

void FormReader::Reference(const FormProperty& property, std::function<void(TComponent*)> assign)
{
    // Name and line are copied, so the queued call does not need the property any more.
    const std::string name = Identifier(property);
    const int line = property.line;
    fixups_.push_back([this, name, line, assign = std::move(assign)] {
        TComponent* component = form_.FindComponent(name);
        // All components exist by now, so a name not found is an error, and assign is never given
        // null.
        if (!component) Fail(line, "no component is named " + name);
        assign(component);
    });
}
