/*
 * Provides file, folder and file-dialog helpers on top of the platform layer. The file helpers
 * work through the FileSystem they are given and mostly reduce its status to a bool. OpenFileDlg
 * is where the dialog parts meet: DefaultFilterIndex picks the preselected entry, SetDialogStart
 * picks the starting place, and the answer then goes through JoinMultiSelection or
 * ConfirmSavePath. Filters are texts of display text and pattern in turn, separated by "|", and
 * entries are numbered from 1.
 */
#include "framework/files/file_utils.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "framework/types/system_helpers.h"
#include "qvplatform/ascii.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/paths.h"
#include "qvplatform/user_interface.h"

namespace {

// The pieces of a filter text between "|" separators, empty pieces kept.
std::vector<std::string_view> FilterPieces(std::string_view filter) {
  // The pieces are views into filter, so its text must outlive them. An empty filter gives one
  // empty piece, and "a||b" gives "a", "" and "b".
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t bar = filter.find('|', start);
    pieces.push_back(filter.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) return pieces;
    start = bar + 1;
  }
}

// The text with every CR LF pair and every lone LF as CR LF: what the Windows run time writes in
// text mode after the CR LF pairs were turned into LF.
std::string WithCrLfLineEnds(const std::string& content) {
  std::string converted;
  converted.reserve(content.size() + content.size() / 16);
  for (size_t i = 0; i < content.size(); ++i) {
    // A CR is added only where none precedes the LF, so existing CR LF pairs are not doubled. A CR
    // without LF stays as it is.
    if (content[i] == '\n' && (i == 0 || content[i - 1] != '\r')) converted += '\r';
    converted += content[i];
  }
  return converted;
}

// What a read in the Windows run time's text mode delivers: CR LF pairs as LF, up to a Ctrl-Z.
std::string AsTextModeRead(const std::string& bytes) {
  std::string delivered;
  delivered.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1A') break;
    // Only the CR is skipped here; the LF after it is copied on the next round.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    delivered += bytes[i];
  }
  return delivered;
}

// The size test keeps a path that is only a separator, so the root folder does not become an empty
// text.
std::string WithoutClosingSeparator(std::string_view path) {
  while (path.size() > 1 && platform::IsPathSeparator(path.back())) path.remove_suffix(1);
  return std::string(path);
}

platform::MessageBoxButton ShowErrorBox(const std::string& text,
                                        platform::MessageBoxButtons buttons, uint64_t owner) {
  platform::MessageBoxRequest request;
  request.text = text;
  request.icon = platform::MessageBoxIcon::kError;
  request.buttons = buttons;
  request.owner = owner;
  return platform::ShowMessageBox(request);
}

// Where the dialog starts: its folder and proposed name, from the default path.
void SetDialogStart(platform::FileDialogRequest& request, const std::string& defaultPath,
                    platform::FileSystem& fs) {
  // request.kind must be set before this call, since the branches below depend on it. An existing
  // folder becomes the starting folder for either kind of dialog.
  if (defaultPath.empty()) {
    request.initial_folder = GetCurrentDir();
  } else if (fs.IsFolder(defaultPath)) {
    request.initial_folder = defaultPath;
  } else if (request.kind == platform::FileDialogKind::kSave) {
    // For a save the file need not exist, so the path is proposed whole. A path ending in a
    // separator that is no existing folder sets neither field.
    if (!platform::IsPathSeparator(defaultPath.back())) request.file_name = defaultPath;
  } else if (fs.Exists(defaultPath)) {
    request.file_name = defaultPath;
  } else {
    request.initial_folder = std::string(platform::PathFolder(defaultPath));
  }
}

// folder "|" name "|" name ...: the Windows dialog's multi-selection buffer with its separating
// zero bytes made "|".
std::string JoinMultiSelection(const std::vector<std::string>& paths) {
  // The folder is taken from the first path only, so the paths must share one folder and the list
  // must not be empty. "/d/a.txt" and "/d/b.txt" give "/d|a.txt|b.txt".
  std::string joined = WithoutClosingSeparator(platform::PathFolder(paths.front()));
  for (const std::string& path : paths) joined += "|" + std::string(platform::PathFileName(path));
  return joined;
}

