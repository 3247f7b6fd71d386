// What a form class publishes for its description: the fields that receive
// its components and the handlers that menu items bind to, both by name.
#pragma once

#include "Component.h"

#include <functional>
#include <string_view>
#include <vector>

class TForm;

struct PublishedField {
    std::string_view name;
    std::string_view className;
    // Stores component in the field; false when it is not of the field's class.
    std::function<bool(TForm& form, TComponent* component)> bind;
};

struct PublishedMethod {
    std::string_view name;
    std::function<TNotifyEvent(TForm& form)> bind;
};

struct TPublishedTable {
    std::vector<PublishedField> fields;
    std::vector<PublishedMethod> methods;
};

template <class Form, class Component>
PublishedField PublishField(std::string_view name, std::string_view className, Component* Form::*field)
{
    return {name, className, [field](TForm& form, TComponent* component) {
                auto* typed = dynamic_cast<Component*>(component);
                if (!typed) return false;
                static_cast<Form&>(form).*field = typed;
                return true;
            }};
}

template <class Form>
PublishedMethod PublishMethod(std::string_view name, void (Form::*method)(TObject*))
{
    return {name, [method](TForm& form) -> TNotifyEvent {
                Form* self = &static_cast<Form&>(form);
                return [self, method](TObject* sender) { (self->*method)(sender); };
            }};
}
