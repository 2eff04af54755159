// The open and save dialogs: their properties, and Execute, which asks the platform's user
// interface (a Qt file dialog in the GUI, the configured answer when headless). Execute is true
// when the user chose; FileName (and Files for a multiple choice) then hold the choice.
#pragma once

#include <string>
#include <vector>

#include "vcl/component.h"
#include "vcl/strings.h"

namespace vcl {

class TOpenDialog : public TComponent {
  VCL_CLASS(TOpenDialog, TComponent)

 public:
  explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  // "Description|*.a;*.b|Other|*.*"
  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string filter) { filter_ = std::move(filter); }
  int FilterIndex() const { return filter_index_; }
  void SetFilterIndex(int index) { filter_index_ = index; }
  const std::string& DefaultExt() const { return default_ext_; }
  void SetDefaultExt(std::string ext) { default_ext_ = std::move(ext); }
  const std::string& InitialDir() const { return initial_dir_; }
  void SetInitialDir(std::string dir) { initial_dir_ = std::move(dir); }
  const std::string& FileName() const { return file_name_; }
  void SetFileName(std::string name) { file_name_ = std::move(name); }
  bool MultiSelect() const { return multi_select_; }
  void SetMultiSelect(bool multi) { multi_select_ = multi; }
  const TStrings& Files() const { return files_; }
  // The window handle of the owner form (0: none) for the dialog to stay above.
  void SetOwnerWindow(uint64_t handle) { owner_window_ = handle; }

  virtual bool Execute();

 protected:
  bool Run(bool save);

 private:
  std::string title_, filter_, default_ext_, initial_dir_, file_name_;
  int filter_index_ = 1;
  bool multi_select_ = false;
  TStrings files_;
  uint64_t owner_window_ = 0;
};
VCL_WRAPPER(TQVOpenDialog, TOpenDialog);
VCL_WRAPPER(TOpenPictureDialog, TOpenDialog);
VCL_WRAPPER(TQVOpenPictureDialog, TOpenPictureDialog);

class TSaveDialog : public TOpenDialog {
  VCL_CLASS(TSaveDialog, TOpenDialog)

 public:
  explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}
  bool Execute() override { return Run(true); }
};
VCL_WRAPPER(TQVSaveDialog, TSaveDialog);
VCL_WRAPPER(TSavePictureDialog, TSaveDialog);
VCL_WRAPPER(TQVSavePictureDialog, TSavePictureDialog);

}  // namespace vcl