// The file chosen for a save, with the selected entry's extension when the name lacks it; asks
// before an existing file is replaced and deletes it. Empty when the user declines or the old
// file cannot be deleted.
std::string ConfirmSavePath(std::string path, const std::string& filter, int filterIndex,
                            uint64_t owner, platform::FileSystem& fs) {
  const std::string extension = GetFilterExtension(filter, filterIndex);
  // GetSuffix returns upper case, so the extension is raised too: with "txt" selected,
  // "report.TXT" stays as it is and "report" becomes "report.txt". This comes before the existence
  // test so that the question concerns the final name.
  if (!extension.empty() && platform::AsciiUpper(extension) != GetSuffix(path)) {
    path += "." + extension;
  }
  if (!fs.Exists(path)) return path;
  const std::string question = IsSystemGB() ? path + platform::Cp936(u8"文件存在，是否要覆盖？")
                                            : path + " exists, do you want to replace it?";
  if (ShowErrorBox(question, platform::MessageBoxButtons::kOkCancel, owner) !=
      platform::MessageBoxButton::kOk) {
    return "";
  }
  if (!fs.DeleteFile(path).ok()) {
    const std::string failure =
        IsSystemGB() ? platform::Cp936(u8"覆盖文件 ") + path +
                           platform::Cp936(u8" 失败，是否有其它程序正在使用该文件？")
                     : "Fail to replace the file " + path + ", is it being used by other programs?";
    ShowErrorBox(failure, platform::MessageBoxButtons::kOk, owner);
    return "";
  }
  return path;
}

}  // namespace

std::string GetCurrentDir() {
  // The error_code overload is used so that a failure, such as a removed working folder, gives an
  // empty text instead of an exception.
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::string() : current.string();
}

std::string GetSuffix(const std::string& path) {
  const size_t dot = path.rfind('.');
  // A dot at the very end counts as no suffix, so "name." gives the empty text just as "name"
  // does.
  if (dot == std::string::npos || dot + 1 == path.size()) return "";
  return platform::AsciiUpper(std::string_view(path).substr(dot + 1));
}

std::string GetFileName(const std::string& path, int flag) {
  std::string_view name = platform::PathFileName(path);
  // Any flag other than 1 cuts the name at its last dot: "a.tar.gz" gives "a.tar". Without a dot
  // rfind gives npos and the whole name is kept.
  if (flag != 1) name = name.substr(0, name.rfind('.'));
  return std::string(name);
}

bool IsFileExist(const std::string& path, platform::FileSystem& fs) { return fs.Exists(path); }

bool CreateDir(const std::string& path, platform::FileSystem& fs) {
  // An existing path counts as failure, so true means that this call made the folder.
  if (path.empty() || fs.Exists(path)) return false;
  const std::string parent(platform::PathFolder(WithoutClosingSeparator(path)));
  // Only one level is created, so a missing parent is refused. An empty parent means a plain
  // relative name and is let through.
  if (!parent.empty() && !fs.IsFolder(parent)) return false;
  return fs.CreateFolder(path).ok();
}

bool CreatePrivateDir(const std::string& path, platform::FileSystem& fs) {
  constexpr int kPrivateFolderMode = 0700;
  // An existing folder fails in CreateDir and keeps its permissions. When only the permission step
  // fails, the result is false although the new folder remains.
  return CreateDir(path, fs) && fs.SetPermissions(path, kPrivateFolderMode).ok();
}

bool RemoveFile(const std::string& path, platform::FileSystem& fs) {
  return fs.DeleteFile(path).ok();
}

