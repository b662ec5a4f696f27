// A value set for a scope: the variable takes the new value now and gets its old one back when the
// scope ends, on every path out of it (the open popup's DPI and copy of the setup data, say).
#pragma once

#include <utility>

namespace tq {

template <typename T>
class ScopedValue {
 public:
  ScopedValue(T& variable, T value) : variable_(variable), outer_(std::exchange(variable, value)) {}
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  ~ScopedValue() { variable_ = outer_; }

 private:
  T& variable_;
  T outer_;
};

}  // namespace tq
