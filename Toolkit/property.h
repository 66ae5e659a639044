// Named properties of a window: a getter, a setter and the event that reports a change, so
// that a caller can read and write a widget's state by name.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <variant>

#include "Toolkit/error.h"
#include "Toolkit/events.h"

namespace toolkit {

using PropertyValue = std::variant<std::monostate, bool, int, std::string>;

class Property {
 public:
  using Getter = std::function<PropertyValue()>;
  using Setter = std::function<Result<>(const PropertyValue&)>;

  Property(Getter getter, Setter setter, Event<>* changed)
      : getter_(std::move(getter)), setter_(std::move(setter)), changed_(changed) {}

  PropertyValue Get() const { return getter_(); }
  Result<> Set(const PropertyValue& value) const { return setter_(value); }
  // The change notification; null when the property has none.
  Event<>* Changed() const { return changed_; }

 private:
  Getter getter_;
  Setter setter_;
  Event<>* changed_;
};

}  // namespace toolkit