bool DeleteDir(const std::string& folder, bool removeFolder, platform::FileSystem& fs) {
  std::vector<platform::FolderEntry> entries;
  // If the folder cannot be listed, nothing is deleted and the folder itself is left too.
  if (!fs.ListFolder(folder, &entries).ok()) return false;
  bool removedAll = true;
  for (const platform::FolderEntry& entry : entries) {
    const std::string path = platform::JoinPath(folder, entry.name);
    // Unlinking never removes a real folder, so for a folder entry it succeeds only on a
    // symbolic link, which goes without its target being entered.
    if (fs.DeleteFile(path).ok()) continue;
    if (entry.is_folder) {
      // The recursive call stands before removedAll so that && cannot skip it after an earlier
      // failure; the rest of the tree is still cleared.
      removedAll = DeleteDir(platform::WithClosingSeparator(path), true, fs) && removedAll;
    } else {
      removedAll = false;
    }
  }
  // Tried even when some entry could not be deleted; the folder has to be emptied first, hence its
  // place after the loop.
  if (removeFolder) removedAll = fs.RemoveFolder(folder).ok() && removedAll;
  return removedAll;
}

bool ReadFromFile(const std::string& path, std::string& content, const std::string& openMode,
                  platform::FileSystem& fs) {
  // Only modes starting with "r" are accepted, and content keeps its old value on every failing
  // path.
  if (openMode.empty() || openMode.front() != 'r') return false;
  std::string bytes;
  if (!fs.ReadFile(path, &bytes).ok()) return false;
  const bool binary = openMode.find('b') != std::string::npos;
  // Text mode never translates; it refuses bytes that translation would change. AsTextModeRead can
  // only drop bytes, so equal sizes prove equal contents. A file holding "a" CR LF would shrink
  // from 3 bytes to 2 and is refused unless openMode holds "b".
  if (!binary && AsTextModeRead(bytes).size() != bytes.size()) return false;
  content = std::move(bytes);
  return true;
}

bool WriteBinaryFile(const std::string& path, const std::string& content,
                     platform::FileSystem& fs) {
  return fs.WriteFile(path, content).ok();
}

bool WriteTextFile(const std::string& path, const std::string& content, platform::FileSystem& fs) {
  // The conversion happens in memory first, so the stored file can be longer than content.
  return fs.WriteFile(path, WithCrLfLineEnds(content)).ok();
}

std::string GetFilterExtension(const std::string& filter, int index) {
  if (filter.empty() || index < 1) return "";
  const std::vector<std::string_view> pieces = FilterPieces(filter);
  // Entry n has its display text at piece 2n - 2 and its pattern at 2n - 1, counted from 0; index
  // 2 thus reads piece 3. The test above for index < 1 keeps this from wrapping.
  const size_t patternAt = 2 * static_cast<size_t>(index) - 1;
  if (patternAt >= pieces.size()) return "";
  const std::string_view pattern = pieces[patternAt];
  const size_t dot = pattern.find('.');
  if (dot == std::string_view::npos) return "";
  const std::string_view extension = pattern.substr(dot + 1);
  // Only the first extension of a pattern list is used: "*.jpg;*.jpeg" gives "jpg". Without a ";"
  // the whole rest is taken.
  return std::string(extension.substr(0, extension.find(';')));
}

int DefaultFilterIndex(const std::string& filter, const std::string& path) {
  const std::string extension = GetSuffix(path);
  if (extension.empty()) return 1;
  const std::string wanted = "*." + extension;
  // Kept in a named variable because the pieces below are views into it. The raised filter matches
  // the upper-case suffix from GetSuffix.
  const std::string upper = platform::AsciiUpper(filter);
  int counter = 1;
  for (const std::string_view piece : FilterPieces(upper)) {
    if (piece.empty()) continue;
    // Tested before counting, so a match in an entry's own display text still gives that entry's
    // number. With "Text (*.txt)|*.txt|Image (*.bmp)|*.bmp" and "a.bmp", the first "(" raises
    // counter to 2 and the third piece returns 2.
    if (piece.find(wanted) != std::string_view::npos) return counter;
    if (piece.find('(') != std::string_view::npos) ++counter;
  }
  return 1;
}

