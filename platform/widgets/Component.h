// The roots of the window classes: TObject, and TComponent, which has a name
// and owns the components created with it as their owner.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class FormReader;
struct FormProperty;

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    virtual std::string_view ClassName() const = 0;
};

// A click handler; Sender is the object that was clicked.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
public:
    // The new component joins owner's list (when owner is not null), and
    // owner destroys it with itself.
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TComponent* Owner() const { return owner_; }

    // The owned components in the order of their creation.
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
    TComponent* FindComponent(std::string_view name) const;

    // Takes one stored property of a form description. Returns false when
    // the class has no such property; a value of the wrong kind throws.
    virtual bool ReadProperty(const FormProperty& property, FormReader& reader);
    // Takes a component that a form description nests inside this one;
    // false when this class holds no such children.
    virtual bool InsertChild(TComponent* child);

protected:
    // Destroys the owned components, newest first. Classes whose own parts
    // must outlive their components call it first in their destructor.
    void DestroyComponents();

private:
    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> components_;
};
