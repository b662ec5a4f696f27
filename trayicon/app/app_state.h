// The process-wide objects that start-up creates and the entry point releases after the message
// loop: the one main frame, the driver add-on object and the flag telling that the add-on module
// is loaded.
#pragma once

class CMainFrame;
class CAddOn;

namespace tq {

// Owns one process-wide object without knowing its type: the code that creates the object, where
// the type is complete, supplies how to delete it (through its virtual destructor). Nothing is
// deleted implicitly; only Destroy deletes.
template <typename T>
class ProcessObject {
 public:
  using Deleter = void (*)(T*);

  void Set(T* object, Deleter deleter) {
    object_ = object;
    deleter_ = deleter;
  }
  T* Get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Deletes the object, when there is one, and clears the pointer.
  void Destroy() {
    T* object = object_;
    object_ = nullptr;
    if (object != nullptr && deleter_ != nullptr) {
      deleter_(object);
    }
  }

 private:
  T* object_ = nullptr;
  Deleter deleter_ = nullptr;
};

struct AppState {
  ProcessObject<CMainFrame> mainFrame;
  ProcessObject<CAddOn> addOn;
  // 1 once the add-on module is loaded and bound.
  int addOnActive = 0;
};

// The entry point's release steps: the frame is deleted when it exists; the add-on object only
// while the add-on module is loaded (an object whose module never loaded lives until the process
// ends), and the flag is cleared.
void ReleaseAppState(AppState& state);

}  // namespace tq
