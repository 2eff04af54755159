// The root of the component layer's classes: TObject with its class-name chain.
//
// Every class of the layer (and every form or control class built on it) names itself with
// VCL_CLASS(Self, Base) as the first line of its body. That gives the class's name as text and
// the chain of its ancestors' names, so that code which walks components by class ("is this a
// TQVEdit, or a descendant of one?") and code which loads rows per ancestor class can ask
// without knowing the C++ types:
//
//   class TLockFrm : public TTemplateFrm {
//     VCL_CLASS(TLockFrm, TTemplateFrm)
//    public:
//     ...
//   };
//
// A class that leaves the macro out answers with its nearest named ancestor's name.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// Raised by the layer where the original raised its own exception classes (a duplicate or
// invalid component name, a list index out of bounds).
class EVclError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

#define VCL_CLASS(Self, Base)                                                  \
 public:                                                                       \
  static constexpr std::string_view StaticClassName() { return #Self; }        \
  std::string_view ClassName() const override { return #Self; }                \
  void AppendClassChain(std::vector<std::string_view>& chain) const override { \
    chain.push_back(#Self);                                                    \
    Base::AppendClassChain(chain);                                             \
  }                                                                            \
                                                                               \
 private:

// A class that only renames its base (the control library's wrappers, TQVLabel over TLabel).
#define VCL_WRAPPER(Self, Base) \
  class Self : public Base {    \
    VCL_CLASS(Self, Base)       \
                                \
   public:                      \
    using Base::Base;           \
  }

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static constexpr std::string_view StaticClassName() { return "TObject"; }
  virtual std::string_view ClassName() const { return "TObject"; }
  // The class's own name first, then each ancestor's from the nearest up, "TObject" last.
  std::vector<std::string_view> ClassChain() const;
  // True when the class or one of its ancestors has this name (exact, case-sensitive).
  bool InheritsFrom(std::string_view class_name) const;
  // Appends this class's name and its ancestors'; VCL_CLASS fills it for each class.
  virtual void AppendClassChain(std::vector<std::string_view>& chain) const {
    chain.push_back("TObject");
  }
};

class TPersistent : public TObject {
  VCL_CLASS(TPersistent, TObject)
};

}  // namespace vcl
