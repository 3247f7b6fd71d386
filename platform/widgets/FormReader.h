// Builds a form from its parsed description: creates the components in
// their order, sets their stored properties, binds the form's fields and the
// menu items' handlers by name. Anything the program does not know (a class,
// a property, a handler, a value) is a failure naming its line.
#pragma once

#include "platform/graphics/foundation/Colors.h"
#include "Component.h"
#include "FormDescription.h"

#include <functional>
#include <string>
#include <vector>

class TForm;

struct PlacementBounds {
    int left = 0, top = 0, width = 0, height = 0;
};

class FormReader {
public:
    explicit FormReader(TForm& form);

    // Reads description into the form. Throws EReadError.
    void Read(const FormObject& description);

    // Value accessors for ReadProperty implementations; a value of another
    // kind throws.
    std::int64_t Integer(const FormProperty& property, std::int64_t minimum, std::int64_t maximum) const;
    bool Boolean(const FormProperty& property) const;
    const std::string& String(const FormProperty& property) const;
    const std::string& Identifier(const FormProperty& property) const;
    const std::vector<std::string>& Set(const FormProperty& property) const;
    TColor Color(const FormProperty& property) const;
    // Left, Top, Width and Height, the placement that forms and controls
    // share: reads property into bounds (coordinates within ±maximum,
    // extents within 0..maximum) and gives true, or false for any other
    // property.
    bool Placement(const FormProperty& property, int maximum, PlacementBounds& bounds) const;
    // The form's published handler that the value names.
    TNotifyEvent Handler(const FormProperty& property) const;
    // The component that the value names, looked up once every component
    // exists; the result goes to assign.
    void Reference(const FormProperty& property, std::function<void(TComponent*)> assign);

    [[noreturn]] void Fail(int line, std::string_view what) const;

private:
    TComponent* Create(const FormObject& object);
    void ReadProperties(TComponent& component, const FormObject& object);
    void ReadChildren(TComponent& parent, const FormObject& object);
    void BindField(TComponent* component, const FormObject& object);
    void ResolveReferences();
    void CheckFieldsBound() const;

    TForm& form_;
    std::vector<std::function<void()>> fixups_;
    std::vector<std::string_view> boundFields_;
};
