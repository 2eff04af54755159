/*
 * Keeps uploaded files in memory for the simulated bank and answers the transactions that number,
 * store, return and delete them. The files sit in one store in the host's state, made at first
 * use; registration adds the record layouts and gives the handlers a shared pointer to that store.
 * A client asks for a number, uploads the text in pieces under it, and later fetches or deletes it
 * by the same number. Tests read and plant files in the same store.
 */
#include "hostsim/transactions/file_transfer_transactions.h"

#include <memory>

#include "hostsim/server/host_server.h"
#include "hostsim/transactions/fixed_width_calls.h"

namespace hostsim {

// Each field gives its offset and width, and PkgLen is where the last field ends: in NTIFSIDXY,
// FILNAM starts at 30 and takes 60, which makes 90.
const char kFileTransferDefinitions[] =
    "[NTREQIFSX]\r\nPkgLen=26\r\nIFSTYP=0&6\r\nIFSKEY=6&20\r\n"
    "[NTIFSNBRY]\r\nPkgLen=20\r\nIFSNBR=0&20\r\n"
    "[NTIFSIDXY]\r\nPkgLen=90\r\nIFSNBR=0&20\r\nFILLEN=20&10N\r\nFILNAM=30&60\r\n"
    "[NTFILDTAY]\r\nPkgLen=2048\r\nFILDTA=0&2048\r\n"
    "[NTRCVIFSZ]\r\nPkgLen=10\r\nFILLEN=0&10N\r\n";

namespace {

// Has to stay within the width of FILDTA in the layout above.
constexpr size_t kPiece = 2048;

}  // namespace

// The files and the next number, kept in the host's state and used under its mutex (the
// dispatcher calls the handlers under it, and the tests' reads take it through WithState).
class FileTransferStore {
 public:
  int next = 1;
  std::map<std::string, HostFile> files;
};

namespace {

FileTransferStore& StoreOf(HostState& state) {
  if (!state.fileTransfers) state.fileTransfers = std::make_shared<FileTransferStore>();
  return *state.fileTransfers;
}

// Handlers receive the request but not the host's state, so registration hands them the store
// itself.
std::shared_ptr<FileTransferStore> StoreOf(HostSim& host) {
  std::shared_ptr<FileTransferStore> store;
  host.WithState([&](HostState& state) {
    StoreOf(state);
    store = state.fileTransfers;
  });
  return store;
}

FixedWidthReply Refused(const std::string& message) {
  FixedWidthReply reply;
  reply.returnCode = -1;
  reply.message = message;
  return reply;
}

std::string Field(const FixedWidthRequest& request, const std::string& section,
                  const std::string& field, size_t index = 0) {
  const auto found = request.sections.find(section);
  if (found == request.sections.end() || found->second.size() <= index) return {};
  const auto value = found->second[index].find(field);
  return value == found->second[index].end() ? std::string() : value->second;
}

}  // namespace

void RegisterFileTransferTransactions(HostSim& host) {
  AddFixedWidthDefinitions(host, kFileTransferDefinitions);
  const std::shared_ptr<FileTransferStore> store = StoreOf(host);

  ServeFixedWidth(host, "NTREQSND", [store](const FixedWidthRequest&) {
    FixedWidthReply reply;
    // The counter moves on as soon as a number is given, whether or not a file follows: IFS1, then
    // IFS2.
    reply.sections["NTIFSNBRY"] = {{{"IFSNBR", "IFS" + std::to_string(store->next++)}}};
    return reply;
  });
  ServeFixedWidth(host, "NTSNDIFS", [store](const FixedWidthRequest& request) {
    HostFile file{Field(request, "NTIFSIDXY", "FILNAM"),
                  {},
                  std::atoi(Field(request, "NTIFSIDXY", "FILLEN").c_str())};
    const auto pieces = request.sections.find("NTFILDTAY");
    if (pieces != request.sections.end()) {
      for (size_t index = 0; index < pieces->second.size(); ++index) {
        file.base64 += Field(request, "NTFILDTAY", "FILDTA", index);
      }
    }
    // FILLEN counts the characters of the joined text, not decoded bytes. A missing FILLEN reads
    // as 0 and so matches only an upload without text.
    if (static_cast<int>(file.base64.size()) != file.length) {
      return Refused("FILLEN does not match the pieces");
    }
    store->files[Field(request, "NTIFSIDXY", "IFSNBR")] = file;
    return FixedWidthReply{};
  });
  ServeFixedWidth(host, "NTRCVIFS", [store](const FixedWidthRequest& request) {
    const auto found = store->files.find(Field(request, "NTIFSNBRY", "IFSNBR"));
    if (found == store->files.end()) return Refused("no such file");
    FixedWidthReply reply;
    auto& pieces = reply.sections["NTFILDTAY"];
    // A text of 5000 characters goes out as pieces of 2048, 2048 and 904; an empty one leaves the
    // section without records.
    for (size_t start = 0; start < found->second.base64.size(); start += kPiece) {
      pieces.push_back({{"FILDTA", found->second.base64.substr(start, kPiece)}});
    }
    // The stored length is stated, not the size of the text, so a length planted by a test reaches
    // the client unchanged.
    reply.sections["NTRCVIFSZ"] = {{{"FILLEN", std::to_string(found->second.length)}}};
    return reply;
  });
  ServeFixedWidth(host, "NTDLTIFS", [store](const FixedWidthRequest& request) {
    return store->files.erase(Field(request, "NTIFSNBRY", "IFSNBR")) != 0 ? FixedWidthReply{}
                                                                          : Refused("no such file");
  });
}

std::map<std::string, HostFile> HostFiles(HostSim& host) {
  std::map<std::string, HostFile> files;
  host.WithState([&](HostState& state) { files = StoreOf(state).files; });
  return files;
}

void PutHostFile(HostSim& host, const std::string& number, HostFile file) {
  host.WithState([&](HostState& state) { StoreOf(state).files[number] = std::move(file); });
}

}  // namespace hostsim
