// TFileTransfer: whole files moved between the client and the bank's host as ordinary
// fixed-width host transactions (mode 2002), and the table of file types of the system parameter
// FILETRANSFER.
//
//   NTREQSND  NTREQIFSX: IFSTYP "LCCONT", IFSKEY twenty "*"    ->  NTIFSNBRY: IFSNBR
//   NTSNDIFS  NTIFSIDXY: IFSNBR, FILLEN, FILNAM;
//             NTFILDTAY: one FILDTA record per piece of at most 2048 Base64 characters
//   NTRCVIFS  NTIFSNBRY: IFSNBR                                ->  NTFILDTAY: FILDTA...;
//                                                                  NTRCVIFSZ: FILLEN
//   NTDLTIFS  NTIFSNBRY: IFSNBR
//
// An upload sends the Base64 text of the content under the host's number that NTREQSND gives;
// when NTSNDIFS fails, the half-made upload is deleted on the host and the failure logged and
// passed on. A download joins the pieces and decodes the first FILLEN characters ("QVMF113" when
// the host sent fewer). File names that go to the host or to disk follow the rule of
// files/safe_file_name.h ("QVFR041" and the name otherwise), and a download written to disk
// replaces an existing file only once it is complete (the file system's atomic write).
//
// Every failure is a TException: those of the host call, of the file system, and the two above.
// The object is used by one thread; the type table is read anew by every object.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "qvplatform/file_system.h"

class TIniPlus;

class TFileTransfer {
 public:
  using Record = std::map<std::string, std::string>;
  // One fixed-width host call: mode, interface name, request, response (TQVCom::Comm).
  using HostCall = std::function<void(int mode, const std::string& interfaceName,
                                      const TIniPlus& request, TIniPlus& response)>;

  // The module's host binding (g_QVCom), its system parameters (g_SysProperty) and installation
  // layout. Without a binding every transfer fails with TException; without parameters the type
  // table is empty.
  TFileTransfer();
  // A host call, the entries of FILETRANSFER and the local information file of the layout.
  TFileTransfer(HostCall call, const Record& fileTypes, std::string localInfoFile,
                platform::FileSystem& fileSystem = platform::DefaultFileSystem());
  virtual ~TFileTransfer();
  TFileTransfer(const TFileTransfer&) = delete;
  TFileTransfer& operator=(const TFileTransfer&) = delete;

  // Uploads the content under the file name of filePath (after its last separator); the host's
  // number IFSNBR.
  std::string UploadXMLFile(const std::string& filePath, const std::string& typeName,
                            const std::string& content);
  void DownloadFile(const std::string& fileNumber, std::string& content);
  // Downloads into folder + fileName.
  void DownloadFileTo(const std::string& fileNumber, const std::string& folder,
                      const std::string& fileName);
  void DeleteFile(const std::string& fileNumber);
  // The type's record; a name not in the table gets an empty record, added to the table.
  Record& GetFileType(const std::string& typeName);

  static constexpr size_t kPieceLength = 2048;

 private:
  void Send(const std::string& interfaceName, const TIniPlus& request, TIniPlus& response);

  HostCall call_;
  platform::FileSystem& fileSystem_;
  std::map<std::string, Record> types_;
};