std::string DefaultFilter(const std::string& filter, const std::string& path) {
  const std::string extension = GetSuffix(path);
  if (extension.empty()) return filter;
  const std::string wanted = "*." + extension;
  // Searches run on the raised copy while the pieces are cut from filter, so both must have the
  // same length for the positions to agree.
  const std::string upper = platform::AsciiUpper(filter);
  size_t found = upper.find(wanted);
  if (found == std::string::npos) return filter;

  // An occurrence in a display text: a "(" between the last "|" before it and it, or no "|".
  const size_t barBefore = found == 0 ? std::string::npos : upper.rfind('|', found - 1);
  const bool inDisplayText = barBefore == std::string::npos || upper.find('(', barBefore) < found;
  if (inDisplayText) {
    // The next occurrence is taken to be the one in the pattern, from which the entry's bounds are
    // measured.
    found = upper.find(wanted, found + 1);
    if (found == std::string::npos) return filter;
  }
  // The pattern's own "|", then the one before its display text, after which the entry starts.
  const size_t patternBar = found == 0 ? std::string::npos : upper.rfind('|', found - 1);
  if (patternBar == std::string::npos || patternBar == 0) return filter;
  const size_t displayBar = upper.rfind('|', patternBar - 1);
  // No bar before the display text means the entry is already first, so nothing has to move.
  if (displayBar == std::string::npos) return filter;
  const size_t entryStart = displayBar + 1;
  // For the last entry find gives npos, which min turns into the end of the filter.
  const size_t entryEnd = std::min(upper.find('|', found), filter.size());

  // With "Text (*.txt)|*.txt|Image (*.bmp)|*.bmp" and "a.bmp", entryStart is 19 and entryEnd 38,
  // giving "Image (*.bmp)|*.bmp|Text (*.txt)|*.txt". The length entryStart - 1 leaves out the bar
  // before the moved entry.
  std::string moved =
      filter.substr(entryStart, entryEnd - entryStart) + "|" + filter.substr(0, entryStart - 1);
  if (entryEnd < filter.size()) moved += "|" + filter.substr(entryEnd + 1);
  return moved;
}

std::string OpenFileDlg(uint64_t owner, bool save, const std::string& filter,
                        const std::string& defaultPath, bool multiSelect,
                        platform::FileSystem& fs) {
  platform::FileDialogRequest request;
  request.kind = save ? platform::FileDialogKind::kSave : platform::FileDialogKind::kOpen;
  request.owner = owner;
  request.filter = filter;
  request.filter_index = DefaultFilterIndex(filter, defaultPath);
  // Multiple selection applies to opening only; a save ignores the flag.
  request.multi_select = !save && multiSelect;
  SetDialogStart(request, defaultPath, fs);

  const std::optional<platform::FileDialogChoice> choice = platform::ShowFileDialog(request);
  if (!choice || choice->paths.empty()) return "";
  // The joined form is used even when a single file was picked, so a caller asking for multiple
  // selection always splits folder and names.
  if (request.multi_select) return JoinMultiSelection(choice->paths);
  const std::string& path = choice->paths.front();
  if (!save || filter.empty()) return path;
  // Uses the entry selected when the dialog closed, not the one preselected above, to choose the
  // extension.
  return ConfirmSavePath(path, filter, choice->filter_index, owner, fs);
}

bool GetDirectory(uint64_t owner, std::string& folder, const std::string& title) {
  platform::FolderDialogRequest request;
  request.title = title;
  // folder is both input and output: it sets where the dialog starts and is replaced only after a
  // choice, so cancelling leaves it unchanged.
  request.initial_folder = folder;
  request.owner = owner;
  const std::optional<std::string> chosen = platform::ShowFolderDialog(request);
  if (!chosen || chosen->empty()) return false;
  folder = platform::WithClosingSeparator(*chosen);
  return true;
}

// Ignores every argument and returns 0 for any message.
int SetSelProc(uint64_t /*window*/, uint32_t /*message*/, int64_t /*parameter*/, int64_t /*data*/) {
  return 0;
}

namespace gdm_build {

bool WriteBinaryFile(const std::string& path, const std::string& content,
                     platform::FileSystem& fs) {
  // The leading "::" is needed: without it the name would resolve to this function and call itself
  // without end.
  return ::WriteBinaryFile(path, content, fs);
}

// Writes the bytes as given, with no CR LF conversion, unlike the global function of the same
// name.
bool WriteTextFile(const std::string& path, const std::string& content, platform::FileSystem& fs) {
  return ::WriteBinaryFile(path, content, fs);
}

}  // namespace gdm_build
